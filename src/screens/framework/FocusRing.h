#pragma once
// The ring that shows which button the keys would press: four bars just outside the button's
// edges, drawn over it. It is a child of the focused button while shown, so it follows the
// button's slide, scale and pressed look and hides with it.
#include "platform/engine/core/math/Math.h"
#include "platform/engine/core/objects/GameObject.h"

namespace ZZ {

class FocusRing {
public:
    static constexpr float Gap = 10.0f;       // canvas units between the button and the ring
    static constexpr float Thickness = 8.0f;  // canvas units
    static constexpr Engine::Color Color = Engine::Color::FromHex(0xFFD24A);

    // Builds the ring (hidden) under `home`, where it waits while no button has the focus.
    explicit FocusRing(Engine::GameObject& home);

    // Puts the ring around `item` (a UI element) and shows it.
    void ShowOn(Engine::GameObject& item);
    void Hide();
    // The button it is shown on, or null.
    Engine::GameObject* ShownOn() const;

private:
    Engine::GameObject* ring() const;
    Engine::ObjectRef _home;
    Engine::ObjectRef _ring;
    Engine::ObjectRef _on;
};

}  // namespace ZZ
