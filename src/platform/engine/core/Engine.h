#pragma once
// The engine core in one include, for game code that uses most of it.
//
//   Objects and scenes  objects/GameObject.h (GameObject, Transform, Component, ObjectRef),
//                       objects/World.h (World: objects, templates, scenes, frame phases)
//   Time                runtime/Time.h (Time::DeltaTime, GameTime, RealTime, FixedDeltaTime, …)
//   Timed behaviour     platform/core/Routine.h (co_await WaitForSeconds{…}; Component::
//                       StartRoutine/Invoke), animation/Tween.h (Tweens::…, Sequence),
//                       animation/ClipPlayer.h
//   Input               input/Input.h (handler interfaces, HitArea2D, EventSystem, polling)
//   Device services     device/Application.h, Display.h, Toast.h; platform/core/DateTime.h
//   Main loop           runtime/Runtime.h, backends/Backend.h (SDL and headless backends)
#include "platform/core/DateTime.h"
#include "platform/core/Routine.h"
#include "platform/engine/core/animation/ClipPlayer.h"
#include "platform/engine/core/animation/Ease.h"
#include "platform/engine/core/animation/Tween.h"
#include "platform/engine/core/device/Application.h"
#include "platform/engine/core/device/Display.h"
#include "platform/engine/core/device/Toast.h"
#include "platform/engine/core/input/Input.h"
#include "platform/engine/core/math/Math.h"
#include "platform/engine/core/objects/GameObject.h"
#include "platform/engine/core/objects/World.h"
#include "platform/engine/core/runtime/Time.h"
