#pragma once
// The engine core in one include, for game code that uses most of it.
//
//   Objects and scenes  GameObject.h (GameObject, Transform, Component, ObjectRef),
//                       World.h (World: objects, templates, scenes, frame phases)
//   Time                Time.h (Time::DeltaTime, GameTime, RealTime, FixedDeltaTime, TimeScale)
//   Timed behaviour     platform/core/Routine.h (co_await WaitForSeconds{…}; Component::
//                       StartRoutine/Invoke), Tween.h (Tweens::…, Sequence), ClipPlayer.h
//   Input               Input.h (handler interfaces, HitArea2D, EventSystem, Input polling)
//   Platform services   Application.h, Display.h, DateTime.h, Toast.h
//   Main loop           Runtime.h, Backend.h (SDL and headless backends)
#include "platform/core/Routine.h"
#include "platform/engine/core/Application.h"
#include "platform/engine/core/ClipPlayer.h"
#include "platform/engine/core/DateTime.h"
#include "platform/engine/core/Display.h"
#include "platform/engine/core/Ease.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Input.h"
#include "platform/engine/core/Math.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/core/Toast.h"
#include "platform/engine/core/Tween.h"
#include "platform/engine/core/World.h"
