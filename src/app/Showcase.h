#pragma once
// The scene the program opens until the game's screens are in: a small tour of the engine layer
// and the widgets (a button with its click sound, a sound toggle, labels from the text table,
// pictures, a tween and a routine), laid out like a real screen.
#include "platform/core/PreferenceStore.h"
#include "platform/engine/core/math/Math.h"
#include "platform/engine/core/objects/World.h"

namespace Showcase {

inline constexpr const char* SceneName = "Showcase";

// Facts of the layout, in reference pixels (1080x1920, origin bottom-left), for the screenshot
// test and anyone placing things around it.
inline constexpr Engine::Color BackgroundColor = Engine::Color::FromHex(0x1B1F3B);
inline constexpr Engine::Color PanelColor = Engine::Color::FromHex(0x2B3268);
inline constexpr Engine::Color ButtonColor = Engine::Color::FromHex(0xF5A623);
inline constexpr Engine::Rect PanelRect{80, 520, 920, 780};
inline constexpr Engine::Rect ButtonRect{310, 880, 460, 140};
inline constexpr Engine::Rect TitleRect{40, 1660, 1000, 170};
inline constexpr Engine::Rect NoticeRect{140, 1150, 800, 90};
// Where the world camera shows the row of cells (reference y of their centres).
inline constexpr float CellRowY = 1400;

// Builds the scene's objects into the world. The audio player is made (and kept for the run)
// when there is none yet; it stores its switches in `preferences`.
void Build(Engine::World& world, Engine::PreferenceStore& preferences);
// Registers the scene under SceneName. `preferences` must outlive the world.
void Register(Engine::World& world, Engine::PreferenceStore& preferences);

}  // namespace Showcase
