#pragma once
// The builders every screen laid out in code uses, on the 1080 x 1920 reference canvas: a
// rectangle element, an image, a label. Positions are canvas units relative to the anchors.
#include <string>

#include "platform/engine/core/objects/World.h"
#include "platform/engine/render/Graphic.h"
#include "platform/engine/render/RectTransform.h"

namespace UiBuild {

struct Layout {
    Engine::Vector2 AnchorMin{0.5f, 0.5f};
    Engine::Vector2 AnchorMax{0.5f, 0.5f};
    Engine::Vector2 Pivot{0.5f, 0.5f};
    Engine::Vector2 Position{0, 0};
    Engine::Vector2 Size{100, 100};
};

inline Layout Centered(Engine::Vector2 position, Engine::Vector2 size) {
    return {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size};
}
inline Layout Stretched() {
    return {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}};
}
// Anchored to the top edge's middle (position measured down from it with negative y).
inline Layout Top(Engine::Vector2 position, Engine::Vector2 size) {
    return {{0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, position, size};
}

// Placed by its bottom-left corner, measured from the parent's bottom-left corner.
inline Layout FromCorner(Engine::Rect rect) {
    return {{0, 0}, {0, 0}, {0, 0}, rect.Position(), rect.Size()};
}

inline Engine::GameObject& Element(Engine::Transform& parent, std::string name,
                                   const Layout& layout) {
    Engine::GameObject& object =
        parent.GetGameObject().GetWorld().CreateObject(std::move(name), &parent);
    auto& rect = object.AddComponent<Engine::RectTransform>();
    rect.Set(layout.AnchorMin, layout.AnchorMax, layout.Pivot, layout.Position, layout.Size);
    return object;
}

inline Engine::Image& Picture(Engine::Transform& parent, std::string name, const Layout& layout,
                              Engine::Color color,
                              Engine::ImageStyle style = Engine::ImageStyle::Simple,
                              float cornerRadius = 24.0f) {
    auto& image = Element(parent, std::move(name), layout).AddComponent<Engine::Image>();
    image.SetColor(color);
    image.Style = style;
    image.CornerRadius = cornerRadius;
    image.RaycastTarget = false;
    return image;
}

inline Engine::Text& Label(Engine::Transform& parent, std::string name, const Layout& layout,
                           std::string value, int fontSize, Engine::Color color, bool bold = true) {
    auto& text = Element(parent, std::move(name), layout)
                     .AddComponent<Engine::Text>(std::move(value), fontSize, bold);
    text.SetColor(color);
    text.RaycastTarget = false;
    // A panel's text never runs past its edges, whatever the window size or the text.
    text.ShrinkToFit = true;
    return text;
}

}  // namespace UiBuild
