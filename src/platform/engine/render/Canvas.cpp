#include "platform/engine/render/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/input/Input.h"
#include "platform/engine/core/objects/World.h"
#include "platform/engine/render/Graphic.h"

namespace Engine {
namespace {

std::vector<Canvas*>& canvases() {
    static auto* all = new std::vector<Canvas*>();  // outlives components destroyed at exit
    return *all;
}

uint64_t nextCanvasSequence() {
    static uint64_t next = 1;
    return next++;
}

// The canvas group of an object that takes part (enabled), or null.
const CanvasGroup* groupOf(const GameObject& object) {
    const auto* group = object.GetComponent<CanvasGroup>();
    return group && group->Enabled() ? group : nullptr;
}

// The UI's hit-target source for the input dispatcher: the graphics under the pointer over every
// canvas, topmost canvas first. One for all canvases, so equal sorting orders resolve exactly as
// they are drawn (the later canvas on top). Made with the first canvas, kept for the run.
class CanvasRaycaster final : public PointerRaycaster {
public:
    bool IsUI() const override { return true; }
    bool IsActive() const override {
        const World* world = World::Current();
        for (const Canvas* c : canvases())
            if (c->IsActiveAndEnabled() && (!world || &c->GetWorld() == world))
                return true;
        return false;
    }
    void Raycast(Vector2 screen, std::vector<GameObject*>& hits) override {
        Canvas::RaycastAll(screen, _graphics);
        for (Graphic* g : _graphics)
            hits.push_back(&g->GetGameObject());
    }

private:
    std::vector<Graphic*> _graphics;
};

// A static object, not a leaked one: the raycaster list it joins is a function static made
// while this one is constructed, so it is destroyed after this one leaves it at exit.
void ensureRaycaster() {
    static CanvasRaycaster raycaster;
}

}  // namespace

float CanvasScaler::ScaleFactorFor(Vector2 screen) const {
    if (ReferenceResolution.x <= 0 || ReferenceResolution.y <= 0)
        return 1.0f;
    const float w = std::log2(std::max(screen.x, 1.0f) / ReferenceResolution.x);
    const float h = std::log2(std::max(screen.y, 1.0f) / ReferenceResolution.y);
    // A screen wider than the reference (a landscape window) is sized by its height, so a layout
    // made for the reference height keeps its rows apart instead of growing past the screen.
    if (screen.x * ReferenceResolution.y > screen.y * ReferenceResolution.x)
        return std::exp2(h);
    return std::exp2(Mathf::Lerp(w, h, Mathf::Clamp01(MatchWidthOrHeight)));
}

Canvas::Canvas() : _sequence(nextCanvasSequence()) {
    ensureRaycaster();
    canvases().push_back(this);
}

Canvas::Canvas(int sortingOrder) : Canvas() {
    SortingOrder = sortingOrder;
}

Canvas::~Canvas() {
    std::erase(canvases(), this);
}

const std::vector<Canvas*>& Canvas::All() {
    return canvases();
}

void Canvas::Awake() {
    if (!GetComponent<RectTransform>()) {
        auto& rect = GetGameObject().AddComponent<RectTransform>();
        // Elements built on this object before it had a rectangle were placed against no parent
        // rectangle, an empty one at the origin. Starting from that (not the default size), a
        // screen canvas keeps them where they were authored when it takes the screen's size.
        if (coversScreen())
            rect._sizeDelta = Vector2::Zero();
    }
    UpdateLayout();
}

float Canvas::ScaleFactor() const {
    // A nested canvas shares the scale of the outermost canvas above it.
    const Canvas* outermost = this;
    for (const Transform* t = GetTransform().Parent(); t; t = t->Parent()) {
        if (const auto* c = t->GetGameObject().GetComponent<Canvas>())
            outermost = c;
    }
    const auto* scaler = outermost->GetComponent<CanvasScaler>();
    return scaler ? scaler->ScaleFactorFor({float(Screen::Width()), float(Screen::Height())})
                  : 1.0f;
}

bool Canvas::IsLayer() const {
    const Transform* parent = GetTransform().Parent();
    return parent == nullptr || OverrideSorting ||
           parent->GetGameObject().GetComponentInParent<Canvas>() == nullptr;
}

bool Canvas::coversScreen() const {
    // A canvas under plain objects (a screen's root) still covers the screen; only one inside
    // another canvas is laid out by its parent element.
    const Transform* parent = GetTransform().Parent();
    return parent == nullptr || parent->GetGameObject().GetComponentInParent<Canvas>() == nullptr;
}

void Canvas::UpdateLayout() {
    if (!coversScreen())
        return;  // nested: laid out by its parent element
    auto* rect = GetComponent<RectTransform>();
    if (!rect)
        return;
    const float scale = ScaleFactor();
    const Vector2 screen{float(Screen::Width()), float(Screen::Height())};
    Transform& t = GetTransform();
    rect->setCanvasSize(screen / scale);  // centres the pivot too, keeping the elements
    t.SetLocalPosition({screen.x * 0.5f, screen.y * 0.5f, 0});
    t.SetLocalScale({scale, scale, 1});
    t.SetLocalEulerAngles(Vector3::Zero());
}

void Canvas::SortedLayers(std::vector<Canvas*>& out) {
    out.clear();
    const World* world = World::Current();
    for (Canvas* c : canvases()) {
        if (c->IsActiveAndEnabled() && (!world || &c->GetWorld() == world) && c->IsLayer()) {
            out.push_back(c);
        }
    }
    // A total order (sequences are unique), so a plain sort: a stable one would allocate.
    std::sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        if (a->SortingOrder != b->SortingOrder)
            return a->SortingOrder < b->SortingOrder;
        return a->Sequence() < b->Sequence();
    });
}

float Canvas::InheritedAlpha(const GameObject& object) {
    float alpha = 1.0f;
    for (const Transform* t = &object.GetTransform(); t; t = t->Parent()) {
        if (const CanvasGroup* group = groupOf(t->GetGameObject())) {
            alpha *= group->Alpha;
            if (group->IgnoreParentGroups)
                break;
        }
    }
    return alpha;
}

bool Canvas::InheritedRaycastable(const GameObject& object) {
    for (const Transform* t = &object.GetTransform(); t; t = t->Parent()) {
        if (const CanvasGroup* group = groupOf(t->GetGameObject())) {
            if (!group->BlocksRaycasts)
                return false;
            if (group->IgnoreParentGroups)
                break;
        }
    }
    return true;
}

bool Canvas::InheritedInteractable(const GameObject& object) {
    for (const Transform* t = &object.GetTransform(); t; t = t->Parent()) {
        if (const CanvasGroup* group = groupOf(t->GetGameObject())) {
            if (!group->Interactable)
                return false;
            if (group->IgnoreParentGroups)
                break;
        }
    }
    return true;
}

namespace {

// Graphics of a layer in drawing order, skipping nested layers (they are their own layer) and
// subtrees whose canvas groups let the pointer through.
void collectRaycastTargets(const GameObject& object, const GameObject& layerRoot, Vector2 screen,
                           std::vector<Graphic*>& hits) {
    if (!object.ActiveInHierarchy())
        return;
    if (&object != &layerRoot) {
        if (const auto* nested = object.GetComponent<Canvas>(); nested && nested->IsLayer())
            return;
    }
    if (const CanvasGroup* group = groupOf(object); group && !group->BlocksRaycasts)
        return;
    for (size_t i = 0; i < object.ComponentCount(); ++i) {
        auto* graphic = dynamic_cast<Graphic*>(&object.ComponentAt(i));
        if (!graphic || !graphic->IsActiveAndEnabled() || !graphic->RaycastTarget)
            continue;
        const RectTransform* rect = graphic->Rect();
        if (rect && rect->ContainsScreenPoint(screen))
            hits.push_back(graphic);
    }
    for (const Transform* child : object.GetTransform().Children()) {
        collectRaycastTargets(child->GetGameObject(), layerRoot, screen, hits);
    }
}

}  // namespace

void Canvas::raycast(Vector2 screen, std::vector<Graphic*>& hits) const {
    const GameObject& root = GetGameObject();
    if (const Transform* parent = root.GetTransform().Parent()) {
        if (!InheritedRaycastable(parent->GetGameObject()))
            return;
    }
    const size_t first = hits.size();
    collectRaycastTargets(root, root, screen, hits);
    std::reverse(hits.begin() + static_cast<std::ptrdiff_t>(first), hits.end());
}

void Canvas::RaycastAll(Vector2 screen, std::vector<Graphic*>& hits) {
    hits.clear();
    static std::vector<Canvas*> layers;  // main thread only; reused so drags do not allocate
    SortedLayers(layers);
    for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
        (*it)->UpdateLayout();
        (*it)->raycast(screen, hits);
    }
}

}  // namespace Engine
