// The play screen's pause menu: opened by the pause button and the back key, closed by them
// again, by resume and by a confirmed restart, which starts the next game.
#include "board/view/ShadowController.h"
#include "play/DragableBlockController.h"
#include "play/Gameplay.h"
#include "screens/popups/PausePopupMono.h"
#include "services/ads/AdManager.h"
#include "services/analytics/TrackingManager.h"
#include "support/ui/Widgets.h"

using Analytics::TrackingManager;

namespace {

// How long the play screen waits before the pause menu slides in.
constexpr float PauseMenuDelay = 0.4f;
// Between the pause menu leaving on a restart and the new game's reset.
constexpr float ReplayWait = 0.5f;

}  // namespace

void Gameplay::showPauseMenu() {
    if (_gameState == GameState::Gameover || _isTutorial || !_pausePopupMono)
        return;
    if (PauseBt)
        PauseBt->SetEnable(false);
    if (_isPause) {
        _pausePopupMono->Hide();
        return;
    }
    unscheduleHint();
    forcePutBlockBack();
    hideAllOverlays();
    _dragableBlockController->EnableDragDrop(false);
    TrackingManager::TrackEvent(
        Analytics::EventType::BUTTON_TAP,
        {{Analytics::ParameterName::BUTTON_ID,
          TrackingManager::GetTapButtonId(Analytics::TapButtonId::btn_actionphase_pause)}});
    _isPause = true;
    if (_pauseCanvas)
        _pauseCanvas->SetActive(true);
    _pausePopupMono->OnShow = [this] {
        if (PauseBt)
            PauseBt->SetEnable(true);
    };
    _pausePopupMono->OnHidden = [this] { onPauseMenuHidden(); };
    _pausePopupMono->OnReplay = [this] { StartRoutine(crReplayFromPause()); };
    _pausePopupMono->OnRestartConfirmed = [this] { requestInterstitialThenReplay(); };
    _pausePopupMono->Show(PauseMenuDelay);
}

// The one place a confirmed restart passes through on its way to the new game: an interstitial
// gets its chance first, and the new game starts once it has closed (at once when none is ready).
void Gameplay::requestInterstitialThenReplay() {
    auto replay = [this] {
        if (_pausePopupMono && _pausePopupMono->OnReplay)
            _pausePopupMono->OnReplay();
    };
    if (AdManager* ads = AdManager::Instance())
        ads->ShowInterstitial(replay);
    else
        replay();
}

void Gameplay::onPauseMenuHidden() {
    if (_pauseCanvas)
        _pauseCanvas->SetActive(false);
    _isPause = false;
    updatePauseButton();
    // A game that ended while the menu was open keeps its blocks where they are.
    _dragableBlockController->EnableDragDrop(_gameState != GameState::Gameover);
}

// A game that ends under the open menu (a drop's turn end still runs) closes it first.
void Gameplay::closePauseMenu() {
    if (_isPause && _pausePopupMono)
        _pausePopupMono->Hide();
}

Engine::Routine Gameplay::crReplayFromPause() {
    _pausePopupMono->Hide();
    co_await Engine::WaitForSeconds{ReplayWait};
    StartRoutine(crResetGame(true));
}
