#pragma once
// The kinds of screen the scene manager knows, and the command that says how one is activated.
#include <cstdint>

#include "platform/engine/core/math/Math.h"
#include "screens/framework/Data.h"

namespace ZZ {

enum class SceneType : int32_t {
    DEFAULT = 0,           // loaded without a command (the start-up scene): keeps its dispatcher
    SCENE = 1,             // full scene change that keeps the loaded scenes loaded
    SCENE_CLEAR_ALL = 2,   // full scene change that first unloads everything
    POPUP = 3,             // dialog over the current screens, a shield behind each canvas
    VIEW = 4,              // screen over the current screens; they stay active
    VIEW_FULL_SCREEN = 5,  // covers the screen below, which is deactivated while it is shown
    LOADING = 6,           // the single loading screen, outside the stack
    TAB = 7,               // the single tab bar, outside the stack
};

const char* SceneTypeName(SceneType type);

// How a screen is to be activated. The zero record stands for a screen opened without a
// command: DEFAULT, no payload, no animation, not stacked.
struct SceneData {
    Engine::Vector3 Position;  // the root's world position on activation
    DataPtr Data;              // the opener's payload (may be null)
    bool HasAnimation = false;
    ZZ::SceneType SceneType = ZZ::SceneType::DEFAULT;
    bool InStack = false;
};

}  // namespace ZZ
