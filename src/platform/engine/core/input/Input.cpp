/*
 * Turns queued input events into calls on game objects. Dispatch runs once per frame: it resets
 * the frame's flags, takes the queue and sends pointer events through route to down, move or up.
 * Those ask topmost for the object under the pointer, which tries the registered raycasters in
 * order, and then call the handler interfaces found for it. The press, drag and hover targets are
 * kept as ObjectRef and read again after handlers run, since a handler may destroy them.
 * Raycasters, hit areas and event systems register themselves on construction, and Input reads
 * from the current InputSystem.
 */
#include "platform/engine/core/input/Input.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/engine/core/objects/World.h"

namespace Engine {

namespace {

std::vector<PointerRaycaster*>& raycasters() {
    static std::vector<PointerRaycaster*> list;
    return list;
}

std::vector<HitArea2D*>& hitAreas() {
    static std::vector<HitArea2D*> list;
    return list;
}

std::vector<EventSystem*>& eventSystems() {
    static std::vector<EventSystem*> list;
    return list;
}

InputSystem* g_currentInput = nullptr;

// The lists span worlds, so lookups filter out components of another world and those that are
// switched off.
bool inCurrentWorld(const Component& c) {
    return &c.GetWorld() == World::Current() && c.IsActiveAndEnabled();
}

}  // namespace

// ---- raycasters ----

PointerRaycaster::PointerRaycaster() {
    raycasters().push_back(this);
}

PointerRaycaster::~PointerRaycaster() {
    std::erase(raycasters(), this);
}

const std::vector<PointerRaycaster*>& PointerRaycaster::All() {
    return raycasters();
}

EventSystem::EventSystem() {
    eventSystems().push_back(this);
}

EventSystem::~EventSystem() {
    std::erase(eventSystems(), this);
}

EventSystem* EventSystem::Current() {
    const auto& all = eventSystems();
    // Searched from the back, so the most recently created active EventSystem wins.
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (inCurrentWorld(**it))
            return *it;
    return nullptr;
}

HitArea2D::HitArea2D() {
    hitAreas().push_back(this);
}

HitArea2D::~HitArea2D() {
    std::erase(hitAreas(), this);
}

const std::vector<HitArea2D*>& HitArea2D::All() {
    return hitAreas();
}

bool HitArea2D::Contains(Vector3 worldPoint) const {
    // Tested in the object's local space, so Offset, Radius and Size follow its transform.
    const Vector3 local = GetTransform().InverseTransformPoint(worldPoint);
    const Vector2 d = local.XY() - Offset;
    // A positive Radius makes the area a circle and Size is ignored; otherwise Size is the full
    // extent of a box, hence the halves.
    if (Radius > 0)
        return d.SqrMagnitude() <= Radius * Radius;
    return std::abs(d.x) <= Size.x * 0.5f && std::abs(d.y) <= Size.y * 0.5f;
}

void WorldHitRaycaster::Raycast(Vector2 screen, std::vector<GameObject*>& hits) {
    if (!_convert)
        return;
    const Vector3 world = _convert(screen);
    std::vector<Hit>& found = _found;
    found.clear();
    const auto& all = hitAreas();
    for (size_t i = 0; i < all.size(); ++i) {
        HitArea2D* area = all[i];
        if (!inCurrentWorld(*area))
            continue;
        // Each bit of LayerMask stands for one layer: an area on layer 3 is tested only if bit 3
        // is set.
        if (!(LayerMask & (1u << area->GetGameObject().Layer())))
            continue;
        const Vector3 p = area->GetTransform().Position();
        // The point is moved to the area's own depth, so the test compares x and y whatever z the
        // area has.
        if (area->Contains({world.x, world.y, p.z}))
            found.push_back({area, p.z, i});
    }
    // Nearest to the camera (smallest z) first; among equals, the newest on top.
    std::sort(found.begin(), found.end(), [](const Hit& a, const Hit& b) {
        // Order is the index in the registration list, so of two areas at z 0 the one registered
        // later comes first, and one at z -1 precedes both.
        return a.Z != b.Z ? a.Z < b.Z : a.Order > b.Order;
    });
    for (const Hit& h : found)
        hits.push_back(&h.Area->GetGameObject());
}

// ---- InputSystem ----

InputSystem::InputSystem() {
    // The first system built becomes current by itself; a later one has to call MakeCurrent.
    if (!g_currentInput)
        g_currentInput = this;
}

InputSystem::~InputSystem() {
    if (g_currentInput == this)
        g_currentInput = nullptr;
}

InputSystem* InputSystem::Current() {
    return g_currentInput;
}

void InputSystem::MakeCurrent() {
    g_currentInput = this;
}

void InputSystem::Queue(InputEvent event) {
    _queue.push_back(event);
}

void InputSystem::SetMultiTouchEnabled(bool enabled) {
    if (enabled)
        Log::Warning("Multi-touch is not supported; one pointer stays in use");
    _multiTouch = false;
}

// The raycasters taking part now, in routing order: UI (while an EventSystem is on) by
// decreasing priority, then the world ones.
static void routingOrder(std::vector<PointerRaycaster*>& order) {
    order.clear();
    const bool ui = EventSystem::Current() != nullptr;
    // True when a goes before b. A world raycaster, a UI one of priority 1 and a UI one of
    // priority 5 end up as 5, 1, world; upper_bound places equals after those already there,
    // keeping registration order.
    const auto before = [](PointerRaycaster* a, PointerRaycaster* b) {
        if (a->IsUI() != b->IsUI())
            return a->IsUI();
        return a->Priority() > b->Priority();
    };
    // Stable insertion into a reused list: std::stable_sort would allocate on every event.
    for (PointerRaycaster* r : raycasters())
        if (r->IsActive() && (ui || !r->IsUI()))
            order.insert(std::upper_bound(order.begin(), order.end(), r, before), r);
}

std::vector<GameObject*> InputSystem::RaycastAll(Vector2 screen) const {
    // Uses its own lists rather than the shared buffers, and returns raw hits, including objects
    // that topmost would skip.
    std::vector<PointerRaycaster*> order;
    routingOrder(order);
    std::vector<GameObject*> hits;
    for (PointerRaycaster* r : order)
        r->Raycast(screen, hits);
    return hits;
}

// Asks one raycaster at a time and stops at the first live hit, so those further down are not
// queried once something above is struck. The result is null when nothing is hit.
GameObject* InputSystem::topmost(Vector2 screen, float* dragThreshold) const {
    routingOrder(_order);
    std::vector<GameObject*>& hits = _hits;
    hits.clear();
    for (PointerRaycaster* r : _order) {
        r->Raycast(screen, hits);
        for (GameObject* hit : hits)
            if (hit && hit->ActiveInHierarchy() && !hit->IsDestroying()) {
                // The threshold belongs to the raycaster that made the hit; without a hit the
                // caller's value is left alone.
                if (dragThreshold)
                    *dragThreshold = r->DragThreshold();
                return hit;
            }
        // Raycast appends, so rejected hits must go before the next raycaster adds its own.
        hits.clear();
    }
    return nullptr;
}

namespace {
InputSystem::Interceptor& interceptor() {
    static InputSystem::Interceptor installed;
    return installed;
}
}  // namespace

void InputSystem::SetInterceptor(Interceptor installed) {
    interceptor() = std::move(installed);
}

void InputSystem::Dispatch(double realTime) {
    // These flags describe one frame and hold until the next Dispatch, so game code reading them
    // has to run in between.
    _backDown = false;
    _keys.clear();
    _pressedThisFrame = false;
    _releasedThisFrame = false;
    // Handlers may queue new events: those wait for the next frame. The two lists trade
    // buffers, so steady input allocates nothing.
    std::vector<InputEvent>& events = _dispatching;
    events.clear();
    events.swap(_queue);
    for (const InputEvent& e : events) {
        // The interceptor sees each event first, back and other keys included, and returning true
        // swallows it.
        if (interceptor() && interceptor()(e))
            continue;
        if (e.Type == InputEventType::BackKey) {
            _backDown = true;
            continue;
        }
        if (e.Type == InputEventType::Key) {
            _keys.push_back(e.Key);
            continue;
        }
        // One pointer: events of a second finger are ignored while the first is down.
        if (_held && e.PointerId != _activePointer)
            continue;
        // Caught per event, so a throwing handler does not cost the remaining events of the frame
        // their turn.
        try {
            route(e, realTime);
        } catch (const std::exception& ex) {
            Log::Error(std::string("Pointer handler failed: ") + ex.what());
        } catch (...) {
            Log::Error("Pointer handler failed");
        }
    }
}

// A failing handler ends its own call only; the press state is updated before any handler runs.
void InputSystem::route(const InputEvent& e, double realTime) {
    switch (e.Type) {
        case InputEventType::PointerDown:
            // A second down from the pointer already held is dropped, so the press in progress
            // keeps its targets.
            if (!_held) {
                _activePointer = e.PointerId;
                down(e.Position, realTime);
            }
            break;
        case InputEventType::PointerMove:
            move(e.Position);
            break;
        case InputEventType::PointerUp:
            if (_held)
                up(e.Position, realTime);
            break;
        case InputEventType::BackKey:
        case InputEventType::Key:
            break;
    }
}

void InputSystem::hover(GameObject* over) {
    GameObject* previous = _enter.Get();
    if (previous == over)
        return;
    // Set before the exit handlers run, so they can see which object the pointer goes to; null
    // means none.
    _data.PointerEnter = over;
    if (previous)
        SendToHandlers<IPointerExitHandler>(previous, [&](auto& h) { h.OnPointerExit(_data); });
    // Stored before the enter handlers run, so if one throws, the next hover does not send the
    // same enter again.
    _enter = ObjectRef(over);
    if (over)
        SendToHandlers<IPointerEnterHandler>(over, [&](auto& h) { h.OnPointerEnter(_data); });
}

void InputSystem::down(Vector2 p, double realTime) {
    (void)realTime;
    _held = true;
    _pressedThisFrame = true;
    _data.Delta = p - _data.Position;
    _data.Position = p;
    _data.PressPosition = p;
    _data.Dragging = false;
    _data.Used = false;
    _data.Cancelled = false;
    float threshold = 0;
    GameObject* hit = topmost(p, &threshold);
    hover(hit);
    _dragThreshold = threshold;
    _rawPress = ObjectRef(hit);
    _data.RawPointerPress = hit;
    // The press belongs to the object that handles pointer down or, failing that, to the one that
    // handles clicks. up compares this owner with the click handler under the pointer at release.
    GameObject* pressOwner = nullptr;
    if (FindHandler<IPointerDownHandler>(hit, &pressOwner))
        SendToHandlers<IPointerDownHandler>(hit, [&](auto& h) { h.OnPointerDown(_data); });
    else
        FindHandler<IPointerClickHandler>(hit, &pressOwner);
    _press = ObjectRef(pressOwner);
    _data.PointerPress = pressOwner;
    GameObject* dragOwner = nullptr;
    FindHandler<IDragHandler>(hit, &dragOwner);
    _drag = ObjectRef(dragOwner);
    _data.PointerDrag = dragOwner;
    // Set after the down handlers have run, so it overrides whatever they left there.
    _data.EligibleForClick = true;
}

void InputSystem::move(Vector2 p) {
    _data.Delta = p - _data.Position;
    _data.Position = p;
    if (!_held) {
        hover(topmost(p, nullptr));
        return;
    }
    hover(topmost(p, nullptr));
    // Fetched after hover, whose handlers may have destroyed the dragged object.
    GameObject* drag = _drag.Get();
    _data.PointerDrag = drag;
    _data.PointerPress = _press.Get();
    if (!drag)
        return;
    if (!_data.Dragging) {
        // Measured from the press position, not the last move: with a threshold of 10, moves to 6
        // and then 12 away start the drag at the second one. That same move then sends both begin
        // and drag.
        if (Vector2::Distance(p, _data.PressPosition) < _dragThreshold)
            return;
        _data.Dragging = true;
        // When the drag belongs to another object than the press, as with a button inside a
        // scrolling list, releasing no longer clicks the button. An object that handles both keeps
        // its click.
        if (drag != _data.PointerPress)
            _data.EligibleForClick = false;
        SendToHandlers<IBeginDragHandler>(drag, [&](auto& h) { h.OnBeginDrag(_data); });
        if (!(drag = _drag.Get()))
            return;  // the handler destroyed it
    }
    SendToHandlers<IDragHandler>(drag, [&](auto& h) { h.OnDrag(_data); });
}

void InputSystem::up(Vector2 p, double realTime) {
    _data.Delta = p - _data.Position;
    _data.Position = p;
    // The press state is released before any handler runs, so a handler that throws cannot leave
    // the pointer held.
    _held = false;
    _activePointer = -1;
    _releasedThisFrame = true;
    GameObject* press = _press.Get();
    _data.PointerPress = press;
    if (press)
        SendToHandlers<IPointerUpHandler>(press, [&](auto& h) { h.OnPointerUp(_data); });
    // Looked up again after the up handlers, which may have moved, hidden or destroyed objects.
    GameObject* over = topmost(p, nullptr);
    GameObject* clickOwner = nullptr;
    FindHandler<IPointerClickHandler>(over, &clickOwner);
    press = _press.Get();
    // A click needs the press owner to be still alive and to be the click handler at the release
    // point, so sliding off a button before letting go cancels it.
    if (press && clickOwner == press && _data.EligibleForClick) {
        // Clicks less than 0.3 seconds apart add up: after a longer pause, releases at 10.0, 10.2
        // and 10.6 count 1, 2 and 1.
        _data.ClickCount = realTime - _data.ClickTime < 0.3 ? _data.ClickCount + 1 : 1;
        _data.ClickTime = realTime;
        SendToHandlers<IPointerClickHandler>(press, [&](auto& h) { h.OnPointerClick(_data); });
        // The observer runs after the click handlers and is skipped if they destroyed the object.
        if (_clickObserver)
            if (GameObject* clicked = _press.Get())
                _clickObserver(*clicked, _data);
    }
    // The end of a drag is sent after the click, and only if a begin was sent for this press.
    GameObject* drag = _drag.Get();
    if (_data.Dragging && drag)
        SendToHandlers<IEndDragHandler>(drag, [&](auto& h) { h.OnEndDrag(_data); });
    _data.Dragging = false;
    _press = ObjectRef();
    _drag = ObjectRef();
    _data.PointerPress = nullptr;
    _data.PointerDrag = nullptr;
    hover(over);
}

// Ends the press as a release at the last known position: the up and end-drag handlers still run
// and can read Cancelled, but click eligibility is taken away first. Without a held pointer it
// does nothing.
void InputSystem::CancelPointer() {
    if (!_held)
        return;
    _data.EligibleForClick = false;
    _data.Cancelled = true;
    // Waiting pointer and key events are dropped so that leftovers of the cancelled press do not
    // act later; a back key stays queued.
    _queue.erase(
        std::remove_if(_queue.begin(), _queue.end(),
                       [](const InputEvent& e) { return e.Type != InputEventType::BackKey; }),
        _queue.end());
    up(_data.Position, 0);
}

// Presses an object from code, without a pointer position or raycast. The event data is local, so
// the real pointer's state is not touched, and a held pointer makes it refuse with false.
bool InputSystem::PressObject(GameObject& target) {
    if (_held)
        return false;
    PointerEventData data;
    data.RawPointerPress = &target;
    data.PointerPress = &target;
    data.EligibleForClick = true;
    SendToHandlers<IPointerDownHandler>(&target, [&](auto& h) { h.OnPointerDown(data); });
    return true;
}

bool InputSystem::ReleaseObject(GameObject& target, bool click) {
    if (_held)
        return false;
    PointerEventData data;
    data.RawPointerPress = &target;
    data.PointerPress = &target;
    data.EligibleForClick = click;
    // Tracks whether the target outlives its up handlers; the reference parameter alone could not
    // tell.
    ObjectRef alive(&target);
    SendToHandlers<IPointerUpHandler>(&target, [&](auto& h) { h.OnPointerUp(data); });
    // True here means the release was delivered, even if no click was wanted or the target is
    // gone.
    if (!click || !alive)
        return true;
    data.ClickCount = 1;
    SendToHandlers<IPointerClickHandler>(&target, [&](auto& h) { h.OnPointerClick(data); });
    if (_clickObserver && alive)
        _clickObserver(target, data);
    return true;
}

// ---- Input ----

bool Input::BackKeyDown() {
    // Without a current InputSystem, these queries answer false, or a zero position.
    return g_currentInput && g_currentInput->BackKeyDown();
}
bool Input::PointerDown() {
    return g_currentInput && g_currentInput->PointerPressedThisFrame();
}
bool Input::PointerUp() {
    return g_currentInput && g_currentInput->PointerReleasedThisFrame();
}
bool Input::PointerHeld() {
    return g_currentInput && g_currentInput->PointerHeld();
}
Vector2 Input::PointerPosition() {
    return g_currentInput ? g_currentInput->PointerPosition() : Vector2::Zero();
}
bool Input::MultiTouchEnabled() {
    return g_currentInput && g_currentInput->MultiTouchEnabled();
}
void Input::SetMultiTouchEnabled(bool enabled) {
    if (g_currentInput)
        g_currentInput->SetMultiTouchEnabled(enabled);
}

}  // namespace Engine
