#pragma once
// The pieces every dialog of the game is made of, laid out on the 1080 x 1920 reference canvas:
// a dimmer over the screens below that also takes their pointer input, the popup body and title
// ribbon, wide labelled buttons and round icon buttons. Each uses the generated picture when the
// resource folder has it and a drawn stand-in otherwise, so a screen works without resources.
#include <map>
#include <memory>
#include <string>

#include "support/ui/AssetManager.h"
#include "support/ui/UiBuild.h"
#include "support/ui/Widgets.h"

namespace PopupBuild {

// Sorting orders above the play screen's canvases: the pause panel, then dialogs opened over it.
inline constexpr int PauseLayer = 70;
inline constexpr int DialogLayer = 100;

inline constexpr Engine::Color White = Engine::Color::White();
inline constexpr Engine::Color Ink = Engine::Color::FromHex(0x1B1F3B);
inline constexpr Engine::Color Gold = Engine::Color::FromHex(0xFFD24A);

// The dialogs share their panels, ribbons and buttons with the pause menu, which keeps them for
// the play screen's life. The asset cache is emptied after every scene load, so a dialog built
// later would decode the large pictures again in the frame it opens: a picture still held
// somewhere is taken from here instead.
inline Engine::SpritePtr SharedSprite(const std::string& name) {
    static std::map<std::string, std::weak_ptr<Engine::Sprite>> live;
    if (auto held = live[name].lock())
        return held;
    Engine::SpritePtr sprite = AssetManager::GetSprite(name);
    live[name] = sprite;
    return sprite;
}

// A picture from the resource folder, or a rounded plate of `fallback` colour.
inline Engine::Image& Plate(Engine::Transform& parent, std::string name,
                            const UiBuild::Layout& layout, const char* picture,
                            Engine::Color fallback, float radius = 48) {
    auto& image = UiBuild::Picture(parent, std::move(name), layout, fallback,
                                   Engine::ImageStyle::Rounded, radius);
    if (auto sprite = picture && *picture ? SharedSprite(picture) : nullptr) {
        image.SetSprite(sprite);
        image.SetColor(White);
        image.Style = Engine::ImageStyle::Simple;
    }
    return image;
}

// Dims everything below and catches the pointer aimed at it.
inline Engine::Image& Dimmer(Engine::Transform& parent, float alpha = 0.6f) {
    auto& image =
        UiBuild::Picture(parent, "Dimmer", UiBuild::Stretched(), Engine::Color(0, 0, 0, alpha));
    image.RaycastTarget = true;
    return image;
}

// The popup body with its title ribbon; returns the body.
inline Engine::GameObject& Body(Engine::Transform& parent, Engine::Vector2 size,
                                const std::string& title, Engine::Text** titleLabel = nullptr) {
    auto& body = Plate(parent, "Body", UiBuild::Centered({0, 0}, size), "UI/popup_panel",
                       Engine::Color::FromHex(0x2A3170), 64);
    body.RaycastTarget = true;  // a tap on the body between buttons does nothing
    auto& ribbon =
        Plate(body.GetTransform(), "Ribbon", UiBuild::Top({0, -30}, {size.x * 0.93f, 200}),
              "UI/ribbon", Engine::Color::FromHex(0xFF6F6F), 32);
    auto& label =
        UiBuild::Label(ribbon.GetTransform(), "Title",
                       {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 12}, {0, -40}}, title, 72, White);
    if (titleLabel)
        *titleLabel = &label;
    return body.GetGameObject();
}

// A wide button with a label the game writes (XButton::SetText reaches it).
inline XButton& WideButton(Engine::Transform& parent, std::string name,
                           const UiBuild::Layout& layout, const char* picture,
                           Engine::Color fallback, const std::string& text, int fontSize = 64) {
    auto& image = Plate(parent, std::move(name), layout, picture, fallback, 56);
    image.RaycastTarget = true;
    auto& label =
        UiBuild::Label(image.GetTransform(), "Label",
                       {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 8}, {0, 0}}, text, fontSize, White);
    auto& button = image.GetGameObject().AddComponent<XButton>();
    button._optImage = &image;
    button._optText = &label;
    button.SetText(text);
    return button;
}

// A round icon button (the picture carries its glyph; the stand-in writes `glyph`).
inline XButton& IconButton(Engine::Transform& parent, std::string name,
                           const UiBuild::Layout& layout, const char* picture,
                           Engine::Color fallback, const char* glyph) {
    auto& image = Plate(parent, std::move(name), layout, picture, fallback, layout.Size.x / 2);
    image.RaycastTarget = true;
    image.PreserveAspect = true;
    if (!image.GetSprite())
        UiBuild::Label(image.GetTransform(), "Glyph", UiBuild::Stretched(), glyph, 60, White);
    auto& button = image.GetGameObject().AddComponent<XButton>();
    button._optImage = &image;
    return button;
}

}  // namespace PopupBuild
