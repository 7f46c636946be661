/*
 * Drives the UI widgets the way a player would, with taps on a canvas, and checks what reaches the
 * engine parts behind them. The fixture builds a world with an event system, a canvas and a ready
 * audio player, and the tests add elements and widgets to it. Pointer events are queued on the
 * input system and delivered by Dispatch, after which handlers, sounds, scales, sprites and texts
 * are compared. A separate helper provides a picture on disk for the widgets that load sprites by
 * path. The timer and the resolution adjuster are checked here too.
 */
#include <SDL_image.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>  // getpid: one scratch folder per test process

#include "common/TempDir.h"
#include "platform/core/Log.h"
#include "platform/core/PreferenceStore.h"
#include "platform/engine/core/input/Input.h"
#include "platform/engine/core/objects/World.h"
#include "platform/engine/render/Canvas.h"
#include "platform/engine/render/Resources.h"
#include "support/core/Constants.h"
#include "support/ui/AssetManager.h"
#include "support/ui/AudioPlayer.h"
#include "support/ui/Timer.h"
#include "support/ui/UIAdjuster.h"
#include "support/ui/Widgets.h"

using namespace Engine;
using testing::ElementsAre;

namespace {

// A canvas with an event system and an audio player whose one-shots the tests count.
class WidgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        // World and input are made current before any object is created.
        world.MakeCurrent();
        input.MakeCurrent();
        // At this window size the canvas has scale 1 and its centre lies at pixel (540, 960),
        // which Tap relies on.
        Screen::SetWindowSize(1080, 1920);
        world.CreateObject("EventSystem").AddComponent<EventSystem>();
        GameObject& root = world.CreateObject("Canvas");
        canvas = &root.AddComponent<Canvas>();
        std::vector<AudioPlayer::AudioClipData> clips = {
            {AudioClip::Silent("click"), Constants::AudioIds::Sound::ButtonClick},
            {AudioClip::Silent("pop"), "sound_pop"}};
        audio = &world.CreateObject("Audio").AddComponent<AudioPlayer>(prefs, clips);
        // The player is silent until Init has read the switches, and the tests that count sounds
        // would see none.
        audio->Init({});
    }
    GameObject& Element(const char* name, Vector2 position, Vector2 size,
                        Transform* parent = nullptr) {
        GameObject& o = world.CreateObject(name, parent ? parent : &canvas->GetTransform());
        // Anchors and pivot sit in the middle, so the position is the offset of the element's
        // centre from its parent's centre.
        o.AddComponent<RectTransform>().Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position,
                                            size);
        // The image is what a pointer can hit; the widgets that are added later receive their
        // events through it.
        o.AddComponent<Image>();
        return o;
    }
    // A tap at a UI position (the canvas is at scale 1, centred).
    void Tap(Vector2 ui) {
        // Shifts from canvas to screen coordinates: the UI position (400, 0) becomes the pixel
        // (940, 960).
        const Vector2 screen = ui + Vector2{540, 960};
        // Press and release are queued together and handled by a single Dispatch.
        input.PointerDown(screen);
        input.PointerUp(screen);
        input.Dispatch(world.Clock().RealTime);
    }
    // Counts one-shot sounds of any clip, not handler calls.
    uint64_t Clicks() const { return audio->SoundSource().OneShotCount(); }

    World world;
    InputSystem input;
    MemoryPreferenceStore prefs;
    Canvas* canvas = nullptr;
    AudioPlayer* audio = nullptr;
};

// A resource folder of its own holding one 24x16 picture, "Buttons/pressed.png".
class PictureFolder {
public:
    // The members are initialised in the order of their declaration, so the scratch folder exists
    // before _root is taken from it, and the old root is read before the body replaces it.
    PictureFolder() : _previous(Resources::Root()), _root(_scratch.Dir()) {
        std::filesystem::create_directories(_root / "Buttons");
        auto picture = Texture::Solid(24, 16, 0x3060C0FFu, "pressed");
        IMG_SavePNG(picture->Surface(), (_root / Path).string().c_str());
        Resources::SetRoot(_root.string());
        // Emptied after the switch, so that no sprite or remembered miss from the old root can
        // answer for the new one.
        AssetManager::ClearAllCachedAssets();
    }
    ~PictureFolder() {
        // Sprites loaded from this folder must not be served to later tests once the old root is
        // back.
        AssetManager::ClearAllCachedAssets();
        Resources::SetRoot(_previous);
    }
    static constexpr const char* Path = "Buttons/pressed.png";

private:
    Testing::TempDir _scratch{"tolvanis-widget"};
    std::string _previous;
    std::filesystem::path _root;
};

TEST_F(WidgetTest, ButtonSoundsOnPressAndCallsEveryHandlerOnClick) {
    GameObject& o = Element("Play", {0, 0}, {300, 120});
    auto& button = o.AddComponent<XButton>();
    std::vector<std::string> calls;
    auto handler = [&](XButton& b) { calls.push_back(b.GetGameObject().Name()); };
    button.AddOnClicked(handler);
    button.AddOnClicked(handler);  // twice: called twice
    Tap({0, 0});
    EXPECT_THAT(calls, ElementsAre("Play", "Play"));
    // One tap makes one sound, however many handlers are attached.
    EXPECT_EQ(Clicks(), 1u);
    EXPECT_EQ(audio->SoundSource().LastOneShotClip()->Name(), "click");

    button.RemoveAllListeners();
    // The sound does not depend on the handlers: this tap calls nobody but still raises the sound
    // count to 2.
    Tap({0, 0});
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_EQ(button.HandlerCount(), 0u);
    // The button is 300 wide and reaches 150 to either side, so x = 400 misses it and the count
    // stays at 2.
    Tap({400, 0});  // beside the button
    EXPECT_EQ(Clicks(), 2u);

    // An identifier set on the button replaces the default click sound.
    button._optAudioId = "sound_pop";
    Tap({0, 0});
    EXPECT_EQ(audio->SoundSource().LastOneShotClip()->Name(), "pop");
}

TEST_F(WidgetTest, RemovingOneHandlerKeepsTheOthers) {
    auto& button = Element("B", {0, 0}, {100, 100}).AddComponent<XButton>();
    int a = 0, b = 0;
    // The token returned by AddOnClicked names this one registration, which is how a single
    // handler can be taken out again.
    auto tokenA = button.AddOnClicked([&](XButton&) { ++a; });
    button.AddOnClicked([&](XButton&) { ++b; });
    button.RemoveOnClicked(tokenA);
    Tap({0, 0});
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
}

TEST_F(WidgetTest, DisabledButtonIsSilentCallsNothingAndLeavesItsLegend) {
    GameObject& o = Element("Replay", {0, 0}, {300, 120});
    auto& button = o.AddComponent<XButton>();
    GameObject& icon = Element("Icon", {0, 0}, {60, 60}, &o.GetTransform());
    auto& legend = icon.AddComponent<XLegend>();
    legend.legend = icon.GetComponent<Image>();
    legend.legend->RaycastTarget = false;  // the button under it takes the pointer
    button.legend = &legend;
    int clicks = 0;
    button.AddOnClicked([&](XButton&) { ++clicks; });

    Tap({0, 0});
    EXPECT_EQ(clicks, 1);
    // After a click the legend stays shrunk until the next press on the button.
    EXPECT_FLOAT_EQ(icon.GetTransform().LocalScale().x, 0.9f);
    // Press and release are sent apart here, because Tap would hide the state in between.
    input.PointerDown({540, 960});
    input.Dispatch(0);
    // The press brings the legend back to full size, and the click that follows on release shrinks
    // it again.
    EXPECT_FLOAT_EQ(icon.GetTransform().LocalScale().x, 1.0f);
    input.PointerUp({540, 960});  // released on the button: a second click
    input.Dispatch(0);
    EXPECT_EQ(clicks, 2);
    EXPECT_FLOAT_EQ(icon.GetTransform().LocalScale().x, 0.9f);

    button.SetEnable(false);
    // Taken just before the tap, so that the clicks made earlier in the test do not count.
    const uint64_t sounds = Clicks();
    Tap({0, 0});
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(Clicks(), sounds);
    // An enabled button would have reset the legend to 1 on the press, and a tap would then have
    // ended at 0.9 again. Together with the unchanged counts this shows the disabled button at
    // rest.
    EXPECT_FLOAT_EQ(icon.GetTransform().LocalScale().x, 0.9f);
}

TEST_F(WidgetTest, ButtonEnableDrivesTheEngineButtonAndTextAndColourReachTheirParts) {
    GameObject& o = Element("Go", {0, 0}, {300, 120});
    auto& engineButton = o.AddComponent<Button>();
    auto& button = o.AddComponent<XButton>();
    GameObject& label = world.CreateObject("Label", &o.GetTransform());
    label.AddComponent<RectTransform>();
    // The widget reaches its parts through these pointers, so they have to be set before the
    // setters are used.
    button._optButton = &engineButton;
    button._optImage = o.GetComponent<Image>();
    button._optText = &label.AddComponent<Text>();
    button.SetEnable(false);
    // Disabling the widget is passed on to the engine button, so the two cannot disagree.
    EXPECT_FALSE(engineButton.Interactable());
    button.SetEnable(true);
    EXPECT_TRUE(engineButton.Interactable());
    button.SetText("PLAY");
    EXPECT_EQ(button._optText->Value(), "PLAY");
    EXPECT_EQ(button.Text(), "PLAY");
    button.SetColor(Color::Red());
    EXPECT_EQ(o.GetComponent<Image>()->GetColor(), Color::Red());
}

TEST_F(WidgetTest, EnablingAButtonLoadsItsPressedSpriteOnlyWhenItHasNone) {
    PictureFolder pictures;
    GameObject& o = Element("Go", {0, 0}, {300, 120});
    auto& engineButton = o.AddComponent<Button>();
    auto& button = o.AddComponent<XButton>();
    button._optButton = &engineButton;
    button.SetEnable(true);  // no path: nothing to load
    EXPECT_EQ(engineButton.PressedSprite, nullptr);

    button._pressStateSpritePath = PictureFolder::Path;
    // The sprite is loaded by the call to SetEnable, whichever value is passed, as long as a path
    // is set and the engine button has no pressed sprite.
    button.SetEnable(false);  // also when disabling
    ASSERT_NE(engineButton.PressedSprite, nullptr);
    // The widget loads through the asset manager, so both sides hold the same cached sprite.
    EXPECT_EQ(engineButton.PressedSprite, AssetManager::GetSprite(PictureFolder::Path));
    EXPECT_EQ(engineButton.PressedSprite->Width, 24);

    // An empty sprite is enough here: a load would replace the pointer, and the pointer is what
    // gets compared.
    auto authored = std::make_shared<Sprite>();
    engineButton.PressedSprite = authored;
    button.SetEnable(true);
    EXPECT_EQ(engineButton.PressedSprite, authored);  // an existing one is kept
}

TEST_F(WidgetTest, ALegendShrinksWhilePressedByItself) {
    GameObject& o = Element("Star", {0, 0}, {100, 100});
    auto& legend = o.AddComponent<XLegend>();
    legend.legend = o.GetComponent<Image>();
    input.PointerDown({540, 960});
    input.Dispatch(0);
    // On its own the legend shrinks with the press and recovers on release. Driven by a button it
    // goes the other way, as the test of the disabled button shows.
    EXPECT_FLOAT_EQ(o.GetTransform().LocalScale().x, 0.9f);
    input.PointerUp({540, 960});
    input.Dispatch(0);
    EXPECT_EQ(o.GetTransform().LocalScale(), Vector3::One());
}

TEST_F(WidgetTest, HoldableButtonReportsPressAndRelease) {
    auto& hold = Element("Hold", {0, 0}, {100, 100}).AddComponent<XHoldableButton>();
    std::vector<bool> states;
    hold.OnHold.Add([&](bool held) { states.push_back(held); });
    Tap({0, 0});
    // One tap yields both reports in order, held and then released.
    EXPECT_THAT(states, ElementsAre(true, false));
    // This button makes no click sound, unlike XButton.
    EXPECT_EQ(Clicks(), 0u);
}

TEST_F(WidgetTest, ToggleFollowsItsEngineToggleWithIconHandlersAndSound) {
    GameObject& o = Element("Sound", {0, 0}, {120, 120});
    auto& toggle = o.AddComponent<Toggle>();
    // Set before the widget exists, so the widget has to pick up the starting state and its icon
    // by itself.
    toggle.SetIsOnWithoutNotify(true);
    auto on = std::make_shared<Sprite>();
    auto off = std::make_shared<Sprite>();
    Image* icon = o.GetComponent<Image>();
    // The widget is given the engine toggle, the image to change, and the sprites for on and off.
    auto& x = o.AddComponent<XToggle>(&toggle, icon, on, off);
    EXPECT_TRUE(x.IsOn());
    EXPECT_EQ(icon->GetSprite(), on);
    std::vector<bool> changes;
    x.AddOnChange([&](bool v) { changes.push_back(v); });

    Tap({0, 0});  // the engine toggle flips and tells the widget
    EXPECT_FALSE(x.IsOn());
    EXPECT_EQ(icon->GetSprite(), off);
    EXPECT_EQ(Clicks(), 1u);

    // The toggle is off after the tap, so this call must neither reach the handlers nor make a
    // sound. The next one is a real change and does both.
    x.SetIsOn(false);  // unchanged: nothing happens
    x.SetIsOn(true);
    EXPECT_TRUE(toggle.IsOn());
    EXPECT_THAT(changes, ElementsAre(false, true));  // once per change
    EXPECT_EQ(Clicks(), 2u);
    x.RemoveAllListeners();
    // The state can still change without handlers; the list of recorded changes just no longer
    // grows.
    x.SetIsOn(false);
    EXPECT_EQ(changes.size(), 2u);
}

TEST_F(WidgetTest, ToggleWithoutItsEngineToggleReportsAndStaysInert) {
    // The capture starts first because the error is logged while the widget is being created.
    LogCapture log;
    GameObject& o = Element("Broken", {0, 0}, {120, 120});
    auto& x = o.AddComponent<XToggle>(nullptr, nullptr, nullptr, nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "has no toggle"));
    EXPECT_FALSE(x.IsOn());
    int changes = 0;
    x.AddOnChange([&](bool) { ++changes; });
    // Without an engine toggle there is no state to change, so the request is dropped: no handler
    // is called and no sound is played.
    x.SetIsOn(true);
    EXPECT_FALSE(x.IsOn());
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(Clicks(), 0u);
}

TEST_F(WidgetTest, LabelsShowTheTextOfTheirKey) {
    GameObject& o = Element("Title", {0, 0}, {600, 100});
    auto& text = o.AddComponent<Text>("authored");
    auto& label = o.AddComponent<XLabel>(&text, "restart_title");
    // The label replaces the authored text as soon as it is created.
    EXPECT_EQ(text.Value(), "NOTICE");
    auto& lower = Element("No", {0, 0}, {600, 100}).AddComponent<Text>();
    // Passing true as the last argument leaves the looked-up text in capitals.
    lower.GetGameObject().AddComponent<XLabel>(&lower, "not_now_button", true);
    EXPECT_EQ(lower.Value(), "NOT NOW");

    LogCapture log;
    // A failed lookup returns false, logs one error and leaves the text that was shown before.
    EXPECT_FALSE(label.SetValue("Restart_Title"));  // keys are case-sensitive
    EXPECT_EQ(text.Value(), "NOTICE");
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
}

TEST_F(WidgetTest, ALabelWithAnUnknownKeyFailsAtCreationAndKeepsItsText) {
    LogCapture log;
    GameObject& o = Element("Odd", {0, 0}, {600, 100});
    auto& text = o.AddComponent<Text>("authored");
    // Creation still completes with an unknown key. The problem shows in the log, and the authored
    // text stays visible.
    o.AddComponent<XLabel>(&text, "no_such_key");
    EXPECT_EQ(text.Value(), "authored");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no_such_key"));
    // The key is valid this time; it is the text component that is missing, which has its own
    // message.
    o.AddComponent<XLabel>(nullptr, "yes_button");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no text component"));
}

TEST_F(WidgetTest, TextAndPictureWidgetsWriteThroughToTheirParts) {
    GameObject& o = Element("Score", {0, 0}, {600, 100});
    auto& text = o.AddComponent<Text>();
    auto& x = o.AddComponent<XText>(&text);
    x.SetValue("1234");
    EXPECT_EQ(text.Value(), "1234");
    x.SetColor(Color::Green());
    EXPECT_EQ(text.GetColor(), Color::Green());

    Image* image = o.GetComponent<Image>();
    image->SetColor(Color{0.2f, 0.4f, 0.6f, 1});
    auto& picture = o.AddComponent<UI::XImage>(image);
    // Only the fourth component changes, from 1 to 0.25; red, green and blue keep the values set
    // above.
    picture.SetAlpha(0.25f);
    EXPECT_EQ(image->GetColor(), (Color{0.2f, 0.4f, 0.6f, 0.25f}));
    picture.SetSpritePath("Nowhere/none.png");  // a missing picture shows nothing
    EXPECT_EQ(image->GetSprite(), nullptr);
}

TEST_F(WidgetTest, PicturesShowTheirAuthoredPathWhenFirstEnabled) {
    PictureFolder pictures;
    const SpritePtr expected = AssetManager::GetSprite(PictureFolder::Path);
    // Without this check a failed load would make the comparisons below pass with null on both
    // sides.
    ASSERT_NE(expected, nullptr);

    GameObject& panel = Element("Panel", {0, 0}, {500, 500});
    // Switched off before the widgets are added beneath it. Otherwise they would be enabled on
    // creation and the state before their first enabling could not be seen.
    panel.SetActive(false);
    GameObject& badge = Element("Badge", {0, 0}, {10, 10}, &panel.GetTransform());
    Image* image = badge.GetComponent<Image>();
    auto& picture = badge.AddComponent<UI::XImage>(image, PictureFolder::Path);
    auto& world3d = world.CreateObject("Glow", &panel.GetTransform());
    auto& renderer = world3d.AddComponent<SpriteRenderer>();
    auto& glow = world3d.AddComponent<XSpriteRenderer>(&renderer, PictureFolder::Path);
    EXPECT_EQ(image->GetSprite(), nullptr);  // not enabled yet
    EXPECT_EQ(renderer.GetSprite(), nullptr);

    // Activating the parent enables both children, and that is when they load the sprite for their
    // path.
    panel.SetActive(true);
    EXPECT_EQ(image->GetSprite(), expected);
    EXPECT_EQ(renderer.GetSprite(), expected);
    picture.SetNativeSize();
    // The element began at 10 by 10 and takes the size of the picture, 24 by 16.
    EXPECT_EQ(badge.GetComponent<RectTransform>()->SizeDelta(), Vector2(24, 16));

    renderer.SetColor(Color{0.1f, 0.2f, 0.3f, 1});
    glow.SetAlpha(0.5f);
    EXPECT_EQ(renderer.GetColor(), (Color{0.1f, 0.2f, 0.3f, 0.5f}));
    EXPECT_FLOAT_EQ(glow.Alpha(), 0.5f);
    glow.SetSpritePath("Nowhere/none");
    EXPECT_EQ(renderer.GetSprite(), nullptr);
    // The path is kept as it was set, even though no sprite was found for it.
    EXPECT_EQ(glow.SpritePath(), "Nowhere/none");
}

TEST_F(WidgetTest, InputUsesTheFieldsOwnPlaceholderByDefault) {
    GameObject& o = Element("Name", {0, 0}, {600, 100});
    auto& field = o.AddComponent<InputField>();
    GameObject& hint = world.CreateObject("Hint", &o.GetTransform());
    hint.AddComponent<RectTransform>();
    // Set before XInput is created. The widget is not given a placeholder of its own, so it works
    // with the one of the field.
    field.Placeholder = &hint.AddComponent<Text>("Your name");
    o.AddComponent<XInput>(&field);
    Tap({0, 0});
    ASSERT_TRUE(field.IsFocused());
    // The hint is blanked while the field has the focus, and Deselect puts the original text back.
    EXPECT_EQ(field.Placeholder->Value(), "");
    field.Deselect();
    EXPECT_EQ(field.Placeholder->Value(), "Your name");
}

TEST_F(WidgetTest, InputClearsThePlaceholderWhileFocused) {
    GameObject& o = Element("Name", {0, 0}, {600, 100});
    auto& field = o.AddComponent<InputField>();
    GameObject& hint = world.CreateObject("Hint", &o.GetTransform());
    hint.AddComponent<RectTransform>();
    auto& placeholder = hint.AddComponent<Text>("Your name");
    auto& x = o.AddComponent<XInput>(&field);
    // Here the placeholder is handed to the widget, and the field has none.
    x.Placeholder = &placeholder;
    int selected = 0, deselected = 0;
    x.onSelect = [&] { ++selected; };
    x.onDeselect = [&] { ++deselected; };

    Tap({0, 0});
    EXPECT_TRUE(field.IsFocused());
    EXPECT_EQ(placeholder.Value(), "");
    EXPECT_EQ(selected, 1);
    // Pixel (10, 10) is (-530, -950) on the canvas, far outside the 600 by 100 field, so the press
    // takes the focus away.
    input.PointerDown({10, 10});  // elsewhere
    input.Dispatch(0);
    world.Step(1.0 / 60);
    EXPECT_FALSE(field.IsFocused());
    EXPECT_EQ(placeholder.Value(), "Your name");
    EXPECT_EQ(deselected, 1);
}

TEST(Timer, CountsOnlyOnceStartedAndTruncatesMilliseconds) {
    Util::Timer timer;
    // Time taken before Start is ignored, so these 5 seconds leave the timer at 0.
    timer.TakeTime(5);
    EXPECT_EQ(timer.Seconds(), 0);
    // The argument is the starting time: 1.0 + 0.2345 = 1.2345 seconds, or 1234.5 milliseconds,
    // which is cut to 1234.
    timer.Start(1.0f);
    timer.TakeTime(0.2345f);
    EXPECT_NEAR(timer.Seconds(), 1.2345f, 1e-6f);
    EXPECT_EQ(timer.TimeInMilliSeconds(), 1234);
    Util::Timer late;
    // About 59999.9 milliseconds; rounding would give 60000, a full minute too early.
    late.Start(59.9999f);
    EXPECT_EQ(late.TimeInMilliSeconds(), 59999);
}

TEST_F(WidgetTest, AdjusterAppliesOnlyTheEntriesOfTheCurrentResolution) {
    GameObject& o = Element("Banner", {0, 0}, {100, 100});
    auto* rect = o.GetComponent<RectTransform>();
    GameObject& board = world.CreateObject("Board");
    // The resolution type is static and has to be set before the adjuster is created, because the
    // entries are applied at creation.
    UIAdjuster::currentResolutionType = ResolutionType::iPad;
    // An entry names a rectangle, a 3D target, a resolution, a property and a value. The iPhoneX
    // entry is skipped under iPad, and the last entry has no target at all, which must do no harm.
    std::vector<AdjustData> entries = {
        {rect, nullptr, ResolutionType::iPad, AdjustableType::SizeDelta, {300, 50, 0}},
        {rect, nullptr, ResolutionType::iPhoneX, AdjustableType::AnchorPosition, {0, 999, 0}},
        {rect, nullptr, ResolutionType::iPad, AdjustableType::AnchorPosition, {10, 20, 0}},
        {nullptr,
         &board.GetTransform(),
         ResolutionType::iPad,
         AdjustableType::LocalScale,
         {0.8f, 0.8f, 1}},
        {nullptr, nullptr, ResolutionType::iPad, AdjustableType::SizeDelta, {1, 1, 0}},
    };
    world.CreateObject("Adjuster").AddComponent<UIAdjuster>(entries);
    EXPECT_EQ(rect->SizeDelta(), Vector2(300, 50));
    EXPECT_EQ(rect->AnchoredPosition(), Vector2(10, 20));
    EXPECT_EQ(board.GetTransform().LocalScale(), Vector3(0.8f, 0.8f, 1));
    // Static state outlives the test, so the type does not stay at iPad.
    UIAdjuster::currentResolutionType = ResolutionType::iPhone;

    UIAdjuster::Apply(
        {rect, nullptr, ResolutionType::iPhone, AdjustableType::LocalOffsetMin, {-50, -50, 0}});
    EXPECT_EQ(rect->OffsetMin(), Vector2(-50, -50));
}

TEST_F(WidgetTest, EachAdjustmentTypeSetsItsOwnProperty) {
    using Check = std::function<bool(RectTransform&, Transform&)>;
    // The three values differ in size and one is negative, so swapped axes or a lost sign would
    // show.
    const Vector3 data{12, -8, 3};
    // The two-dimensional properties take x and y and drop the third value.
    const Vector2 xy{12, -8};
    const std::vector<std::pair<AdjustableType, Check>> cases = {
        // Only a scale reaches the 3D target as well.
        {AdjustableType::LocalScale,
         [&](RectTransform& r, Transform& t) {
             return r.GetTransform().LocalScale() == data && t.LocalScale() == data;
         }},
        {AdjustableType::LocalPosition,
         [&](RectTransform& r, Transform& t) {
             // The 3D target has to stay at the origin: a position goes to the rectangle alone.
             return r.GetTransform().LocalPosition() == data && t.LocalPosition() == Vector3{};
         }},
        {AdjustableType::AnchorPosition,
         [&](RectTransform& r, Transform&) { return r.AnchoredPosition() == xy; }},
        {AdjustableType::LocalOffsetMin,
         [&](RectTransform& r, Transform&) { return r.OffsetMin() == xy; }},
        {AdjustableType::LocalOffsetMax,
         [&](RectTransform& r, Transform&) { return r.OffsetMax() == xy; }},
        {AdjustableType::SizeDelta,
         [&](RectTransform& r, Transform&) { return r.SizeDelta() == xy; }},
    };
    for (const auto& [type, check] : cases) {
        // Each case gets fresh targets, so that an earlier adjustment cannot satisfy a later
        // check.
        auto* rect = Element("Target", {0, 0}, {100, 100}).GetComponent<RectTransform>();
        Transform& target3D = world.CreateObject("Target3D").GetTransform();
        UIAdjuster::Apply({rect, &target3D, ResolutionType::iPhone, type, data});
        // The type is printed as a number to tell which case failed.
        EXPECT_TRUE(check(*rect, target3D)) << int(type);
    }
}

}  // namespace
