#pragma once
// The play screen: runs one game from the first drop to game over and the next. It starts a new
// game or restores the saved one, receives the drags of the tray blocks, finds the board cell
// under a held block, shows its shadow and the lines it would clear, places it, lets the board
// clear lines and the score controller score them, refills the tray, greys blocks that fit
// nowhere, and ends the game with the no-more-moves sequence and the game over popup. It also
// runs the best-score banner, the last-spot hint, the play timer and the saved-game filler.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "board/BoardTypes.h"
#include "persistence/StatisticsService.h"
#include "platform/core/DateTime.h"
#include "platform/core/Routine.h"
#include "platform/engine/core/animation/Tween.h"
#include "platform/engine/render/Camera.h"
#include "play/TurnSave.h"
#include "screens/framework/Controller.h"
#include "support/core/GameRecords.h"
#include "support/core/Multicast.h"
#include "support/ui/Timer.h"

class TileController;
class TileControllerView;
class ShadowController;
class ScoreController;
class DragableBlockController;
class BlockComponent;
class XButton;
namespace Play {
class BlockLift;
class KeyboardPlay;
class PlayLayout;
}  // namespace Play
namespace Scenes::Popups {
class GameoverPopup;
class PausePopupMono;
}  // namespace Scenes::Popups

class Gameplay : public ZZ::Controller {
public:
    enum class GameState : int32_t { Tutorial = 0, Playing = 1, Gameover = 2 };

    // Set by the scene builder.
    ScoreController* _scoreController = nullptr;
    TileController* _tileController = nullptr;
    TileControllerView* _tileView = nullptr;
    ShadowController* _shadowController = nullptr;
    DragableBlockController* _dragableBlockController = nullptr;
    Engine::GameObject* TopUI = nullptr;
    Scenes::Popups::GameoverPopup* GameOverUI = nullptr;
    Engine::GameObject* TextTutorialCompleted = nullptr;
    Engine::GameObject* TextGameOver = nullptr;
    Engine::GameObject* TextHighScore = nullptr;
    XButton* PauseBt = nullptr;
    Scenes::Popups::PausePopupMono* _pausePopupMono = nullptr;
    Engine::GameObject* _pauseCanvas = nullptr;
    Engine::Camera* _3dCamera = nullptr;
    Play::BlockLift* _lift = nullptr;  // the glide of a picked-up block to its held place
    Play::KeyboardPlay* _keyboard = nullptr;
    Play::PlayLayout* _layout = nullptr;  // board, tray and camera for the window's shape

    // The board rules and the score rules are plain objects owned by the screen.
    std::unique_ptr<TileController> _ownedTileController;
    std::unique_ptr<ScoreController> _ownedScoreController;
    std::vector<std::shared_ptr<void>> _keepAlive;  // adapters the rules point at

    Gameplay();
    ~Gameplay() override;

    std::string SceneName() const override;
    void OnActive(ZZ::DataPtr data) override;
    void OnShown() override;
    void OnHidden() override;
    void OnKeyBack() override;
    // The arrangement changed (window resized): a held block goes back under the pointer.
    void onLayoutChanged();

    // Drag callbacks of the tray blocks (pointer in screen pixels).
    void onBeginBlockDrag(BlockComponent& block, Engine::Vector2 pointer);
    void onBlockDrag(BlockComponent& block, Engine::Vector2 pointer);
    void onEndBlockDrag(BlockComponent& block, Engine::Vector2 pointer);

    void onSaving(ZUserData::GameData& record);
    void showNewBestScore();
    void showPauseMenu();
    // A restart the player confirmed in the pause menu: the interstitial's chance comes here,
    // then the pause menu's replay.
    void requestInterstitialThenReplay();
    void scheduleHint(float delayTime);
    void unscheduleHint();
    void setBlocksPlayable();
    bool isBlockPlayable(BlockComponent& block);
    void checkAvailableSlots();
    // Adds the game that just ended to the player's statistics.
    void recordStatistics();
    void updateDraggableObjects();
    void putDraggingBlockBack();
    void forcePutBlockBack();
    float getDeltaMoveForBlock(int rowCount);
    Engine::Vector3 getBlockPosition(const BlockComponent& block, Engine::Vector2 pointer);
    Float2 getFinalBlockIndex(const BlockComponent& block, Engine::Vector3 worldPosition);
    void onReset();
    void loadGameData(ZUserData::GameData& record);
    void resetDateTimeSession();

    Engine::Routine showNoMoreMoveThenGoToGameOver();
    Engine::Routine crPlayNoMoreMovesEffect(float timeScale);
    Engine::Routine goToGameOver();
    Engine::Routine crResetGame(bool shouldShowEffect);
    Engine::Routine crShowBestScoreEffect();
    Engine::Routine crWriteBackRestoredGame();
    Engine::Routine crShowHintIfUserNotActive(float delayTime);

    // Read access for tests and tools.
    GameState State() const { return _gameState; }
    int BlockMoves() const { return _blockMoves; }
    float PlaySeconds() const { return _timer ? _timer->Seconds() : 0.0f; }
    bool IsBreakBestScore() const { return _isBreakBestScore; }
    bool IsHintScheduled() const { return static_cast<bool>(_showHintEmunerator); }
    BlockComponent* CurrentDraggingBlock() const { return _currentDraggingBlock; }
    Float2 LastDragAnchor() const {
        return {static_cast<float>(lastDragBlockRow), static_cast<float>(lastDragBlockCol)};
    }
    // Raised whenever a turn end has run (after refill and availability check): flow tests and
    // the benchmarks wait on it.
    Util::Multicast<> OnTurnEnded;
    // Raised when the game over popup has been shown.
    Util::Multicast<> OnGameOverShown;
    bool _isPause = false;
    bool _isTutorial = false;

    // ---- first-time tutorial (GameplayTutorial.cpp) ----
    using TutorialBoard = std::array<std::array<int32_t, 8>, 8>;  // colour per cell, -1 empty
    static const std::array<TutorialBoard, 3> TutorialBoards;
    static const std::array<std::array<ZUserData::Block, 3>, 3> TutorialBlocks;
    static const std::array<Float2, 5> TutorialIndexes;  // target anchor (row, col) per step
    static constexpr int TOTAL_TUTOTIRAL_STEP = 5;
    Engine::GameObject* TutorialObj = nullptr;      // the step's caption
    Engine::GameObject* TutorialHandObj = nullptr;  // the pointing hand, in the world
    Engine::GameObject* TutorialShadow = nullptr;   // dims the score bar
    Engine::GameObject* TutorialHUD = nullptr;      // title and skip button
    XButton* SkipTutorial = nullptr;

    void startTutorial();
    void setupTutorial(int tutorialStep);
    void onEndBlockDragInTutorial(BlockComponent& block, Engine::Vector2 pointer);
    bool isValidIndexInTutorial(int row, int col) const;
    void finishTutorial(bool shouldShowCompleteAnim);
    Engine::Routine startTutorialWithDelay(float delay);
    Engine::Routine gotoNextTutorial(float delayTime);
    Engine::Vector3 blockIndexToWorldPosition(int index);
    Engine::Vector3 handIndexToWorldPosition(int row, int col);
    int TutorialStep() const { return _currentTutorialStep; }
    bool IsHandLooping() const { return _currentHandTweener.IsActive(); }

protected:
    void FixedUpdate() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool hasFocus) override;

private:
    void registerDragEvents();
    void refreshLayout();
    Engine::Vector2 _dragPointerWindow;  // where the held block's pointer is, in window pixels
    bool anyBlockFits() const;
    void onGameUpdate() { setBlocksPlayable(); }
    void showGameOverImmediately();
    void trackGameOverEvents();
    void storeSession();
    void saveTurn();
    void hideAllOverlays();
    void saveForBackground();
    Engine::Routine crDropSequence(BlockComponent& block, int removedLines,
                                   std::vector<Float2> targets);
    // A dropped block whose cells are not shown yet: the board holds it, the tray still shows it
    // and its lines are not scored.
    struct PendingPlacement {
        BlockComponent* Block;
        int Row, Col, RemovedLines;
    };
    void showPlacedCells(BlockComponent& block);
    void finishPendingPlacements();

    GameState _gameState = GameState::Playing;
    BlockComponent* _currentDraggingBlock = nullptr;
    bool _isBreakBestScore = false;
    bool _usedOneMoreChance = false;
    int _blockMoves = 0;
    Profile::FinishedGame _tally;  // this game's share of the statistics
    int _totalCompletedGames = 0;
    std::optional<Util::Timer> _timer;
    bool _shouldWaitForHighScoreAnim = false;
    bool _didSaveGameData = false;
    bool _savingTurn = false;
    Play::TurnSave _turnSave;
    std::optional<Engine::DateTime> _sessionStart;
    float _currentSessionTimeInSeconds = 0;
    Engine::Vector3 _blockStartPos;
    int lastDragBlockRow = -1;
    int lastDragBlockCol = -1;
    std::vector<Float2> _droppables;
    std::vector<PendingPlacement> _pendingPlacements;
    Engine::RoutineHandle _showHintEmunerator;
    int _currentTutorialStep = -1;
    float tutorialHandZDelta = -1.5f;
    Engine::Sequence _currentHandTweener;
    Engine::Sequence _tutorialBannerTween;
    // The tutorial's pending timed step (the first set-up, a drop's sequence or the pause before
    // the next step): a skip stops it so no step can follow the first game's start.
    Engine::RoutineHandle _tutorialFlow;
    Engine::Routine crTutorialDropSequence(BlockComponent& block, int removedLines,
                                           std::vector<Float2> targets);
    void registerTutorialDragEvents();
    void stopTutorialFlow();
    void stopHandLoop();
    void showTutorialCompleted();
    Util::Multicast<>::Token _tileUpdateToken, _spawnToken, _bestScoreToken;
    void updatePauseButton();
    // ---- pause menu (GameplayPause.cpp) ----
    void onPauseMenuHidden();
    void closePauseMenu();
    Engine::Routine crReplayFromPause();
    // Play time counts only while the game is in front of the player.
    bool isInBackground() const { return _appPaused || !_appFocused; }
    bool _appPaused = false;
    bool _appFocused = true;
    Util::Multicast<>::Token _scoreLoadedToken;
};
