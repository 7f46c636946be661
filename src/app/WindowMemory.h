#pragma once
// Remembers the desktop window between runs: its size and place go into the preferences once
// the player has stopped dragging or resizing it for a moment (not on every pixel of a drag),
// and at quit; the next start reopens it there. While full screen nothing is written, so the
// ordinary window's size is kept for when full screen is left, also in a later run.
#include <optional>

#include "platform/engine/core/backends/WindowPlacement.h"
#include "platform/engine/core/objects/GameObject.h"

namespace Engine {
class World;
class PreferenceStore;
}  // namespace Engine

namespace App {

class WindowMemory : public Engine::Component {
public:
    // A change is written once the window has kept still this long.
    static constexpr double SettleSeconds = 0.5;

    // The window stored in the preferences, or none: nothing stored yet, or a damaged text
    // (logged, and replaced once the window is stored again).
    static std::optional<Engine::WindowRect> Recall(const Engine::PreferenceStore& store);

    // Creates the persistent object (kept across scene loads) that watches the window. `recalled`
    // is what the preferences held at start, so an unmoved window writes nothing.
    static WindowMemory& Create(Engine::World& world, std::optional<Engine::WindowRect> recalled);

protected:
    void Update() override;
    void OnApplicationQuit() override;

private:
    void store(const Engine::WindowRect& rect);

    std::optional<Engine::WindowRect> _stored;
    std::optional<Engine::WindowRect> _seen;  // the window at the last frame
    double _seenSince = 0;                    // real time since when it has looked so
};

}  // namespace App
