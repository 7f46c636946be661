/*
 * Builds a small scene in code: an event system, a camera, and a canvas holding a title, a button
 * and a badge. BuildFallbackShowcase creates the objects and gives the button's component a
 * reference to the label it rewrites on each click. The badge needs no caller: its Start launches
 * a looping tween on the scale and a routine on the colour, which do not touch each other's
 * values.
 */
#include "app/FallbackShowcase.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/engine/core/Input.h"
#include "platform/engine/core/Tween.h"
#include "platform/engine/core/World.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Canvas.h"
#include "platform/engine/render/Graphic.h"

namespace App {

namespace {

using namespace Engine;

constexpr Color kBackground = Color::FromHex(0x1B1F3B);
constexpr Color kButton = Color::FromHex(0x3D8BFD);
constexpr Color kButtonClicked = Color::FromHex(0x2FBF71);

// Counts clicks: recolours the button and rewrites its label.
class CountingButton : public Component, public IPointerClickHandler {
public:
    explicit CountingButton(Text& label) : _label(label) {}
    void OnPointerClick(PointerEventData&) override {
        ++_clicks;
        _label.SetValue("Clicked " + std::to_string(_clicks));
        if (auto* image = GetComponent<Image>())
            image->SetColor(kButtonClicked);
        // Ends a pop left over from the last click and goes back to full size, so that quick
        // clicks neither stack tweens nor start from a half-grown button.
        Tweens::Kill(&GetTransform());
        GetTransform().SetLocalScale(Vector3::One());
        // Two yoyo loops: 0.08 s up to 1.08 and 0.08 s back to 1.
        Tweens::Scale(GetTransform(), 1.08f, 0.08f).SetLoops(2, LoopType::Yoyo);
        Log::Info("Showcase button clicked (" + std::to_string(_clicks) + ")");
    }

private:
    Text& _label;
    int _clicks = 0;
};

// Blinks the badge once a second on a routine, while a tween keeps it breathing.
class Badge : public Component {
protected:
    void Start() override {
        Tweens::Scale(GetTransform(), 1.1f, 0.8f)
            .SetEase(Ease::InOutSine)
            .SetLoops(-1, LoopType::Yoyo);
        StartRoutine(blink());
    }

private:
    Routine blink() {
        for (;;) {
            co_await WaitForSeconds{1.0f};
            // White turns amber and any other colour turns white, so the two alternate whatever
            // colour the image began with.
            if (auto* image = GetComponent<Image>())
                image->SetColor(image->GetColor() == Color::White() ? Color::FromHex(0xFFC83D)
                                                                    : Color::White());
        }
    }
};

// The anchors sit at the parent's {0, 0} corner and the pivot in the middle, so centre is measured
// from that corner to the middle of the element.
RectTransform& element(World& world, const char* name, Transform& parent, Vector2 centre,
                       Vector2 size) {
    GameObject& o = world.CreateObject(name, &parent);
    auto& rect = o.AddComponent<RectTransform>();
    rect.Set({0, 0}, {0, 0}, {0.5f, 0.5f}, centre, size);
    return rect;
}

}  // namespace

void BuildFallbackShowcase(World& world) {
    world.CreateObject("EventSystem").AddComponent<EventSystem>();
    world.CreateObject("Main Camera").AddComponent<Camera>().BackgroundColor = kBackground;

    GameObject& canvasObject = world.CreateObject("Canvas");
    canvasObject.AddComponent<Canvas>();
    canvasObject.AddComponent<CanvasScaler>();
    Transform& root = canvasObject.GetTransform();

    auto& title = element(world, "Title", root, {540, 1500}, {1000, 160});
    title.GetGameObject().AddComponent<Text>("Tolvanis", 120, true);

    auto& button = element(world, "Button", root, FallbackButtonCentre, FallbackButtonSize);
    auto& image = button.GetGameObject().AddComponent<Image>();
    image.Style = ImageStyle::Rounded;
    image.SetColor(kButton);
    // Half of the button's 600x180 is {300, 90}, which centres the label; these numbers have to
    // follow when FallbackButtonSize changes.
    auto& labelRect = element(world, "Label", button.GetTransform(), {300, 90}, {560, 150});
    auto& label = labelRect.GetGameObject().AddComponent<Text>("Press me", 64, true);
    // The label lies over the button, so it must let the pointer through to the image below.
    label.RaycastTarget = false;
    button.GetGameObject().AddComponent<CountingButton>(label);

    auto& badge = element(world, "Badge", root, {540, 600}, {160, 160});
    auto& badgeImage = badge.GetGameObject().AddComponent<Image>();
    badgeImage.Style = ImageStyle::Shaded;
    badge.GetGameObject().AddComponent<Badge>();
}

}  // namespace App
