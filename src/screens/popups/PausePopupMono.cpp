/*
 * Drives the pause menu, a panel that slides between a hidden and a shown height. Show attaches
 * the button handlers and slides in; Hide detaches them and slides out, and each reports through
 * its callback once its slide has finished. Settings, statistics and the restart question open as
 * scenes over the menu, which stays in place below. The leaderboard button may have to wait for a
 * sign-in, which a routine polls for a limited time.
 */
#include "screens/popups/PausePopupMono.h"

#include "persistence/GameProfiles.h"
#include "platform/engine/core/animation/Tween.h"
#include "platform/engine/render/Graphic.h"
#include "platform/engine/render/RectTransform.h"
#include "platform/storage/FilePreferenceStore.h"
#include "screens/framework/KeyFocus.h"
#include "screens/framework/SceneManager.h"
#include "screens/popups/PopupBuild.h"
#include "screens/popups/SettingsScreen.h"
#include "screens/popups/StatisticsScreen.h"
#include "screens/popups/YesNoPopup.h"
#include "services/analytics/TrackingManager.h"
#include "services/leaderboard/Leaderboard.h"
#include "support/core/Constants.h"
#include "support/ui/AudioPlayer.h"

namespace Scenes::Popups {
namespace {

// The play screen's top bar (score, best score, pause button), in canvas units.
constexpr float TopBarHeight = 220;

using Analytics::TapButtonId;
using Analytics::TrackingManager;

// Sends the same button-tap event for each button, told apart by the id.
void reportTap(TapButtonId id) {
    TrackingManager::TrackEvent(
        Analytics::EventType::BUTTON_TAP,
        {{Analytics::ParameterName::BUTTON_ID, TrackingManager::GetTapButtonId(id)}});
}

// The score goes out before the leaderboard opens, so that the list can already contain it.
// Without a profile a score of 0 is sent.
void sendBestScoreAndShowLeaderboard() {
    auto* profile = Profile::GameProfiles::ProfileService();
    LeaderboardManager::SendScore(profile ? profile->BestScore() : 0);
    LeaderboardManager::ShowLeaderboard();
}

}  // namespace

// Reads the player's current state, so a label made from it is right only until the next switch.
// Without an audio player it says Off.
std::string PausePopupMono::SoundLabel() {
    const AudioPlayer* audio = AudioPlayer::Instance();
    return std::string("Sound: ") + (audio && audio->IsEnableSound() ? "On" : "Off");
}

// Reports the hidden height when there is no panel, so a caller sees a closed menu.
float PausePopupMono::PanelY() const {
    return Panel ? Panel->AnchoredPosition().y : HiddenY;
}

// The buttons work from the start of the slide, and also during the delay before it, not just once
// the panel has arrived.
void PausePopupMono::Show(float delay) {
    addHandlers();
    if (Focus)
        Focus->Open();
    refreshSoundLabel();
    slideTo(ShownY, delay, [this] {
        if (OnShow)
            OnShow();
    });
}

// Handlers go first, so a tap on the panel while it slides out does nothing.
void PausePopupMono::Hide() {
    removeHandlers();
    if (Focus)
        Focus->Close();
    slideTo(HiddenY, 0, [this] {
        if (OnHidden)
            OnHidden();
    });
}

// One slide at a time: closing during the slide-in turns the panel round where it is, and the
// slide-in that was cut short reports nothing.
void PausePopupMono::slideTo(float y, float delay, std::function<void()> done) {
    // Without a panel nothing moves and done is not called, so neither OnShow nor OnHidden is
    // reported.
    if (!Panel)
        return;
    // Removes the sequence registered under this object, along with its closing callback. If Hide
    // comes during the slide-in, OnShow is therefore not called and OnHidden follows alone.
    Engine::Tweens::Kill(this);
    Engine::RectTransform* panel = Panel;
    auto move = Engine::Tweens::To([panel] { return panel->AnchoredPosition().y; },
                                   [panel](float value) {
                                       // The position is read again on each step so that only y
                                       // changes and x keeps its value.
                                       const Engine::Vector2 at = panel->AnchoredPosition();
                                       panel->SetAnchoredPosition({at.x, value});
                                   },
                                   y, SlideTime);
    // Delay, movement and callback form one sequence, so the callback runs after the movement and
    // a single kill by id cancels all three.
    Engine::Tweens::NewSequence()
        .AppendInterval(delay)
        .Append(move)
        .AppendCallback(std::move(done))
        .SetId(this)
        .SetLink(GetGameObject());
}

void PausePopupMono::addHandlers() {
    // Starts from a clean state, so a second Show without a Hide does not make each tap act twice.
    removeHandlers();
    if (BtnHome)
        BtnHome->AddOnClicked([this](XButton&) { onLeaderboard(); });
    if (BtnRestart)
        BtnRestart->AddOnClicked([this](XButton&) { onRestart(); });
    if (BtnResume)
        BtnResume->AddOnClicked([this](XButton&) { onResume(); });
    if (BtnSound)
        BtnSound->AddOnClicked([this](XButton&) { onSound(); });
    if (BtnSettings)
        BtnSettings->AddOnClicked([this](XButton&) { openOver(SettingsScreen::Scene); });
    if (BtnStatistics)
        BtnStatistics->AddOnClicked([this](XButton&) { openOver(StatisticsScreen::Scene); });
}

// Removes all listeners of these buttons, not just those added above. A handler attached to them
// elsewhere would be lost at the next Show or Hide.
void PausePopupMono::removeHandlers() {
    for (XButton* button : {BtnHome, BtnRestart, BtnResume, BtnSound, BtnSettings, BtnStatistics})
        if (button)
            button->RemoveAllListeners();
}

void PausePopupMono::refreshSoundLabel() {
    if (BtnSound)
        BtnSound->SetText(SoundLabel());
}

// ---- buttons ----

void PausePopupMono::onLeaderboard() {
    if (LeaderboardManager::IsSignedIn()) {
        sendBestScoreAndShowLeaderboard();
        return;
    }
    // The result is not used here; the routine started below finds out by asking IsSignedIn.
    LeaderboardManager::Authenticate();
    // A second tap while a sign-in is pending starts the wait afresh rather than opening the
    // leaderboard twice.
    if (_signInWait)
        StopRoutine(_signInWait);
    // The handle is cleared when the routine ends, so a later tap does not try to stop one that
    // has finished.
    _signInWait = StartRoutine(crWaitForSignIn(), [this](std::exception_ptr) { _signInWait = {}; });
}

Engine::Routine PausePopupMono::crWaitForSignIn() {
    float waited = 0;
    while (waited < SignInWaitLimit) {
        // The first check comes after one full interval, and the waited time grows by the nominal
        // interval, not by measured time.
        co_await Engine::WaitForSeconds{SignInCheckInterval};
        waited += SignInCheckInterval;
        if (LeaderboardManager::IsSignedIn())
            break;
    }
    // Asked again because the loop also ends when the limit is reached. In that case nothing opens
    // and the player can tap once more.
    if (LeaderboardManager::IsSignedIn())
        sendBestScoreAndShowLeaderboard();
}

void PausePopupMono::onRestart() {
    // The saved game stays until the player has answered yes: a no, followed by the process
    // ending before the next save, must not lose the running game.
    auto payload =
        std::make_shared<YesNoPopupData>(YesNoPopupType::Restart, [this](ZZ::Controller& opened) {
            // The question is handed over once its scene has opened, and its yes action is
            // attached then. A no leaves the saved game and the running one untouched.
            if (auto* question = dynamic_cast<YesNoPopup*>(&opened))
                question->OnYes = [this] { onConfirmedRestart(); };
        });
    ZZ::SceneManager::View(Constants::Scenes::YesNo, false, true, payload);
    reportTap(TapButtonId::btn_pause_replay);
}

void PausePopupMono::onConfirmedRestart() {
    // The saved game is cleared before the new one starts, so that the clearing cannot wipe
    // anything the new game saves.
    if (auto* gameData = Profile::GameProfiles::GameDataService())
        gameData->ClearGameData();
    ZZ::SceneManager::Close(true);
    // One of the two callbacks runs, not both: OnRestartConfirmed takes precedence and OnReplay is
    // the fallback when it is not set.
    if (OnRestartConfirmed)
        OnRestartConfirmed();
    else if (OnReplay)
        OnReplay();
}

void PausePopupMono::onResume() {
    Hide();
    reportTap(TapButtonId::btn_pause_resume);
}

void PausePopupMono::onSound() {
    AudioPlayer* audio = AudioPlayer::Instance();
    if (!audio)
        return;
    // The sound setting alone decides the new state of both. With sound on and music off, one tap
    // turns both off and the next turns both on.
    const bool wasOn = audio->IsEnableSound();
    audio->SetIsEnableMusic(!wasOn);
    audio->SetIsEnableSound(!wasOn);
    if (wasOn)
        audio->PauseMusicBg();
    else if (audio->CurrentMusicId())
        audio->PlayBackgroundMusic(*audio->CurrentMusicId());
    // The switch must hold at the next start even if the game is then killed, not quit.
    Engine::Storage::Preferences().Flush();
    refreshSoundLabel();
    // The id names the state before the tap: switching the sound off reports btn_pause_sound_on.
    reportTap(wasOn ? TapButtonId::btn_pause_sound_on : TapButtonId::btn_pause_sound_off);
}

// Passes a callback that refreshes the sound label, so a change made in the opened scene shows
// here afterwards.
void PausePopupMono::openOver(const char* scene) {
    auto payload = std::make_shared<ZZ::Data>(ZZ::CallbackDelegate{},
                                              [this](ZZ::Controller&) { refreshSoundLabel(); });
    ZZ::SceneManager::View(scene, false, true, payload);
}

// ---- content ----

PausePopupMono& PausePopupMono::Build(Engine::Transform& canvas) {
    using UiBuild::Centered;
    // The top bar stays clear: its pause button closes the menu again.
    auto& dimmer = PopupBuild::Dimmer(canvas);
    // Lowers the dimmer's top edge by the height of the bar, 220 units, so it neither darkens the
    // bar nor covers its button.
    dimmer.GetGameObject().GetComponent<Engine::RectTransform>()->SetOffsetMax({0, -TopBarHeight});
    // Created at the hidden height, so the menu is out of view until the first Show.
    auto& panel = UiBuild::Element(canvas, "PausePanel", Centered({0, HiddenY}, {920, 900}));
    auto& popup = panel.AddComponent<PausePopupMono>();
    popup.Panel = panel.GetComponent<Engine::RectTransform>();
    Engine::GameObject& body = PopupBuild::Body(panel.GetTransform(), {920, 900}, "PAUSED");
    Engine::Transform& content = body.GetTransform();
    const Engine::Vector2 wide{640, 156};
    // The four main buttons are 180 apart and 156 high, which leaves 24 between them.
    popup.BtnResume =
        &PopupBuild::WideButton(content, "BtnResume", Centered({0, 190}, wide), "UI/button_green",
                                Engine::Color::FromHex(0x35C46A), "RESUME");
    popup.BtnRestart =
        &PopupBuild::WideButton(content, "BtnRestart", Centered({0, 10}, wide), "UI/button_red",
                                Engine::Color::FromHex(0xE05A5A), "RESTART");
    popup.BtnHome =
        &PopupBuild::WideButton(content, "BtnHome", Centered({0, -170}, wide), "UI/button_gold",
                                Engine::Color::FromHex(0xE0A93A), "LEADERBOARD");
    popup.BtnSound =
        &PopupBuild::WideButton(content, "BtnSound", Centered({0, -350}, wide), "UI/button_blue",
                                Engine::Color::FromHex(0x3C8CE6), SoundLabel());
    // Below the panel's body, small, so the four main buttons keep their places.
    const Engine::Vector2 small{330, 110};
    // Attached to the panel, so it slides along with the rest. The panel reaches 450 below its
    // centre; this button, centred at -530 and 110 high, starts at -475, 25 below the edge.
    popup.BtnSettings =
        &PopupBuild::WideButton(panel.GetTransform(), "BtnSettings", Centered({-185, -530}, small),
                                "UI/button_blue", Engine::Color::FromHex(0x3C8CE6), "SETTINGS", 44);
    popup.BtnStatistics = &PopupBuild::WideButton(
        panel.GetTransform(), "BtnStatistics", Centered({185, -530}, small), "UI/button_blue",
        Engine::Color::FromHex(0x3C8CE6), "STATISTICS", 44);
    // Listed in reading order from the top, the two small buttons last.
    popup.Focus = &ZZ::AddKeyFocus(panel, {popup.BtnResume, popup.BtnRestart, popup.BtnHome,
                                           popup.BtnSound, popup.BtnSettings, popup.BtnStatistics});
    return popup;
}

}  // namespace Scenes::Popups
