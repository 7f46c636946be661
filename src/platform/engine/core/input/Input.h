#pragma once
// Pointer and key input. The backend queues raw events (screen pixels, origin bottom-left, y up);
// the main loop has the InputSystem dispatch them once a frame, before the fixed steps. One
// pointer only: a second finger is ignored (multi-touch off).
//
// Routing: every PointerRaycaster reports the objects under the pointer, topmost first. UI
// raycasters (IsUI) answer first, in decreasing Priority (the rendering layer's canvases: the
// topmost canvas first), and only while an EventSystem component is enabled; then the world
// raycasters (2D hit areas, nearest first). The topmost object hit receives the event even when
// it has no handler, so a UI picture over the board keeps the pointer from the board. A handler
// is the first component implementing the event's interface on the hit object or its ancestors.
//
// A press sends OnPointerDown to the handler under it; moving while pressed sends OnBeginDrag
// once the pointer has moved DragThreshold pixels (0 for world hit areas) and then OnDrag at
// every move; the release sends OnPointerUp to the pressed handler, OnEndDrag when dragging, and
// OnPointerClick when released over the handler that was pressed (and no other object was
// dragged). Enter/exit follow the topmost object under the pointer.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/core/math/Math.h"
#include "platform/engine/core/objects/GameObject.h"

namespace Engine {

struct PointerEventData {
    int PointerId = 0;
    Vector2 Position;       // screen pixels, origin bottom-left
    Vector2 PressPosition;  // where the press began
    Vector2 Delta;          // movement since the previous event
    bool Dragging = false;
    bool EligibleForClick = false;
    GameObject* PointerPress = nullptr;     // the handler object that got the press
    GameObject* PointerDrag = nullptr;      // the handler object that gets the drag
    GameObject* PointerEnter = nullptr;     // the topmost object under the pointer
    GameObject* RawPointerPress = nullptr;  // the object hit by the press
    int ClickCount = 0;
    double ClickTime = 0;  // real time of the last click
    bool Used = false;
    // The press was ended by the system (focus lost, app paused), not released by the player:
    // handlers must not take the pointer-up for a drop or a choice.
    bool Cancelled = false;
    void Use() { Used = true; }
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& data) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& data) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& data) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& data) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& data) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& data) = 0;
};
class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& data) = 0;
};
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& data) = 0;
};

// The hit-target interface: a source of objects under a screen point. Raycasters register
// themselves while they exist. UI canvases implement one (IsUI true); WorldHitRaycaster is the
// one for HitArea2D components.
class PointerRaycaster {
public:
    PointerRaycaster();
    virtual ~PointerRaycaster();
    PointerRaycaster(const PointerRaycaster&) = delete;
    PointerRaycaster& operator=(const PointerRaycaster&) = delete;

    virtual bool IsUI() const = 0;
    // Among raycasters of the same kind, higher priorities answer first.
    virtual int Priority() const { return 0; }
    // Pixels the pointer must move before a drag begins on what this raycaster hit.
    virtual float DragThreshold() const { return IsUI() ? 10.0f : 0.0f; }
    // Whether it takes part now (e.g. its component is active and in the current world).
    virtual bool IsActive() const { return true; }
    // Appends the objects under the screen point, topmost first.
    virtual void Raycast(Vector2 screen, std::vector<GameObject*>& hits) = 0;

    static const std::vector<PointerRaycaster*>& All();
};

// The UI event dispatcher's switch: UI raycasters take part only while one EventSystem is enabled
// in the current world. The screen framework creates, moves and disables it with its screens.
class EventSystem : public Component {
public:
    EventSystem();
    ~EventSystem() override;
    static EventSystem* Current();  // the newest enabled one of the current world, or null
};

// A 2D pointer hit area in the world: a box (Size, centred on Offset) or a circle (Radius > 0),
// in the object's local space. Switched on and off with the component's Enabled flag.
class HitArea2D : public Component {
public:
    Vector2 Size{1, 1};
    Vector2 Offset;
    float Radius = 0;

    HitArea2D();
    ~HitArea2D() override;
    bool Contains(Vector3 worldPoint) const;
    static const std::vector<HitArea2D*>& All();
};

// Hits the HitArea2D components of the current world. It needs the screen-to-world conversion
// of the camera that shows them (set by the application, e.g. from the main camera).
class WorldHitRaycaster final : public PointerRaycaster {
public:
    using ScreenToWorld = std::function<Vector3(Vector2 screen)>;
    explicit WorldHitRaycaster(ScreenToWorld convert = {}) : _convert(std::move(convert)) {}
    void SetScreenToWorld(ScreenToWorld convert) { _convert = std::move(convert); }
    // Layers the pointer may hit: bit n for layer n.
    uint32_t LayerMask = 0xFFFFFFFFu;

    bool IsUI() const override { return false; }
    void Raycast(Vector2 screen, std::vector<GameObject*>& hits) override;

private:
    struct Hit {
        HitArea2D* Area;
        float Z;
        size_t Order;
    };
    ScreenToWorld _convert;
    std::vector<Hit> _found;  // reused: a drag raycasts every frame
};

enum class InputEventType { PointerDown, PointerMove, PointerUp, BackKey, Key };

// Keys the game answers besides the back key (Escape): keyboard play and the window's keys.
enum class KeyCode : uint8_t {
    None,
    Digit1,
    Digit2,
    Digit3,
    Tab,
    BackTab,  // Shift+Tab
    Left,
    Right,
    Up,
    Down,
    W,
    A,
    S,
    D,
    Enter,
    Space,
    C,
    FullScreen,  // F11 or Alt+Enter
};

struct InputEvent {
    InputEventType Type;
    Vector2 Position;  // screen pixels (pointer events)
    int PointerId = 0;
    KeyCode Key = KeyCode::None;  // key events
};

class InputSystem {
public:
    InputSystem();
    ~InputSystem();
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;
    static InputSystem* Current();
    void MakeCurrent();

    // Raw events from the backend (or a test); dispatched by the next Dispatch().
    void Queue(InputEvent event);
    void PointerDown(Vector2 screen, int pointerId = 0) {
        Queue({InputEventType::PointerDown, screen, pointerId});
    }
    void PointerMove(Vector2 screen, int pointerId = 0) {
        Queue({InputEventType::PointerMove, screen, pointerId});
    }
    void PointerUp(Vector2 screen, int pointerId = 0) {
        Queue({InputEventType::PointerUp, screen, pointerId});
    }
    void BackKey() { Queue({InputEventType::BackKey, {}, 0}); }
    void Key(KeyCode key) { Queue({InputEventType::Key, {}, 0, key}); }

    // Clears this frame's key and pointer flags, then routes every queued event.
    void Dispatch(double realTime);
    // Sees every event first; an event it answers true for goes no further (a full-screen
    // advert on top of the game takes the pointer and the back key). Empty: none.
    using Interceptor = std::function<bool(const InputEvent&)>;
    static void SetInterceptor(Interceptor interceptor);
    // Ends an unfinished press (the window lost focus): up and end-drag, no click.
    void CancelPointer();
    // A button pressed from the keyboard: the press, and the release with its click, that a tap
    // on `target` sends to its handlers (and the click observer), without a raycast. Both are
    // refused while the pointer is held, so a key cannot end the player's own press.
    bool PressObject(GameObject& target);
    bool ReleaseObject(GameObject& target, bool click = true);

    // Polling, valid for the frame after Dispatch.
    bool BackKeyDown() const { return _backDown; }
    // The keys pressed this frame, in order.
    const std::vector<KeyCode>& KeysThisFrame() const { return _keys; }
    bool PointerPressedThisFrame() const { return _pressedThisFrame; }
    bool PointerReleasedThisFrame() const { return _releasedThisFrame; }
    bool PointerHeld() const { return _held; }
    Vector2 PointerPosition() const { return _data.Position; }
    // The object the last press hit (null when it hit nothing).
    GameObject* LastPressed() const { return _data.RawPointerPress; }

    bool MultiTouchEnabled() const { return _multiTouch; }
    // Only single touch is supported: asking for more logs a warning and keeps one pointer.
    void SetMultiTouchEnabled(bool enabled);

    // Told of every click after its handler ran (diagnostics, analytics of button names).
    using ClickObserver = std::function<void(GameObject& clicked, const PointerEventData& data)>;
    void SetClickObserver(ClickObserver observer) { _clickObserver = std::move(observer); }

    // The objects under a screen point in routing order (UI first), for tests and tools.
    std::vector<GameObject*> RaycastAll(Vector2 screen) const;

private:
    void route(const InputEvent& e, double realTime);
    GameObject* topmost(Vector2 screen, float* dragThreshold) const;
    void down(Vector2 p, double realTime);
    void move(Vector2 p);
    void up(Vector2 p, double realTime);
    void hover(GameObject* over);

    std::vector<InputEvent> _queue;
    // Scratch lists reused by every dispatch and raycast, so a drag allocates nothing per frame.
    std::vector<InputEvent> _dispatching;
    mutable std::vector<PointerRaycaster*> _order;
    mutable std::vector<GameObject*> _hits;
    ClickObserver _clickObserver;
    PointerEventData _data;
    ObjectRef _press, _drag, _enter, _rawPress;
    float _dragThreshold = 0;
    int _activePointer = -1;
    bool _held = false;
    bool _backDown = false;
    std::vector<KeyCode> _keys;
    bool _pressedThisFrame = false;
    bool _releasedThisFrame = false;
    bool _multiTouch = false;
};

// Static polling access to the current InputSystem (false/zero without one).
class Input {
public:
    static bool BackKeyDown();
    static bool PointerDown();
    static bool PointerUp();
    static bool PointerHeld();
    static Vector2 PointerPosition();
    static bool MultiTouchEnabled();
    static void SetMultiTouchEnabled(bool enabled);
};

// The first component implementing Handler on the object or its ancestors (active and enabled).
template <class Handler>
Handler* FindHandler(GameObject* object, GameObject** owner = nullptr) {
    for (GameObject* o = object; o;
         o = o->GetTransform().Parent() ? &o->GetTransform().Parent()->GetGameObject() : nullptr) {
        for (size_t i = 0; i < o->ComponentCount(); ++i) {
            Component& c = o->ComponentAt(i);
            if (!c.IsActiveAndEnabled())
                continue;
            if (auto* h = dynamic_cast<Handler*>(&c)) {
                if (owner)
                    *owner = o;
                return h;
            }
        }
    }
    return nullptr;
}

// Delivers an event to every active and enabled component implementing Handler on the first
// object (the object or its ancestors) that has one, in component order, as a Button and the
// widget on the same element both hear a press. Returns the handler count.
template <class Handler, class Call>
size_t SendToHandlers(GameObject* object, Call&& call) {
    GameObject* owner = nullptr;
    if (!FindHandler<Handler>(object, &owner))
        return 0;
    // Collected first: a handler may add or remove components. An object rarely has more than a
    // few handlers of one kind, so a small array holds them and a drag allocates nothing.
    constexpr size_t kInline = 8;
    Handler* first[kInline];
    std::vector<Handler*> more;
    size_t count = 0;
    for (size_t i = 0; i < owner->ComponentCount(); ++i) {
        Component& c = owner->ComponentAt(i);
        if (!c.IsActiveAndEnabled())
            continue;
        if (auto* h = dynamic_cast<Handler*>(&c)) {
            if (count < kInline)
                first[count] = h;
            else
                more.push_back(h);
            ++count;
        }
    }
    for (size_t i = 0; i < count; ++i)
        call(i < kInline ? *first[i] : *more[i - kInline]);
    return count;
}

}  // namespace Engine
