/*
 * Builds an interactive sample scene that mixes world objects with a canvas. Register stores a
 * builder for the scene; when it runs, Build makes sure of an audio player and an event system,
 * then creates the world part and the canvas part. The particle burst made in the world part is
 * passed on to the panel, where the button's click handler plays it. Handlers and routines keep
 * references to scene components after the build functions have returned, so those components must
 * live as long as their users do.
 */
#include "app/Showcase.h"

#include <array>
#include <string>

#include "platform/core/Log.h"
#include "platform/engine/core/animation/Tween.h"
#include "platform/engine/core/input/Input.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Canvas.h"
#include "platform/engine/render/Graphic.h"
#include "platform/engine/render/ParticleSystem.h"
#include "platform/engine/render/Selectable.h"
#include "platform/engine/render/SpriteRenderer.h"
#include "support/core/Constants.h"
#include "support/core/TextUtils.h"
#include "support/ui/AssetManager.h"
#include "support/ui/AudioPlayer.h"
#include "support/ui/UiBuild.h"
#include "support/ui/Widgets.h"

using namespace Engine;

namespace Showcase {
namespace {

constexpr float Reference = float(Screen::ReferenceHeight);
// The world camera shows 19.2 units of height: one unit is 100 reference pixels.
constexpr float OrthographicSize = Reference / 200.0f;

constexpr std::array<uint32_t, 6> CellColors = {0xE8505B, 0xF5A623, 0xF8E16C,
                                                0x3FC380, 0x3DA5D9, 0x9B5DE5};

// Raycasts are off, so a label does not take a click meant for something beneath it.
Text& label(const char* name, Transform& parent, Rect rect, std::string value, int size, bool bold,
            Color color) {
    GameObject& o = UiBuild::Element(parent, name, UiBuild::FromCorner(rect));
    auto& text = o.AddComponent<Text>(std::move(value), size, bold);
    text.SetColor(color);
    text.RaycastTarget = false;
    return text;
}

Image& roundedPanel(const char* name, Transform& parent, Rect rect, Color color, float radius) {
    auto& image = UiBuild::Element(parent, name, UiBuild::FromCorner(rect)).AddComponent<Image>();
    image.Style = ImageStyle::Rounded;
    image.CornerRadius = radius;
    image.SetColor(color);
    return image;
}

// Counts the seconds the scene has been open, as a routine that waits and resumes.
class UptimeLabel : public Component {
public:
    explicit UptimeLabel(Text& text) : _text(text) {}

protected:
    void Start() override { StartRoutine(count()); }

private:
    Routine count() {
        for (int seconds = 0;; ++seconds) {
            // Written before the wait, so the label starts at 0 s. The number counts finished
            // waits and is not read from a clock.
            _text.SetValue("Open for " + std::to_string(seconds) + " s");
            co_await WaitForSeconds{1.0f};
        }
    }
    Text& _text;
};

// Sets burst for the caller. y turns a canvas height, counted from the bottom, into world units
// around the middle of the view: with a reference height of 1920, a row at 1160 gives (1160 - 960)
// / 100 = 2.0.
void buildWorld(World& world, ParticleSystem*& burst) {
    GameObject& cameraObject = world.CreateObject("Main Camera");
    cameraObject.GetTransform().SetLocalPosition({0, 0, -10});
    auto& camera = cameraObject.AddComponent<Camera>();
    camera.OrthographicSize = OrthographicSize;
    camera.BackgroundColor = BackgroundColor;

    // A row of board cells in the palette; the middle ones wiggle like a line about to clear.
    const float y = (CellRowY - Reference / 2) / 100.0f;
    for (size_t i = 0; i < CellColors.size(); ++i) {
        GameObject& cell = world.CreateObject("Cell " + std::to_string(i));
        // Centres the row on x = 0: cell 0 lands at -3.25 and cell 5 at 3.25. The 2.5 fits six
        // cells and has to change with the size of CellColors; the 1.3 step leaves a gap of 0.1
        // between cells 1.2 wide.
        cell.GetTransform().SetLocalPosition({(float(i) - 2.5f) * 1.3f, y, 0});
        cell.AddComponent<MeshRenderer>(MeshShape::ShadedSquare, Vector2{1.2f, 1.2f},
                                        Color::FromHex(CellColors[i]));
        if (i == 2 || i == 3) {
            // One cycle lasts 0.4 s. The middle swing covers 8 degrees against 4 for the others
            // and so gets twice the time, and the cycle ends at 0, where the next one begins
            // without a jump. The link ties the endless loop to the life of the cell.
            Tweens::NewSequence()
                .Append(Tweens::LocalRotate(cell.GetTransform(), {0, 0, 4}, 0.1f))
                .Append(Tweens::LocalRotate(cell.GetTransform(), {0, 0, -4}, 0.2f))
                .Append(Tweens::LocalRotate(cell.GetTransform(), {0, 0, 0}, 0.1f))
                .SetLoops(-1)
                .SetLink(cell);
        }
    }

    GameObject& effect = world.CreateObject("Burst");
    effect.GetTransform().SetLocalPosition({0, y, -1});
    ParticleSettings settings;
    settings.BurstCount = 18;
    settings.StartSize = 0.3f;
    burst = &effect.AddComponent<ParticleSystem>(settings, Constants::SortingOrder::GameplayEffect);
}

void buildHeader(Transform& canvas) {
    label("Title", canvas, TitleRect, "TOLVANIS", 132, true, Color::White());
    label("Subtitle", canvas, {40, 1590, 1000, 70}, "engine showcase", 44, false,
          Color::FromHex(0x9AA3D9));
}

void buildPanel(Transform& canvas, ParticleSystem* burst) {
    Image& panel = roundedPanel("Panel", canvas, PanelRect, PanelColor, 48);
    panel.RaycastTarget = false;
    // Everything below hangs on the canvas and not on the panel, so its rects are canvas
    // coordinates, just like PanelRect.
    Transform& p = canvas;

    // Labels from the text table.
    Text& notice = label("Notice", p, NoticeRect, "", 64, true, Color::White());
    notice.GetGameObject().AddComponent<XLabel>(&notice, Constants::TextKeys::Restart::Title);
    Text& message =
        label("Message", p, {140, 1040, 800, 110}, "", 42, false, Color::FromHex(0xD5DAF5));
    message.GetGameObject().AddComponent<XLabel>(&message, Constants::TextKeys::Restart::Message);

    // The button: a rounded plate with its label, the click sound on press, a burst on click.
    GameObject& buttonObject = UiBuild::Element(p, "Play Button", UiBuild::FromCorner(ButtonRect));
    auto& plate = buttonObject.AddComponent<Image>();
    plate.Style = ImageStyle::Rounded;
    plate.CornerRadius = 40;
    plate.SetColor(ButtonColor);
    auto& button = buttonObject.AddComponent<Button>();
    auto& xbutton = buttonObject.AddComponent<XButton>();
    xbutton._optButton = &button;
    xbutton._optImage = &plate;
    GameObject& caption =
        UiBuild::Element(buttonObject.GetTransform(), "Caption", UiBuild::Stretched());
    auto& captionText = caption.AddComponent<Text>("", 60, true);
    captionText.SetColor(Color::FromHex(0x2B1B05));
    captionText.RaycastTarget = false;
    xbutton._optText = &captionText;
    xbutton.SetText(TextUtils::GetTextByKey(Constants::TextKeys::Yes));

    Text& counter = label("Counter", p, {140, 790, 800, 70}, "Tap the button", 40, false,
                          Color::FromHex(0x9AA3D9));
    // Shared, because the handler outlives this call and copies of it must raise the same count.
    auto clicks = std::make_shared<int>(0);
    xbutton.AddOnClicked([&counter, clicks, burst](XButton&) {
        ++*clicks;
        counter.SetValue(std::to_string(*clicks) + (*clicks == 1 ? " tap" : " taps"));
        if (burst) {
            // The count has already gone up, so the first click takes colour 1 and the sixth wraps
            // round to colour 0. The colour is set before Play so that it applies to this burst.
            burst->SetStartColor(Color::FromHex(CellColors[size_t(*clicks) % CellColors.size()]));
            burst->Play();
        }
    });

    // The sound switch: an icon toggle and its label.
    GameObject& toggleObject =
        UiBuild::Element(p, "Sound Toggle", UiBuild::FromCorner({330, 600, 140, 140}));
    auto& icon = toggleObject.AddComponent<Image>();
    icon.PreserveAspect = true;
    auto& toggle = toggleObject.AddComponent<Toggle>();
    AudioPlayer* audio = AudioPlayer::Instance();
    // Shows the player's present state, or on without a player. No change is announced, because
    // the user has not switched anything.
    toggle.SetIsOnWithoutNotify(audio ? audio->IsEnableSound() : true);
    auto on = AssetManager::GetSprite("UI/btn_sound_on");
    auto off = AssetManager::GetSprite("UI/btn_sound_off");
    if (!on || !off) {
        icon.Style = ImageStyle::Rounded;  // no pictures: a plain switch still shows its state
        icon.SetColor(Color::FromHex(0x3FC380));
    }
    auto& xtoggle = toggleObject.AddComponent<XToggle>(&toggle, &icon, on, off);
    Text& state = label("Sound State", p, {500, 635, 300, 70}, "", 44, true, Color::White());
    // Serves both the first display and each later change. It is kept by the change handler, so it
    // refers to scene components and holds its own copy of on.
    auto show = [&state, &icon, on](bool isOn) {
        state.SetValue(isOn ? "Sound on" : "Sound off");
        if (!on)
            icon.SetColor(Color::FromHex(isOn ? 0x3FC380 : 0x6B6F8E));
    };
    show(toggle.IsOn());
    xtoggle.AddOnChange([show](bool isOn) {
        // The player is looked up on each change instead of being captured, since there may be
        // none; the label follows the switch either way.
        if (AudioPlayer* player = AudioPlayer::Instance())
            player->SetIsEnableSound(isOn);
        show(isOn);
    });
}

void buildFooter(Transform& canvas) {
    // A compliment picture from the resource folder, breathing with a looping tween.
    GameObject& picture =
        UiBuild::Element(canvas, "Compliment", UiBuild::FromCorner({240, 250, 600, 200}));
    auto& image = picture.AddComponent<Image>();
    image.PreserveAspect = true;
    image.RaycastTarget = false;
    auto& ximage = picture.AddComponent<UI::XImage>(&image, "Texts/great");
    (void)ximage;
    // Without the picture the object is switched off but not removed, so the tween below still has
    // a target.
    if (!AssetManager::GetSprite("Texts/great"))
        picture.SetActive(false);
    // One breath takes 1.6 s, 0.8 s each way; the link ends the endless loop together with the
    // picture.
    Tweens::Scale(picture.GetTransform(), 1.08f, 0.8f)
        .SetEase(Ease::InOutSine)
        .SetLoops(-1, LoopType::Yoyo)
        .SetLink(picture);

    Text& uptime =
        label("Uptime", canvas, {240, 90, 600, 60}, "", 36, false, Color::FromHex(0x6B739F));
    uptime.GetGameObject().AddComponent<UptimeLabel>(uptime);
}

}  // namespace

void Build(World& world, PreferenceStore& preferences) {
    // Made only when there is none, so building the scene while a player exists does not add a
    // second one.
    if (!AudioPlayer::Instance()) {
        auto& audio = world.CreateObject("Audio Player")
                          .AddComponent<AudioPlayer>(preferences, AudioPlayer::LoadClipTable());
        audio.Init({Constants::AudioIds::Sound::BlockPlaced});
    }
    if (!EventSystem::Current())
        world.CreateObject("EventSystem").AddComponent<EventSystem>();

    // Filled by buildWorld, which has to run before buildPanel: the click handler copies the
    // pointer, and with a null one the clicks would count without a burst.
    ParticleSystem* burst = nullptr;
    buildWorld(world, burst);

    GameObject& canvasObject = world.CreateObject("Canvas");
    canvasObject.AddComponent<CanvasScaler>();
    canvasObject.AddComponent<Canvas>(0);
    Transform& canvas = canvasObject.GetTransform();
    buildHeader(canvas);
    buildPanel(canvas, burst);
    buildFooter(canvas);
}

void Register(World& world, PreferenceStore& preferences) {
    // The store is captured by reference and must outlive the registration; the world to fill is
    // the one handed to the builder.
    world.RegisterScene(SceneName, [&preferences](World& w) { Build(w, preferences); });
}

}  // namespace Showcase
