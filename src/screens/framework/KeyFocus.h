#pragma once
// Keyboard focus for a screen's buttons. A screen lists its buttons (Tab order) and opens its
// focus group while it is on top; the newest open group of the world takes the keys:
//
//     Tab / Shift+Tab      the next / previous button (round the list)
//     arrows or W A S D    the nearest button in that direction on screen
//     Enter or Space       press the focused button, exactly as a tap on it would (sound,
//                          pressed look, click handlers, analytics); a hold button is held by
//                          one press and let go by the next
//
// The back key stays with the screen (it closes dialogs). A ring around the focused button shows
// while the keyboard is in use: a key shows it, a pointer press hides it, as on the web.
// Keys are ignored while a screen opens or closes (the scene manager's shield is up).
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "platform/engine/core/input/Input.h"
#include "platform/engine/core/objects/GameObject.h"
#include "screens/framework/FocusRing.h"

namespace ZZ {

class KeyFocus : public Engine::Component {
public:
    // The buttons in Tab order (XButton or XHoldableButton elements).
    std::vector<Engine::GameObject*> Items;
    // Focused when the group opens; null: the first button that can be pressed.
    Engine::GameObject* Initial = nullptr;
    // Off: the group only shows the ring and presses when told (the play screen's keys drive it).
    bool TakesKeys = true;

    void Open();
    void Close();
    bool IsOpen() const { return _open; }

    Engine::GameObject* Focused() const;
    void Focus(Engine::GameObject* item);
    // Moves the focus along the list (+1 next, -1 previous), round the ends.
    void Step(int step);
    // Moves the focus to the nearest button in a screen direction (y up); stays at the edge.
    void MoveTowards(Engine::Vector2 direction);
    // Presses the focused button as a tap would.
    void PressFocused();
    // The button the ring is shown on, or null.
    Engine::GameObject* RingShownOn() const { return _ring ? _ring->ShownOn() : nullptr; }

    // The newest open group of the current world, or null.
    static KeyFocus* Top();
    // The newest open group that takes the keys itself, or null.
    static KeyFocus* Modal();
    // The keyboard was used since the last pointer press.
    static bool KeysInUse();

    KeyFocus();
    ~KeyFocus() override;
    KeyFocus(const KeyFocus&) = delete;
    KeyFocus& operator=(const KeyFocus&) = delete;

    void Update() override;
    void OnDisable() override;

private:
    bool canPress(const Engine::GameObject* item) const;
    void onKey(Engine::KeyCode key);
    void releaseHeld();
    void showRing();

    std::unique_ptr<FocusRing> _ring;
    Engine::ObjectRef _focused;
    Engine::ObjectRef _held;  // a hold button held by the keys
    bool _open = false;
    uint64_t _openOrder = 0;
    uint64_t _openedFrame = 0;
};

// Adds a focus group to `owner` over these buttons (null ones left out), in this Tab order;
// `initial` (default: the first) has the focus when it opens.
KeyFocus& AddKeyFocus(Engine::GameObject& owner, std::initializer_list<Engine::Component*> buttons,
                      Engine::Component* initial = nullptr);

}  // namespace ZZ
