#include "screens/framework/FocusRing.h"

#include "platform/engine/core/objects/World.h"
#include "platform/engine/render/Graphic.h"
#include "platform/engine/render/RectTransform.h"

namespace ZZ {
namespace {

struct Edge {
    const char* Name;
    Engine::Vector2 AnchorMin, AnchorMax, OffsetMin, OffsetMax;
};

// The four bars, each anchored to its edge of the ring's rectangle and `Thickness` across.
constexpr float T = FocusRing::Thickness;
const Edge Edges[] = {
    {"Top", {0, 1}, {1, 1}, {0, -T}, {0, 0}},
    {"Bottom", {0, 0}, {1, 0}, {0, 0}, {0, T}},
    {"Left", {0, 0}, {0, 1}, {0, T}, {T, -T}},
    {"Right", {1, 0}, {1, 1}, {-T, T}, {0, -T}},
};

// The ring's rectangle is the button's, grown by the gap and the bar on every side. Laid out
// again after every move to another button: a child keeps the positions it was given under its
// old parent.
void layOut(Engine::GameObject& ring) {
    const float grow = FocusRing::Gap + FocusRing::Thickness;
    ring.GetComponent<Engine::RectTransform>()->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0},
                                                    {2 * grow, 2 * grow});
    for (size_t i = 0; i < std::size(Edges); ++i) {
        Engine::Transform* child =
            i < ring.GetTransform().ChildCount() ? ring.GetTransform().GetChild(i) : nullptr;
        auto* rect = child ? child->GetGameObject().GetComponent<Engine::RectTransform>() : nullptr;
        if (!rect)
            continue;
        rect->Set(Edges[i].AnchorMin, Edges[i].AnchorMax, {0.5f, 0.5f}, {0, 0}, {0, 0});
        rect->SetOffsetMin(Edges[i].OffsetMin);
        rect->SetOffsetMax(Edges[i].OffsetMax);
    }
}

}  // namespace

FocusRing::FocusRing(Engine::GameObject& home) : _home(&home) {
    Engine::World& world = home.GetWorld();
    Engine::GameObject& ring = world.CreateObject("FocusRing", &home.GetTransform());
    ring.AddComponent<Engine::RectTransform>();
    for (const Edge& edge : Edges) {
        Engine::GameObject& bar = world.CreateObject(edge.Name, &ring.GetTransform());
        bar.AddComponent<Engine::RectTransform>();
        auto& image = bar.AddComponent<Engine::Image>();
        image.SetColor(Color);
        image.RaycastTarget = false;
    }
    layOut(ring);
    ring.SetActive(false);
    _ring = &ring;
}

Engine::GameObject* FocusRing::ring() const {
    return _ring.Get();
}

void FocusRing::ShowOn(Engine::GameObject& item) {
    Engine::GameObject* r = ring();
    if (!r)
        return;
    if (_on.Get() != &item) {
        r->GetTransform().SetParent(&item.GetTransform(), false);
        layOut(*r);
        _on = &item;
    }
    // Drawn after the button's own picture and label.
    r->GetTransform().SetAsLastSibling();
    r->SetActive(true);
}

void FocusRing::Hide() {
    Engine::GameObject* r = ring();
    if (!r)
        return;
    r->SetActive(false);
    // Back home, so the ring does not go away with a button that is destroyed later.
    if (Engine::GameObject* home = _home.Get(); home && _on) {
        r->GetTransform().SetParent(&home->GetTransform(), false);
        layOut(*r);
    }
    _on = {};
}

Engine::GameObject* FocusRing::ShownOn() const {
    const Engine::GameObject* r = ring();
    return r && r->ActiveSelf() ? _on.Get() : nullptr;
}

}  // namespace ZZ
