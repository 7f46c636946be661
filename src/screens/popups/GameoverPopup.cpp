/*
 * Runs the end of a game. Show takes the score payload, fills both score panels, sets the
 * background and starts a routine that reveals one panel after a second, then counts the game and
 * publishes the lifetime score. A replay tap goes either to the rating scene or through an
 * optional interstitial and a fade-out, and each path ends in OnReplay. Hide undoes Show: it stops
 * the pending reveal, drops the handlers and the picture and switches the root off. The payload
 * stays in _data after Show because the replay tap still needs it to decide on the rating prompt.
 */
#include "screens/popups/GameoverPopup.h"

#include "persistence/GameProfiles.h"
#include "platform/core/GameContext.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/engine/core/animation/Tween.h"
#include "platform/engine/render/Screen.h"
#include "platform/storage/FilePreferenceStore.h"
#include "screens/framework/KeyFocus.h"
#include "screens/framework/SceneManager.h"
#include "screens/popups/GameOverRules.h"
#include "screens/popups/ScreenPicture.h"
#include "screens/popups/StatisticsScreen.h"
#include "services/analytics/TrackingManager.h"
#include "support/core/Constants.h"
#include "support/core/MessageBus.h"
#include "support/core/PreferenceKeys.h"
#include "support/core/Saturating.h"
#include "support/ui/AssetManager.h"
#include "support/ui/AudioPlayer.h"
#include "support/ui/UiBuild.h"

namespace Scenes::Popups {
namespace {

using Analytics::TrackingManager;

// Stays silent when no audio player exists, so callers need no check of their own.
void playSound(const char* id) {
    if (auto* audio = AudioPlayer::Instance())
        audio->PlaySound(id, 1.0f);
}

// One of the five backgrounds, drawn at random.
std::string backgroundName() {
    return "GameOver/bg_neon_0" + std::to_string(Engine::Random::Global().Range(0, 5));
}

// Reads the profile afresh on each call and gives 0 when there is no profile service.
int32_t bestScore() {
    auto* profile = Profile::GameProfiles::ProfileService();
    return profile ? profile->BestScore() : 0;
}

}  // namespace

namespace {

// Installed by the program for its run: kept in the game context.
struct InterstitialShowerSlot {
    std::function<void(std::function<void()>)> Show;
};

}  // namespace

// Returns a reference so that the program can install its function by assignment. Until then the
// std::function is empty and tests false, which is how onReplayClicked knows to go on without an
// interstitial.
std::function<void(std::function<void()>)>& GameoverPopup::InterstitialShower() {
    return Engine::GameContext::Current().Get<InterstitialShowerSlot>().Show;
}

// Expects a GameOverData. The cast gives null for an empty pointer as well as for another payload
// type, and the method then returns before it has changed anything on screen or counted a game.
void GameoverPopup::Show(ZZ::DataPtr data) {
    auto payload = std::dynamic_pointer_cast<GameOverData>(data);
    if (!payload) {
        Engine::Log::Error("GameoverPopup.Show needs a GameOverData payload");
        return;
    }
    _didSentReviewEvent = false;
    if (_root)
        _root->SetActive(true);
    // Faded in rather than cut in over the board the player was just looking at.
    fade(0.0f, 1.0f, PopupInDuration);
    // Must be set before the calls below: the labels, the panel routine and the lifetime score
    // read it.
    _data = std::move(payload);
    if (BtnReplay) {
        BtnReplay->SetEnable(true);
        // Clears the handlers of an earlier Show first, so that showing twice without a Hide does
        // not leave two replay handlers on the button.
        removeHandlers();
        _replayToken = BtnReplay->AddOnClicked([this](XButton&) { onReplayClicked(); });
    }
    if (BtnStats)
        _statsToken = BtnStats->AddOnClicked(
            [](XButton&) { ZZ::SceneManager::View(StatisticsScreen::Scene, false, true); });
    if (BtnReview)
        _reviewToken = BtnReview->OnHold.Add([this](bool hold) { onReviewHold(hold); });
    if (Focus)
        Focus->Open();
    // Each panel has its own score label and both are filled, so the choice between the panels can
    // wait for the routine.
    for (Engine::Text* label : ScoreTexts)
        if (label)
            label->SetValue(std::to_string(_data->Score));
    // The value comes from the profile, not from the payload. After a record game the profile must
    // therefore already hold the new best when Show is called, or the label shows the old one.
    for (Engine::Text* label : BestScoreTexts)
        if (label)
            label->SetValue(std::to_string(bestScore()));
    // Only the picture on screen is kept, at the window's size: five full-size pictures held
    // from game to game would outweigh the rest of the play screen.
    if (_nextBackground.valid()) {
        // Waits here if the worker has not finished decoding. Taking the result also leaves the
        // future invalid, which lets the next PrepareBackground start a new picture.
        Engine::SpritePtr prepared = _nextBackground.get();
        if (BackgroundPicture)
            BackgroundPicture->SetSprite(std::move(prepared));
    } else if (BackgroundPicture) {
        BackgroundPicture->SetSprite(UiBuild::ScreenPicture(
            backgroundName(), Engine::Screen::Width(), Engine::Screen::Height()));
    }
    // Both panels start hidden, as one may still be active from the previous game; the routine
    // below turns on the one that fits.
    if (PanelScoreNormal)
        PanelScoreNormal->SetActive(false);
    if (PanelScoreHighScore)
        PanelScoreHighScore->SetActive(false);
    _panelRoutine = StartRoutine(crShowPanelScore(_data->IsBreakBestScore, 1.0f));
    trackCompletedGames();
    publishLifetimeScore();
    TrackingManager::OnSceneShowed(Constants::Scenes::GameOver);
    // Arms replay again; onReplayClicked accepts one tap for each Show.
    _didReplay = false;
}

// One fade at a time: a replay during the fade-in fades out from where it got to.
void GameoverPopup::fade(float from, float to, float duration) {
    if (!Fader)
        return;
    // The tween is registered under Fader as its id, and this call finds it by that id. Without
    // the kill, two tweens would write Alpha in turn. A replay at alpha 0.4, for example, stops
    // the fade-in there and runs from 0.4 to 0 over the full duration.
    Engine::Tweens::Kill(Fader);
    Fader->Alpha = from;
    Engine::Tweens::Float(from, to, duration, [this](float a) { Fader->Alpha = a; })
        .SetId(Fader)
        .SetLink(GetGameObject());
}

// A picture already requested and not yet taken by Show is kept, so calling this twice for one
// game does not decode a second background.
void GameoverPopup::PrepareBackground() {
    if (!_nextBackground.valid())
        _nextBackground = UiBuild::ScreenPictureAsync(backgroundName(), Engine::Screen::Width(),
                                                      Engine::Screen::Height());
}

void GameoverPopup::Hide() {
    // Every new game hides the popup, also when it never showed (start-up, a restart from the
    // pause menu): only a popup that was on screen is reported as hidden.
    const bool wasShown = IsShown();
    // A replay within the first second must not reveal a panel, with its sound, in the next game.
    if (_panelRoutine)
        StopRoutine(_panelRoutine);
    // The handle is emptied so that a later Hide does not stop a routine that is already gone.
    _panelRoutine = {};
    if (Focus)
        Focus->Close();
    removeHandlers();
    if (_root)
        _root->SetActive(false);
    // Lets go of the large picture while the popup is hidden; the next Show sets another.
    if (BackgroundPicture)
        BackgroundPicture->SetSprite(nullptr);
    if (BtnReplay)
        BtnReplay->SetEnable(false);
    // Uses the value saved at the top, because IsShown is already false once the root has been
    // switched off.
    if (wasShown)
        TrackingManager::OnSceneHid(Constants::Scenes::GameOver);
}

// Removes just the handlers this popup added, by their tokens, and leaves other listeners on the
// buttons alone. It can run more than once for one Show, from the fade-out and again from Hide, so
// the tokens are reset after use.
void GameoverPopup::removeHandlers() {
    if (BtnReplay)
        BtnReplay->RemoveOnClicked(_replayToken);
    if (BtnStats)
        BtnStats->RemoveOnClicked(_statsToken);
    if (BtnReview)
        BtnReview->OnHold.Remove(_reviewToken);
    _replayToken = {};
    _statsToken = {};
    _reviewToken = {};
}

// Adds this game to the stored count and reports the first three games. It has to run once per
// finished game, and before any replay tap, since isCanShowRating compares the new total with its
// threshold: a stored 6 becomes 7 here, and a seventh game that beats the best score can bring up
// the first prompt.
void GameoverPopup::trackCompletedGames() {
    auto& prefs = Engine::Storage::Preferences();
    const int completed = Prefs::Get(prefs, Prefs::GameCount);
    // Saturates at the largest int. A wrapped, negative count would pass the check for the first
    // three games and fail the rating threshold.
    _totalCompletedGames = Util::SaturatingAdd(completed, 1);
    Prefs::Set(prefs, Prefs::GameCount, _totalCompletedGames);
    // Written out at once, so the count survives if the process ends while the popup is open.
    prefs.Flush();
    if (_totalCompletedGames > 3)
        return;
    // Only the first game is tied to the first day; the second and third count whenever they end.
    using Analytics::AttributionEventType;
    if (_totalCompletedGames == 1) {
        // Day 0 and day 1 after the first launch both count. A first game finished later sends no
        // event, and the next game goes on to the second-game event regardless.
        if (TrackingManager::GetDaysFromFirstLaunch() <= 1)
            TrackingManager::TrackAttributionEvent(AttributionEventType::finish_1st_game_d1);
    } else if (_totalCompletedGames == 2) {
        TrackingManager::TrackAttributionEvent(AttributionEventType::finish_2nd_game);
    } else if (_totalCompletedGames == 3) {
        TrackingManager::TrackAttributionEvent(AttributionEventType::finish_3rd_game);
    }
}

// Works out the new lifetime total and sends it over the message bus with the current and best
// scores; the stored total is read here but not changed. With 1000 stored and a score of 120 it
// sends 1120. With 0 stored and a best of 500, a score of 120 gives 620, while a score of 500
// gives 500, because the best already contains it.
void GameoverPopup::publishLifetimeScore() {
    auto& prefs = Engine::Storage::Preferences();
    const int32_t best = bestScore();
    const float lifetime = GameOverRules::LifetimeScore(Prefs::Get(prefs, Prefs::NotiLifetimeScore),
                                                        best, _data->Score);
    auto* bus = Profile::GameProfiles::MessageBus();
    if (!bus)
        return;
    ZMBus::Event::Payload payload;
    payload[ZMBus::PayloadKeys::LifetimeScore] = lifetime;
    payload[ZMBus::PayloadKeys::CurrentScore] = static_cast<int32_t>(_data->Score);
    payload[ZMBus::PayloadKeys::BestScore] = best;
    bus->Publish(ZMBus::Event(ZMBus::Topic::LIFETIME_SCORE_UPDATED, nullptr, std::move(payload)));
}

// The arguments are taken by value, so they live in the coroutine across the wait. Hide stops the
// routine through _panelRoutine if the popup closes before the delay is over.
Engine::Routine GameoverPopup::crShowPanelScore(bool didBreakHighScore, float delay) {
    co_await Engine::WaitForSeconds{delay};
    if (PanelScoreNormal)
        PanelScoreNormal->SetActive(!didBreakHighScore);
    if (PanelScoreHighScore)
        PanelScoreHighScore->SetActive(didBreakHighScore);
    playSound(didBreakHighScore ? Constants::AudioIds::Sound::BestScore
                                : Constants::AudioIds::Sound::TutorialCompleted);
}

// Gathers the profile's rating state and leaves the decision to GameOverRules. The answer is no
// without a profile or before a first successful Show, when there is no payload to judge.
bool GameoverPopup::isCanShowRating() const {
    auto* profile = Profile::GameProfiles::ProfileService();
    if (!profile || !_data)
        return false;
    GameOverRules::RatingState state;
    state.NeedShowRating = profile->NeedShowRating();
    state.ShowedRatingCount = profile->ShowedRatingCount();
    state.DaysSinceLastPrompt =
        TrackingManager::DaysBetween(profile->LastTimeShowRating(), TrackingManager::Now());
    return GameOverRules::IsRatingDue(state, _data->IsBreakBestScore, _totalCompletedGames);
}

// The flag makes a second tap do nothing while the rating scene, an interstitial or the fade-out
// is still running; the next Show clears it.
void GameoverPopup::onReplayClicked() {
    if (_didReplay)
        return;
    _didReplay = true;
    auto* world = Engine::World::Current();
    // The prompt also needs a world in which the rating scene is registered. Otherwise the replay
    // takes the interstitial path, so the player is never left without a next game.
    if (isCanShowRating() && world && world->HasScene(Constants::Scenes::Rating)) {
        // The rating scene gets two callbacks, and the second starts the next game. This path
        // calls OnReplay directly, with neither an interstitial nor the fade-out.
        auto payload = std::make_shared<ZZ::Data>([](ZZ::Controller&) {},
                                                  [this](ZZ::Controller&) {
                                                      if (OnReplay)
                                                          OnReplay();
                                                  });
        ZZ::SceneManager::View(Constants::Scenes::Rating, false, true, payload);
    } else {
        // The fade-out starts only when this callback runs, so the popup stays up behind an
        // interstitial.
        auto closed = [this] { StartRoutine(crPlayFadeoutAnimation()); };
        if (InterstitialShower())
            InterstitialShower()(closed);
        else
            closed();
    }
    TrackingManager::TrackEvent(
        Analytics::EventType::BUTTON_TAP,
        {{Analytics::ParameterName::BUTTON_ID,
          TrackingManager::GetTapButtonId(Analytics::TapButtonId::btn_gameover_replay)}});
    if (PanelScoreNormal)
        PanelScoreNormal->SetActive(false);
    if (PanelScoreHighScore)
        PanelScoreHighScore->SetActive(false);
}

Engine::Routine GameoverPopup::crPlayFadeoutAnimation() {
    // Detaches the buttons before the fade, so that none of them reacts on a popup that is
    // leaving.
    removeHandlers();
    if (Fader)
        fade(Fader->Alpha, 0.0f, PopupOutDuration);
    co_await Engine::WaitForEndOfFrame{};
    // The wait is not tied to the tween itself. Both use PopupOutDuration, and they must stay
    // equal for the next game to start when the popup has faded out.
    co_await Engine::WaitForSeconds{PopupOutDuration};
    if (OnReplay)
        OnReplay();
}

// Holding hides the background and the content so the board shows through; letting go brings both
// back. The review button belongs to neither, so it stays active to receive the release.
void GameoverPopup::onReviewHold(bool isHold) {
    for (Engine::GameObject* object : _objectNeedDisableWhenReviews)
        if (object)
            object->SetActive(!isHold);
    _didSentReviewEvent = isHold;
}

}  // namespace Scenes::Popups

namespace Scenes::Popups {
namespace {

using UiBuild::Centered;
using UiBuild::Label;
using UiBuild::Picture;

constexpr Engine::Color White = Engine::Color::White();
constexpr Engine::Color Gold = Engine::Color::FromHex(0xFFD24A);
constexpr Engine::Color Panel = Engine::Color::FromBytes(0x14, 0x18, 0x36, 0xE6);

// Builds one of the two result panels and adds its score and best labels to the popup's lists.
// Build calls it twice, so each list ends up with two labels, and Show fills them together.
Engine::GameObject& scorePanel(Engine::Transform& parent, const char* name, const char* title,
                               Engine::Color titleColor, GameoverPopup& popup) {
    auto& panel = UiBuild::Element(parent, name, Centered({0, 120}, {860, 620}));
    Picture(panel.GetTransform(), "Plate", UiBuild::Stretched(), Panel, Engine::ImageStyle::Rounded,
            48);
    Label(panel.GetTransform(), "Title", Centered({0, 220}, {800, 110}), title, 84, titleColor);
    Label(panel.GetTransform(), "ScoreCaption", Centered({0, 110}, {800, 60}), "SCORE", 44,
          White.WithAlpha(0.7f));
    popup.ScoreTexts.push_back(
        &Label(panel.GetTransform(), "Score", Centered({0, 10}, {800, 150}), "0", 140, White));
    Label(panel.GetTransform(), "BestCaption", Centered({0, -120}, {800, 60}), "BEST", 44,
          Gold.WithAlpha(0.85f));
    popup.BestScoreTexts.push_back(
        &Label(panel.GetTransform(), "Best", Centered({0, -200}, {800, 100}), "0", 80, Gold));
    return panel;
}

// The component type is a parameter because replay and statistics need a click button while review
// needs one that reports holding.
template <class ButtonT>
ButtonT& button(Engine::Transform& parent, const char* name, UiBuild::Layout layout,
                Engine::Color color, const char* text, int fontSize) {
    auto& image = Picture(parent, name, layout, color, Engine::ImageStyle::Rounded, 56);
    // The picture has to take the pointer for the button on the same object to be pressed.
    image.RaycastTarget = true;
    Label(image.GetTransform(), "Label", UiBuild::Stretched(), text, fontSize, White);
    return image.GetGameObject().AddComponent<ButtonT>();
}

}  // namespace

GameoverPopup& GameoverPopup::Build(Engine::Transform& canvas) {
    auto& holder = UiBuild::Element(canvas, "GameOverPopup", UiBuild::Stretched());
    // The component sits on the holder, while showing and hiding switch the root below it. The
    // popup's own object is therefore not deactivated by Hide.
    auto& popup = holder.AddComponent<GameoverPopup>();
    auto& root = UiBuild::Element(holder.GetTransform(), "Root", UiBuild::Stretched());
    popup._root = &root;
    // Placed on the root so that a single alpha fades the background, the content and the review
    // button together.
    popup.Fader = &root.AddComponent<Engine::CanvasGroup>();

    auto& background =
        Picture(root.GetTransform(), "Background", UiBuild::Stretched(), White.WithAlpha(0.9f));
    background.RaycastTarget = true;  // the board below takes no pointer while the popup shows
    popup.BackgroundPicture = &background;
    auto& content = UiBuild::Element(root.GetTransform(), "Content", UiBuild::Stretched());
    Label(content.GetTransform(), "Heading", Centered({0, 640}, {1000, 140}), "GAME OVER", 110,
          White);
    popup.PanelScoreNormal =
        &scorePanel(content.GetTransform(), "PanelScoreNormal", "WELL PLAYED", White, popup);
    popup.PanelScoreHighScore =
        &scorePanel(content.GetTransform(), "PanelScoreHighScore", "NEW BEST SCORE!", Gold, popup);
    popup.BtnReplay =
        &button<XButton>(content.GetTransform(), "BtnReplay", Centered({0, -420}, {560, 170}),
                         Engine::Color::FromHex(0x35C46A), "REPLAY", 76);
    popup.BtnStats =
        &button<XButton>(content.GetTransform(), "BtnStats", Centered({0, -575}, {420, 96}),
                         Engine::Color::FromHex(0x3C8CE6), "STATISTICS", 44);
    // Attached to the root rather than the content: holding it switches the content off, and a
    // button inside would vanish under the player's finger.
    popup.BtnReview = &button<XHoldableButton>(
        root.GetTransform(), "BtnReview", Centered({0, -700}, {600, 110}),
        // Dark enough to keep its label readable where a bright wave of the picture runs behind
        // it (the picture is cut to the window, so the waves sit lower in a wide one).
        Engine::Color::FromBytes(14, 16, 44, 170), "HOLD TO SEE THE BOARD", 40);
    popup._objectNeedDisableWhenReviews = {&background.GetGameObject(), &content};
    popup.Focus = &ZZ::AddKeyFocus(holder, {popup.BtnReplay, popup.BtnStats, popup.BtnReview});
    // Starts hidden, so IsShown is false and a Hide before the first Show reports nothing to
    // analytics.
    root.SetActive(false);
    return popup;
}

}  // namespace Scenes::Popups
