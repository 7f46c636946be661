/*
 * Builds the settings dialog and turns each press on it into a change of sound, picture or window
 * state. Register lays out the widgets and leaves pointers to them in the screen; OnActive writes
 * the captions, OnShown attaches the handlers and OnHidden takes them off again. The screen keeps
 * no switch state of its own: refresh reads it back from the audio player, the preferences and the
 * window, so the captions follow what really holds after a press.
 */
#include "screens/popups/SettingsScreen.h"

#include "platform/engine/core/device/Application.h"
#include "platform/storage/FilePreferenceStore.h"
#include "screens/framework/KeyFocus.h"
#include "screens/framework/SceneManager.h"
#include "screens/framework/ScreenBuilder.h"
#include "screens/popups/PopupBuild.h"
#include "support/core/PreferenceKeys.h"
#include "support/ui/AudioPlayer.h"

namespace Scenes::Popups {
namespace {

const char* onOff(bool on) {
    return on ? "On" : "Off";
}

// Any number other than 1 reads as Standard, so an unexpected stored value still gets a caption. A
// third palette needs a name here as well as a larger PaletteCount.
const char* paletteName(int palette) {
    return palette == 1 ? "Colour-safe" : "Standard";
}

}  // namespace

// Hands out a reference to one slot shared by the whole program, so assigning to the result sets
// what onPalette calls. The slot may be empty; a callback that captures an object must be cleared
// before that object goes.
std::function<void(int)>& SettingsScreen::PaletteApplier() {
    static std::function<void(int)> applier;
    return applier;
}

const char* SettingsScreen::KeysHelp() {
    return "1 2 3 or Tab: pick a block   Arrows or WASD: move\n"
           "Enter or Space: drop   Esc: put back or pause\n"
           "Menus: Tab or arrows choose, Enter or Space press\n"
           "C: palette   F11 or Alt+Enter: full screen";
}

void SettingsScreen::OnActive(ZZ::DataPtr data) {
    (void)data;
    // Register builds the switch buttons with empty text, so this call gives them their first
    // captions.
    refresh();
    if (Focus)
        Focus->Open();
}

void SettingsScreen::refresh() {
    // The player may be null; music and sound then both read Off.
    const AudioPlayer* audio = AudioPlayer::Instance();
    const auto& prefs = Engine::Storage::Preferences();
    if (MusicBtn)
        MusicBtn->SetText(std::string("Music: ") + onOff(audio && audio->IsEnableMusic()));
    if (SoundBtn)
        SoundBtn->SetText(std::string("Sound: ") + onOff(audio && audio->IsEnableSound()));
    if (PaletteBtn)
        PaletteBtn->SetText(std::string("Palette: ") +
                            paletteName(Prefs::Get(prefs, Prefs::BlockPalette)));
    if (MotionBtn)
        MotionBtn->SetText(std::string("Reduced motion: ") +
                           onOff(Prefs::GetBool(prefs, Prefs::ReducedMotion)));
    if (FullScreenBtn)
        FullScreenBtn->SetText(std::string("Full screen: ") +
                               onOff(Engine::Application::IsFullScreen()));
}

void SettingsScreen::OnShown() {
    // Pairs each button with its member function, so one loop wires them all and a button that was
    // not built is skipped.
    const std::pair<XButton*, void (SettingsScreen::*)()> buttons[] = {
        {MusicBtn, &SettingsScreen::onMusic},
        {SoundBtn, &SettingsScreen::onSound},
        {PaletteBtn, &SettingsScreen::onPalette},
        {MotionBtn, &SettingsScreen::onMotion},
        {FullScreenBtn, &SettingsScreen::onFullScreen}};
    for (const auto& entry : buttons)
        if (XButton* button = entry.first)
            button->AddOnClicked([this, action = entry.second](XButton&) {
                (this->*action)();
                // Runs after the action and rewrites every caption, so a refused full-screen
                // switch leaves its caption at the old state.
                refresh();
            });
    if (CloseBtn)
        CloseBtn->AddOnClicked([](XButton&) { ZZ::SceneManager::Close(true); });
}

void SettingsScreen::OnHidden() {
    if (Focus)
        Focus->Close();
    // OnShown adds listeners each time it runs. Left in place, a second showing would run each
    // toggle twice per press and cancel it out.
    for (XButton* button : {MusicBtn, SoundBtn, PaletteBtn, MotionBtn, FullScreenBtn, CloseBtn})
        if (button)
            button->RemoveAllListeners();
}

void SettingsScreen::OnKeyBack() {
    ZZ::SceneManager::Close(true);
}

// ---- switches ----

void SettingsScreen::onMusic() {
    AudioPlayer* audio = AudioPlayer::Instance();
    if (!audio)
        return;
    const bool on = !audio->IsEnableMusic();
    audio->SetIsEnableMusic(on);
    // Off pauses the music; on plays the current track again, and with no current track nothing
    // starts here.
    if (!on)
        audio->PauseMusicBg();
    else if (audio->CurrentMusicId())
        audio->PlayBackgroundMusic(*audio->CurrentMusicId());
    // Held at the next start even if the game is then killed, not quit.
    Engine::Storage::Preferences().Flush();
}

void SettingsScreen::onSound() {
    AudioPlayer* audio = AudioPlayer::Instance();
    if (!audio)
        return;
    audio->SetIsEnableSound(!audio->IsEnableSound());
    Engine::Storage::Preferences().Flush();
}

void SettingsScreen::onPalette() {
    auto& prefs = Engine::Storage::Preferences();
    // Steps round the palettes: with a count of 2, 0 goes to 1 and 1 goes to (1 + 1) % 2 = 0.
    const int next = (Prefs::Get(prefs, Prefs::BlockPalette) + 1) % PaletteCount;
    // Stored before the applier runs, so an applier that reads the preference finds the new
    // palette.
    Prefs::Set(prefs, Prefs::BlockPalette, next);
    if (PaletteApplier())
        PaletteApplier()(next);
}

void SettingsScreen::onMotion() {
    auto& prefs = Engine::Storage::Preferences();
    Prefs::SetBool(prefs, Prefs::ReducedMotion, !Prefs::GetBool(prefs, Prefs::ReducedMotion));
}

void SettingsScreen::onFullScreen() {
    const bool on = !Engine::Application::IsFullScreen();
    Engine::Application::SetFullScreen(on);
    // What the window really became (the switch may have been refused) is what the next start
    // restores.
    Prefs::SetBool(Engine::Storage::Preferences(), Prefs::FullScreen,
                   Engine::Application::IsFullScreen());
}

// ---- content ----

void SettingsScreen::Register(Engine::World& world) {
    ZZ::RegisterScreen<
        SettingsScreen>(world, Scene, [](ZZ::ScreenBuilder& screen, SettingsScreen& self) {
        Engine::GameObject& canvas = screen.AddCanvas("Canvas", PopupBuild::DialogLayer);
        PopupBuild::Dimmer(canvas.GetTransform(), 0.7f);
        Engine::GameObject& slide = screen.AddPanel(canvas);
        screen.UseSlideAnimation(slide, ZZ::SceneCanvasAnimation::AnimationDirection::FROM_BOTTOM);
        Engine::GameObject& body = PopupBuild::Body(slide.GetTransform(), {960, 1640}, "SETTINGS");
        Engine::Transform& content = body.GetTransform();
        using UiBuild::Centered;
        const Engine::Vector2 wide{760, 136};
        const Engine::Color blue = Engine::Color::FromHex(0x3C8CE6);
        // This list and the names below are matched by index and must keep the same order and
        // length; the loop takes its bound from this one alone.
        XButton** switches[] = {&self.MusicBtn, &self.SoundBtn, &self.PaletteBtn, &self.MotionBtn,
                                &self.FullScreenBtn};
        const char* names[] = {"MusicBtn", "SoundBtn", "PaletteBtn", "MotionBtn", "FullScreenBtn"};
        for (size_t i = 0; i < std::size(switches); ++i) {
            // The five rows are centred at 520, 360, 200, 40 and -120; at 136 high they leave gaps
            // of 24.
            const float y = 520 - static_cast<float>(i) * 160;
            *switches[i] = &PopupBuild::WideButton(content, names[i], Centered({0, y}, wide),
                                                   "UI/button_blue", blue, "", 56);
        }
        // Four lines at size 34 have to fit 200 units of height, so a longer help text needs a
        // taller box.
        UiBuild::Label(content, "KeysHelp", Centered({0, -420}, {880, 200}), KeysHelp(), 34,
                       PopupBuild::White.WithAlpha(0.85f), false);
        self.CloseBtn =
            &PopupBuild::WideButton(content, "CloseBtn", Centered({0, -660}, {440, 140}),
                                    "UI/button_green", Engine::Color::FromHex(0x35C46A), "CLOSE");
        // Has to follow the building of the buttons, because the list takes the pointers as they
        // are at this moment.
        self.Focus = &ZZ::AddKeyFocus(
            self.GetGameObject(), {self.MusicBtn, self.SoundBtn, self.PaletteBtn, self.MotionBtn,
                                   self.FullScreenBtn, self.CloseBtn});
    });
}

}  // namespace Scenes::Popups
