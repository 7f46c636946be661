#pragma once
// The game over panel of the play screen: the final and best scores over a random neon
// background, the normal or new-best panel after a second with its sound, the completed-game
// count and its attribution events, the lifetime score for the reminders, a hold button to look
// at the final board, and replay, which first gives the rating popup or an interstitial a chance
// and then hands back to the play screen.
#include <functional>
#include <future>
#include <memory>
#include <vector>

#include "platform/core/Routine.h"
#include "platform/engine/core/objects/GameObject.h"
#include "platform/engine/render/Canvas.h"
#include "platform/engine/render/Graphic.h"
#include "screens/framework/Data.h"
#include "support/core/Multicast.h"
#include "support/ui/Widgets.h"

namespace ZZ {
class KeyFocus;
}

namespace Scenes::Popups {

class GameOverData : public ZZ::Data {
public:
    int32_t Score = 0;
    bool IsBreakBestScore = false;
};

class GameoverPopup : public Engine::Component {
public:
    std::vector<Engine::Text*> ScoreTexts;
    std::vector<Engine::Text*> BestScoreTexts;
    Engine::GameObject* PanelScoreNormal = nullptr;
    Engine::GameObject* PanelScoreHighScore = nullptr;
    Engine::Image* BackgroundPicture = nullptr;
    XButton* BtnReplay = nullptr;
    XButton* BtnStats = nullptr;  // opens the statistics
    XHoldableButton* BtnReview = nullptr;
    ZZ::KeyFocus* Focus = nullptr;         // the buttons by keys, REPLAY first
    Engine::CanvasGroup* Fader = nullptr;  // fades the popup in when it opens, out when it leaves
    Engine::GameObject* _root = nullptr;
    std::vector<Engine::GameObject*> _objectNeedDisableWhenReviews;

    // Starts the next game; set by the play screen before Show.
    std::function<void()> OnReplay;
    // Shows an interstitial and calls back once it has closed (at once when none is ready).
    // Without an ads service installed the callback runs at once.
    static std::function<void(std::function<void()>)>& InterstitialShower();

    static constexpr float PopupInDuration = 0.25f;
    static constexpr float PopupOutDuration = 0.25f;

    // Picks the background of the next Show and decodes it on a worker thread; the play screen
    // calls it when the game ends, seconds before the popup opens, so the popup's first frame
    // does not wait for a large picture. A Show without it decodes the picture itself.
    void PrepareBackground();
    void Show(ZZ::DataPtr data);
    void Hide();
    bool IsShown() const { return _root && _root->ActiveSelf(); }
    int TotalCompletedGames() const { return _totalCompletedGames; }

    // Builds the panel under a UI canvas and returns it (hidden).
    static GameoverPopup& Build(Engine::Transform& canvas);

private:
    void onReplayClicked();
    void onReviewHold(bool isHold);
    void removeHandlers();
    void fade(float from, float to, float duration);
    bool isCanShowRating() const;
    void trackCompletedGames();
    void publishLifetimeScore();
    Engine::Routine crShowPanelScore(bool didBreakHighScore, float delay);
    Engine::Routine crPlayFadeoutAnimation();

    std::shared_ptr<GameOverData> _data;
    int _totalCompletedGames = 0;
    bool _didReplay = false;
    bool _didSentReviewEvent = false;
    XButton::Token _replayToken;
    XButton::Token _statsToken;
    Util::Multicast<bool>::Token _reviewToken;
    Engine::RoutineHandle _panelRoutine;
    std::future<Engine::SpritePtr> _nextBackground;
};

}  // namespace Scenes::Popups
