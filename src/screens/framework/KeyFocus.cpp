/*
 * Lets keys move a focus among a group of buttons and press the focused one. Groups register
 * themselves in a shared list, and the open group with the highest open number in the current
 * world is on top. Each group's Update first notes whether keys or the pointer were used last,
 * then handles keys if it is the top group and takes them, and finally brings its ring up to date.
 * Focus is worked out on demand by Focused, so buttons that become unusable are passed over
 * without any notification.
 */
#include "screens/framework/KeyFocus.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/objects/World.h"
#include "platform/engine/core/runtime/Time.h"
#include "platform/engine/render/RectTransform.h"
#include "screens/framework/SceneManager.h"
#include "support/ui/Widgets.h"

namespace ZZ {
namespace {

using Engine::KeyCode;

// Holds raw pointers to groups of every world, open or not, so the destructor must remove its
// entry and Top has to filter by world.
std::vector<KeyFocus*>& groups() {
    static std::vector<KeyFocus*> list;
    return list;
}

// Grows with each Open and is never lowered, so a group opened again goes above those opened
// before it.
uint64_t g_openCount = 0;
bool g_keysInUse = false;

// A key shows the focus ring, a pointer press hides it: the player's last way of input decides.
void followInput(const Engine::InputSystem& input) {
    if (input.PointerPressedThisFrame())
        g_keysInUse = false;
    // Tested after the pointer, so a key wins when both arrive in one frame.
    if (!input.KeysThisFrame().empty() || input.BackKeyDown())
        g_keysInUse = true;
}

// Averages two opposite corners, which gives the visual centre wherever the pivot lies.
Engine::Vector2 centreOf(const Engine::GameObject& item) {
    const auto* rect = item.GetComponent<Engine::RectTransform>();
    if (!rect)
        return item.GetTransform().Position().XY();
    Engine::Vector3 corners[4];
    rect->GetWorldCorners(corners);
    return {(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
}

}  // namespace

// Known from its creation, so a group on an object that is not yet active can be opened.
KeyFocus::KeyFocus() {
    groups().push_back(this);
}

KeyFocus::~KeyFocus() {
    std::erase(groups(), this);
}

void KeyFocus::OnDisable() {
    Close();
}

// If groups numbered 3 and 5 are open, 5 is on top, and closing it puts 3 back on top with its old
// number.
KeyFocus* KeyFocus::Top() {
    KeyFocus* top = nullptr;
    for (KeyFocus* group : groups())
        if (group->_open && &group->GetWorld() == Engine::World::Current() &&
            (!top || group->_openOrder > top->_openOrder))
            top = group;
    return top;
}

// Looks at the top group alone: one that does not take keys gives null even if a group below it
// does.
KeyFocus* KeyFocus::Modal() {
    KeyFocus* top = Top();
    return top && top->TakesKeys ? top : nullptr;
}

bool KeyFocus::KeysInUse() {
    return g_keysInUse;
}

void KeyFocus::Open() {
    // Read here too, because this group's Update may not have run yet this frame and showRing
    // below depends on the result.
    if (const Engine::InputSystem* input = Engine::InputSystem::Current())
        followInput(*input);
    _open = true;
    _openOrder = ++g_openCount;
    // The key that opened this group (Enter on a button below it) is not one for it.
    _openedFrame = Engine::Time::FrameCount();
    _focused = Initial;
    if (!_ring)
        _ring = std::make_unique<FocusRing>(GetGameObject());
    showRing();
}

// The held button is let go first, so that it does not stay pressed once the group stops
// listening.
void KeyFocus::Close() {
    releaseHeld();
    _open = false;
    if (_ring)
        _ring->Hide();
}

// An XButton decides by itself when there is one; the holdable kind is consulted only without it.
// An object with neither cannot take the focus.
bool KeyFocus::canPress(const Engine::GameObject* item) const {
    if (!item || !item->ActiveInHierarchy())
        return false;
    if (const auto* button = item->GetComponent<XButton>())
        return button->IsActiveAndEnabled() && button->Enable();
    const auto* hold = item->GetComponent<XHoldableButton>();
    return hold && hold->IsActiveAndEnabled();
}

// Falls back from the remembered button to Initial and then to the first usable item. The fallback
// is not stored, so the focus returns to the remembered button once that can be pressed again.
Engine::GameObject* KeyFocus::Focused() const {
    if (Engine::GameObject* focused = _focused.Get(); canPress(focused))
        return focused;
    // A group the play screen drives has no focus until it gives one.
    if (!TakesKeys)
        return nullptr;
    if (canPress(Initial))
        return Initial;
    for (Engine::GameObject* item : Items)
        if (canPress(item))
            return item;
    return nullptr;
}

void KeyFocus::Focus(Engine::GameObject* item) {
    // Moving the focus away ends a hold, while focusing the held button again keeps it.
    if (item != _held.Get())
        releaseHeld();
    _focused = item;
    showRing();
}

void KeyFocus::Step(int step) {
    std::vector<Engine::GameObject*> live;
    for (Engine::GameObject* item : Items)
        if (canPress(item))
            live.push_back(item);
    if (live.empty())
        return;
    const auto at = std::find(live.begin(), live.end(), Focused());
    const int count = static_cast<int>(live.size());
    // With nothing focused, a forward step starts at -1 and lands on the first button, and a
    // backward step starts at 0 and wraps to the last.
    const int from = at == live.end() ? (step > 0 ? -1 : 0) : static_cast<int>(at - live.begin());
    // The remainder can be negative in C++, hence the second `+ count`. With three buttons,
    // stepping back from 0 gives -1, then 2; stepping on from 2 gives 3, then 0.
    Focus(live[static_cast<size_t>(((from + step) % count + count) % count)]);
}

// The nearest button ahead in that direction; one far off to the side counts as further away,
// so Down from a button goes to the one below it rather than to one below and across.
void KeyFocus::MoveTowards(Engine::Vector2 direction) {
    Engine::GameObject* from = Focused();
    if (!from)
        return;
    const Engine::Vector2 origin = centreOf(*from);
    Engine::GameObject* best = nullptr;
    float bestCost = 0;
    for (Engine::GameObject* item : Items) {
        if (item == from || !canPress(item))
            continue;
        const Engine::Vector2 d = centreOf(*item) - origin;
        const float ahead = d.x * direction.x + d.y * direction.y;
        // Leaves out buttons level with or behind the current one.
        if (ahead < 1.0f)
            continue;
        const float aside = std::fabs(d.x * direction.y - d.y * direction.x);
        // Going Down, a button 200 straight below costs 200, while one 100 below and 150 across
        // costs 100 + 2 * 150 = 400, so the first is chosen. On equal cost the earlier item stays.
        const float cost = ahead + 2.0f * aside;
        if (!best || cost < bestCost) {
            best = item;
            bestCost = cost;
        }
    }
    if (best)
        Focus(best);
}

void KeyFocus::PressFocused() {
    Engine::GameObject* item = Focused();
    Engine::InputSystem* input = Engine::InputSystem::Current();
    if (!item || !input)
        return;
    // A holdable button works as a toggle: one key press holds it down and the next lets it go. It
    // is remembered as held only if the press was accepted.
    if (item->GetComponent<XHoldableButton>()) {
        if (_held.Get() == item) {
            releaseHeld();
        } else if (input->PressObject(*item)) {
            _held = item;
        }
        return;
    }
    // Press and release in the same call make one complete click.
    if (input->PressObject(*item))
        input->ReleaseObject(*item);
}

void KeyFocus::releaseHeld() {
    Engine::GameObject* held = _held.Get();
    // Cleared before the release, so that a handler leading back here finds nothing left to
    // release.
    _held = {};
    if (!held)
        return;
    if (Engine::InputSystem* input = Engine::InputSystem::Current())
        input->ReleaseObject(*held, false);
}

void KeyFocus::Update() {
    const Engine::InputSystem* input = Engine::InputSystem::Current();
    if (!input)
        return;
    // Read before the input is looked at, so it tells whether the ring was visible before this
    // frame's keys.
    const bool ringWasShown = RingShownOn() != nullptr;
    followInput(*input);
    // The frame check ignores the keys of the frame in which the group was opened, and an active
    // scene manager shield blocks them all.
    const bool mine = _open && Top() == this && TakesKeys &&
                      Engine::Time::FrameCount() != _openedFrame && !SceneManager::ActiveShield();
    if (mine) {
        if (input->BackKeyDown())
            releaseHeld();
        for (const KeyCode key : input->KeysThisFrame()) {
            // The first key after pointer play only shows where the focus is; a press still
            // presses.
            const bool press = key == KeyCode::Enter || key == KeyCode::Space;
            if (ringWasShown || press)
                onKey(key);
        }
    }
    // Runs for groups that are not on top as well, which is how a covered group takes its ring
    // down.
    showRing();
}

void KeyFocus::onKey(KeyCode key) {
    switch (key) {
        case KeyCode::Tab:
            Step(1);
            break;
        case KeyCode::BackTab:
            Step(-1);
            break;
        // Directions have y pointing up, so Up is {0, 1}, and are one unit long, as MoveTowards
        // compares distances along them.
        case KeyCode::Left:
        case KeyCode::A:
            MoveTowards({-1, 0});
            break;
        case KeyCode::Right:
        case KeyCode::D:
            MoveTowards({1, 0});
            break;
        case KeyCode::Up:
        case KeyCode::W:
            MoveTowards({0, 1});
            break;
        case KeyCode::Down:
        case KeyCode::S:
            MoveTowards({0, -1});
            break;
        case KeyCode::Enter:
        case KeyCode::Space:
            PressFocused();
            break;
        default:
            break;
    }
}

// Null buttons are skipped, so callers can pass optional ones. The order given becomes the Tab
// order, and its first button is the initial focus unless another is named. The group is not
// opened here.
KeyFocus& AddKeyFocus(Engine::GameObject& owner, std::initializer_list<Engine::Component*> buttons,
                      Engine::Component* initial) {
    auto& focus = owner.AddComponent<KeyFocus>();
    for (Engine::Component* button : buttons)
        if (button)
            focus.Items.push_back(&button->GetGameObject());
    if (initial)
        focus.Initial = &initial->GetGameObject();
    else if (!focus.Items.empty())
        focus.Initial = focus.Items.front();
    return focus;
}

void KeyFocus::showRing() {
    if (!_ring)
        return;
    // Evaluated afresh on each call, so the ring follows a fallback in Focused and disappears when
    // no button can be pressed.
    Engine::GameObject* focused = _open && Top() == this && g_keysInUse ? Focused() : nullptr;
    if (focused)
        _ring->ShowOn(*focused);
    else if (_ring->ShownOn())
        _ring->Hide();
}

}  // namespace ZZ
