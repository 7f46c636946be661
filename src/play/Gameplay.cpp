#include "play/Gameplay.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "board/BlockHelper.h"
#include "board/ScoreController.h"
#include "board/TileController.h"
#include "board/view/ShadowController.h"
#include "board/view/TileControllerView.h"
#include "persistence/GameProfiles.h"
#include "platform/core/Log.h"
#include "platform/engine/render/Screen.h"
#include "platform/storage/FilePreferenceStore.h"
#include "play/BlockComponent.h"
#include "play/BlockLift.h"
#include "play/DragableBlockController.h"
#include "play/DropRules.h"
#include "play/KeyboardPlay.h"
#include "play/PlayLayout.h"
#include "play/effects/Motion.h"
#include "screens/framework/SceneManager.h"
#include "screens/popups/GameoverPopup.h"
#include "screens/popups/PausePopupMono.h"
#include "screens/popups/PopupScenes.h"
#include "services/analytics/TrackingManager.h"
#include "services/leaderboard/Leaderboard.h"
#include "support/core/Constants.h"
#include "support/core/PreferenceKeys.h"
#include "support/core/Saturating.h"
#include "support/ui/AudioPlayer.h"
#include "support/ui/Widgets.h"

namespace Sound = Constants::AudioIds::Sound;
using Analytics::EventType;
using Analytics::TrackingManager;

namespace {

void playSound(const std::string& id, float volume) {
    if (auto* audio = AudioPlayer::Instance())
        audio->PlaySound(id, volume);
}

void setShown(Engine::GameObject* object, bool shown) {
    if (object)
        object->SetActive(shown);
}

Profile::ProfileService* profile() {
    return Profile::GameProfiles::ProfileService();
}

}  // namespace

Gameplay::Gameplay() = default;
Gameplay::~Gameplay() {
    // The score rules hold a reference to the board: drop them first.
    _ownedScoreController.reset();
    _ownedTileController.reset();
}

std::string Gameplay::SceneName() const {
    return Constants::Scenes::Gameplay;
}

// ---- screen lifecycle ----

void Gameplay::OnActive(ZZ::DataPtr data) {
    (void)data;
    LeaderboardManager::SyncBestScore();
    // A sign-in at start-up usually completes after this: the scores are compared again then.
    _scoreLoadedToken =
        LeaderboardManager::OnScoreLoaded().Add([] { LeaderboardManager::SyncBestScore(); });
    _tileUpdateToken = _tileController->OnGameUpdate.Add([this] { onGameUpdate(); });
    _tileController->Init();
    _dragableBlockController->Init();
    _spawnToken = _dragableBlockController->OnSpawnNewBlocks.Add([this] { onGameUpdate(); });
    _scoreController->Init();
    if (GameOverUI)
        GameOverUI->Hide();
    setShown(TopUI, true);
    onReset();
    auto* gameData = Profile::GameProfiles::GameDataService();
    if (auto* p = profile(); p && !p->HasPlayTutorial())
        startTutorial();
    else if (gameData && gameData->HasSaved())
        loadGameData(gameData->GetGameData());
    else
        TrackingManager::TrackEvent(EventType::NEW_GAME_START);
    if (gameData)
        gameData->OnSaving = [this](ZUserData::GameData& record) { onSaving(record); };
}

void Gameplay::OnShown() {
    if (PauseBt)
        PauseBt->AddOnClicked([this](XButton&) { showPauseMenu(); });
    updatePauseButton();
    _bestScoreToken = _scoreController->OnNewBestScore.Add([this] { showNewBestScore(); });
    Engine::ObjectRef pausePanel;
    if (_pausePopupMono)
        pausePanel = &_pausePopupMono->GetGameObject();
    StartRoutine(Scenes::Popups::PrepareDialogsAhead(pausePanel));
}

void Gameplay::OnHidden() {
    if (PauseBt)
        PauseBt->RemoveAllListeners();
    _dragableBlockController->CleanUp();
    _scoreController->CleanUp();
    _tileController->CleanUp();
    _tileController->OnGameUpdate.Remove(_tileUpdateToken);
    _dragableBlockController->OnSpawnNewBlocks.Remove(_spawnToken);
    _scoreController->OnNewBestScore.Remove(_bestScoreToken);
    LeaderboardManager::OnScoreLoaded().Remove(_scoreLoadedToken);
    if (auto* gameData = Profile::GameProfiles::GameDataService())
        gameData->OnSaving = nullptr;
}

// The pause button answers outside the tutorial only.
void Gameplay::updatePauseButton() {
    if (PauseBt)
        PauseBt->SetEnable(!_isTutorial);
}

void Gameplay::OnKeyBack() {
    // Escape first puts back a block the keys hold (one picked in this very frame too).
    if (_keyboard)
        _keyboard->TakeKeys();
    if (_keyboard && _keyboard->PutBack())
        return;
    if (!_isTutorial && _gameState != GameState::Tutorial)
        showPauseMenu();
}

// ---- new game, restore ----

void Gameplay::onReset() {
    _isBreakBestScore = false;
    _usedOneMoreChance = false;
    _blockMoves = 0;
    _tally = {};
    _currentDraggingBlock = nullptr;
    _totalCompletedGames = Prefs::Get(Engine::Storage::Preferences(), Prefs::GameCount);
    _dragableBlockController->OnReset();
    _scoreController->OnReset();
    _tileController->OnReset();
    if (GameOverUI)
        GameOverUI->Hide();
    setShown(TopUI, true);
    setShown(TextTutorialCompleted, false);
    setShown(TextGameOver, false);
    setShown(TextHighScore, false);
    registerDragEvents();
    updateDraggableObjects();
    _gameState = GameState::Playing;
    _timer.emplace();
    _timer->Start(0);
}

void Gameplay::registerDragEvents() {
    _dragableBlockController->RegisterEvents(
        [this](BlockComponent& b, Engine::Vector2 p) { onBeginBlockDrag(b, p); },
        [this](BlockComponent& b, Engine::Vector2 p) { onBlockDrag(b, p); },
        [this](BlockComponent& b, Engine::Vector2 p) { onEndBlockDrag(b, p); });
    // The system ends a held press before telling us of the pause or the lost focus: that
    // pointer-up is not a drop, the block goes back to its slot.
    for (BlockComponent* block : _dragableBlockController->DragableBlocks)
        if (block)
            block->OnCancelDragCB = [this](BlockComponent&, Engine::Vector2) {
                forcePutBlockBack();
            };
}

void Gameplay::loadGameData(ZUserData::GameData& record) {
    _scoreController->OnLoadGameData(record);
    _tileController->OnLoadGameData(record);
    _dragableBlockController->OnLoadGameData(record);
    _isBreakBestScore = record.IsBreakBestScore;
    _usedOneMoreChance = record.UsedOneMoreChance;
    _blockMoves = record.Moves;
    // The tallies go on from where the game was saved (0 from a record too old to hold them; a
    // damaged negative value is not carried into the statistics).
    _tally = {};
    _tally.Lines = std::max(0, record.LinesCleared);
    _tally.BestCombo = std::max(0, record.BestCombo);
    auto& prefs = Engine::Storage::Preferences();
    const std::string start = Prefs::Get(prefs, Prefs::SessionStartDate);
    _sessionStart = start.empty() ? std::nullopt : Engine::DateTime::Parse(start);
    if (!start.empty() && !_sessionStart)
        Engine::Log::Warning("Stored session start \"" + start + "\" is not a date and is ignored");
    _currentSessionTimeInSeconds = Prefs::Get(prefs, Prefs::CurrentSessionTime);
    registerDragEvents();
    setBlocksPlayable();
    if (_timer)
        _timer->TakeTime(std::max(0.0f, record.Duration));
    if (auto* gameData = Profile::GameProfiles::GameDataService())
        gameData->ClearGameData();
    StartRoutine(crWriteBackRestoredGame());
    playSound(Sound::NewGame, 1.0f);
    // A game saved after its last tray block was placed but before the refill comes back with an
    // empty tray; nothing would ever refill it, so that turn end's refill is made here.
    if (_dragableBlockController->NeedSpawnNewBlock())
        updateDraggableObjects();
    // A stored game in which nothing fits any more could only be left through the pause menu's
    // restart; it is ended as any other game that ran out of moves.
    if (!_dragableBlockController->GetRemainBlocks().empty() && !anyBlockFits())
        checkAvailableSlots();
}

bool Gameplay::anyBlockFits() const {
    for (BlockComponent* block : _dragableBlockController->GetRemainBlocks())
        if (_tileController->CanPutBlockOnBoard(*block))
            return true;
    return false;
}

// ---- drop position ----

float Gameplay::getDeltaMoveForBlock(int rowCount) {
    return Play::DropRules::DeltaMoveForBlock(_tileView->CellScreenDistanceY(), rowCount);
}

Engine::Vector3 Gameplay::getBlockPosition(const BlockComponent& block, Engine::Vector2 pointer) {
    const Engine::Vector3 screen{pointer.x, pointer.y + getDeltaMoveForBlock(block.Height()),
                                 Constants::GameplayConfig::DraggableBlock_DraggingZ};
    return _3dCamera->ScreenToWorldPoint(screen);
}

Float2 Gameplay::getFinalBlockIndex(const BlockComponent& block, Engine::Vector3 worldPosition) {
    const Engine::Vector3 screen = _3dCamera->WorldToScreenPoint(worldPosition);
    const Float2 index = _tileView->IndexAtPosition(screen.XY());
    const auto anchor =
        Play::DropRules::FinalBlockIndex(index.x, index.y, block.Width(), block.Height());
    return {static_cast<float>(anchor.Row), static_cast<float>(anchor.Col)};
}

// ---- drag ----

void Gameplay::refreshLayout() {
    if (_layout)
        _layout->Refresh();
}

void Gameplay::onLayoutChanged() {
    if (_tileView)
        _tileView->ResetScreenMapping();
    // The pointer has not moved on the window, but the board has moved under it: follow it as a
    // move would, so the block is drawn and dropped where the pointer now is.
    if (_currentDraggingBlock)
        onBlockDrag(*_currentDraggingBlock, Engine::Screen::WindowToScreen(_dragPointerWindow));
}

void Gameplay::onBeginBlockDrag(BlockComponent& block, Engine::Vector2 pointer) {
    if (!block.isPlayable() || !block.ColliderEnabled())
        return;
    refreshLayout();
    _dragPointerWindow = Engine::Screen::ScreenToWindow(pointer);
    if (_currentDraggingBlock && _currentDraggingBlock != &block)
        putDraggingBlockBack();
    _dragableBlockController->StopMoving(block);
    Effect::Motion::ApplyToBoard(*_tileView);
    block.UpdateMiniblockScale(0.945f);
    _blockStartPos = getBlockPosition(block, pointer);
    if (_lift)
        _lift->Begin(block, _blockStartPos);
    _currentDraggingBlock = &block;
    unscheduleHint();
    lastDragBlockRow = lastDragBlockCol = -1;
}

void Gameplay::onBlockDrag(BlockComponent& block, Engine::Vector2 pointer) {
    if (!_currentDraggingBlock)
        return;
    refreshLayout();
    _dragPointerWindow = Engine::Screen::ScreenToWindow(pointer);
    // The safe area is the whole game area on the desktop; leaving it vertically cancels.
    if (pointer.y < 0 || pointer.y > static_cast<float>(Engine::Screen::Height())) {
        putDraggingBlockBack();
        return;
    }
    const Engine::Vector3 p = getBlockPosition(block, pointer);
    if (_lift)
        _lift->Follow(block, p);
    else
        block.GetTransform().SetPosition(p);
    _currentDraggingBlock = &block;
    const Float2 anchor = getFinalBlockIndex(block, p);
    const int row = static_cast<int>(anchor.x), col = static_cast<int>(anchor.y);
    _tileController->CheckFulfilledLines(block, row, col);
    if (_tileController->CanPutBlockAt(block, row, col, false) && !_isTutorial) {
        // The fit test has just written every cell's target: read them back without copying
        // the board's list, so a drag frame allocates nothing.
        block.CollectSnapTargets(_droppables);
        _shadowController->ActiveHighlightForBlock(TileControllerView::GetColor(block.ColorIndex()),
                                                   _droppables, ShadowType::Shadow);
    } else {
        _shadowController->DeactiveHighlight(ShadowType::Shadow);
    }
    lastDragBlockRow = row;
    lastDragBlockCol = col;
}

void Gameplay::onEndBlockDrag(BlockComponent& block, Engine::Vector2 pointer) {
    if (!_currentDraggingBlock)
        return;
    refreshLayout();
    if (_lift)
        _lift->Stop();
    _shadowController->DeactiveHighlight(ShadowType::Shadow);
    const Engine::Vector3 p = getBlockPosition(block, pointer);
    const int row = lastDragBlockRow, col = lastDragBlockCol;
    const bool valid =
        !(p == _blockStartPos) && _tileController->CanPutBlockAt(block, row, col, false);
    if (valid) {
        _blockMoves = Util::SaturatingAdd(_blockMoves, 1);
        // The placed block stays on screen for its flight; it must not be picked up again.
        block.EnableCollider(false);
        int removedLines = 0;
        _tileController->PutBlockAt(block, row, col, removedLines, false);
        _tally.Lines = Util::SaturatingAdd(_tally.Lines, removedLines);
        _tally.BestCombo = std::max(_tally.BestCombo, removedLines);
        std::vector<Float2> targets = _tileController->GetDroppableCells();
        if (auto* audio = AudioPlayer::Instance())
            audio->PlayRegularSound(Sound::BlockPlaced, 0.7f, 1);
        setBlocksPlayable();
        unscheduleHint();
        _tileController->unhighlightLinesColor();
        _pendingPlacements.push_back({&block, row, col, removedLines});
        StartRoutine(crDropSequence(block, removedLines, std::move(targets)));
    } else {
        _tileController->unhighlightLinesColor();
        putDraggingBlockBack();
        playSound(Sound::BlockMissed, 1.0f);
        scheduleHint(1);
    }
    _currentDraggingBlock = nullptr;
    _shadowController->DeactiveAllHighlight();
    lastDragBlockRow = lastDragBlockCol = -1;
}

Engine::Routine Gameplay::crDropSequence(BlockComponent& block, int removedLines,
                                         std::vector<Float2> targets) {
    block.MoveTo(_tileView->GetSpritesForIndexes(targets), Play::DropRules::CellFlightTime);
    co_await Engine::WaitForSeconds{Play::DropRules::ShowPlacedCellsDelay};
    showPlacedCells(block);
    co_await Engine::WaitForSeconds{Play::DropRules::TurnEndWait(removedLines)};
    // A game that ended through another drop's turn end is over: no refill, no second ending.
    if (_gameState == GameState::Gameover)
        co_return;
    updateDraggableObjects();
    checkAvailableSlots();
    saveTurn();
    OnTurnEnded.Invoke();
}

// The drop's second step: the board shows the placed cells, the tray slot empties and the
// lines are scored. Done once per drop, by its sequence or earlier by a save.
void Gameplay::showPlacedCells(BlockComponent& block) {
    const auto pending =
        std::find_if(_pendingPlacements.begin(), _pendingPlacements.end(),
                     [&block](const PendingPlacement& p) { return p.Block == &block; });
    if (pending == _pendingPlacements.end())
        return;
    const PendingPlacement placement = *pending;
    _pendingPlacements.erase(pending);
    _tileController->EnableSpriteAt(block, placement.Row, placement.Col);
    _dragableBlockController->DeactiveBlock(block);
    _tileController->OnTilesChanged(block, placement.Row, placement.Col, placement.RemovedLines);
    playSound(Sound::Combo + std::to_string(placement.RemovedLines),
              placement.RemovedLines == 1 ? 0.7f : 1.0f);
}

// A save between a drop and the moment its cells show would store the move and the board with
// the block, but the block still in the tray and its lines unscored: the step is taken now.
void Gameplay::finishPendingPlacements() {
    while (!_pendingPlacements.empty())
        showPlacedCells(*_pendingPlacements.front().Block);
}

void Gameplay::putDraggingBlockBack() {
    if (_lift)
        _lift->Stop();
    if (_currentDraggingBlock) {
        // The drag ends here without a drop (cancelled, another block taken, the app left): the
        // lines it previewed must not stay tinted and wiggling on the board.
        _tileController->unhighlightLinesColor();
        _dragableBlockController->PutDraggingBlockBack(*_currentDraggingBlock);
    }
    _currentDraggingBlock = nullptr;
    _shadowController->DeactiveHighlight(ShadowType::Shadow);
    lastDragBlockRow = lastDragBlockCol = -1;
}

void Gameplay::forcePutBlockBack() {
    try {
        putDraggingBlockBack();
    } catch (const std::exception& e) {
        Engine::Log::Warning(std::string("Putting the dragged block back failed: ") + e.what());
    }
}

// ---- turn end ----

void Gameplay::updateDraggableObjects() {
    if (_dragableBlockController->NeedSpawnNewBlock()) {
        std::vector<int> types;
        for (BlockType t : BlockHelper::GetRandomBlocks(_scoreController->Score))
            types.push_back(static_cast<int>(t));
        _dragableBlockController->SpawnNewBlocks(types);
    }
    scheduleHint(1);
}

void Gameplay::checkAvailableSlots() {
    if (_gameState == GameState::Gameover)
        return;
    for (BlockComponent* block : _dragableBlockController->DragableBlocks)
        if (block && DragableBlockController::IsShown(*block) &&
            _tileController->CanPutBlockOnBoard(*block))
            return;
    _scoreController->OnGameOver();
    _gameState = GameState::Gameover;
    recordStatistics();
    // A position saved earlier in this game must not come back after the game has ended. Written
    // off the frame like the turn-end saves, and ordered after them.
    if (auto* gameData = Profile::GameProfiles::GameDataService();
        gameData && gameData->HasSaved()) {
        gameData->GetGameData().HasSaved = false;
        _turnSave.Write(*gameData);
    }
    _dragableBlockController->EnableDragDrop(false);
    if (GameOverUI)
        GameOverUI->PrepareBackground();
    StartRoutine(showNoMoreMoveThenGoToGameOver());
}

void Gameplay::recordStatistics() {
    auto* statistics = Profile::GameProfiles::Statistics();
    if (!statistics || _isTutorial)
        return;
    _tally.Score = _scoreController->Score;
    _tally.Seconds = _timer ? _timer->Seconds() : 0.0;
    statistics->AddGame(_tally);
}

void Gameplay::setBlocksPlayable() {
    for (BlockComponent* block : _dragableBlockController->DragableBlocks)
        if (block && DragableBlockController::IsShown(*block) && block != _currentDraggingBlock)
            block->SetBlockPlayable(isBlockPlayable(*block));
}

bool Gameplay::isBlockPlayable(BlockComponent& block) {
    return _tileController->CanPutBlockOnBoard(block);
}

// ---- game over ----

Engine::Routine Gameplay::showNoMoreMoveThenGoToGameOver() {
    co_await Engine::WaitForSeconds{0.5f};
    if (_shouldWaitForHighScoreAnim) {
        co_await Engine::WaitForSeconds{1.3f};
        _shouldWaitForHighScoreAnim = false;
    }
    co_await crPlayNoMoreMovesEffect(1.0f);
    co_await goToGameOver();
}

Engine::Routine Gameplay::crPlayNoMoreMovesEffect(float timeScale) {
    if (auto* p = profile(); p && _scoreController->Score > p->BestScore())
        p->SetBestScore(_scoreController->Score);
    co_await _dragableBlockController->UpdateGrayBlocks(1.0f);
    co_await Engine::WaitForSeconds{timeScale * 0.1f};
    setShown(TextGameOver, true);
    playSound(Sound::GameOver, 1.0f);
    co_await Engine::WaitForSeconds{3.5f};
    setShown(TextGameOver, false);
}

Engine::Routine Gameplay::goToGameOver() {
    co_await Engine::WaitForEndOfFrame{};
    showGameOverImmediately();
}

void Gameplay::showGameOverImmediately() {
    closePauseMenu();
    setShown(TopUI, false);
    if (GameOverUI) {
        GameOverUI->OnReplay = [this] { StartRoutine(crResetGame(true)); };
        auto data = std::make_shared<Scenes::Popups::GameOverData>();
        data->Score = _scoreController->Score;
        data->IsBreakBestScore = _isBreakBestScore;
        GameOverUI->Show(data);
    }
    trackGameOverEvents();
    OnGameOverShown.Invoke();
}

void Gameplay::trackGameOverEvents() {
    const int secs = _timer ? Util::SaturatingInt(_timer->Seconds()) : 0;
    auto parameters =
        TrackingManager::GameOverParameters(secs, _scoreController->Score, _blockMoves);
    TrackingManager::TrackEvent(EventType::GAMEOVER, parameters);
    if (_isBreakBestScore) {
        parameters[Analytics::ParameterName::DAYS_FROM_FIRST_LAUNCH] =
            static_cast<int32_t>(TrackingManager::GetDaysFromFirstLaunch());
        TrackingManager::TrackEvent(EventType::NEW_HIGHSCORE, parameters);
    }
}

Engine::Routine Gameplay::crResetGame(bool shouldShowEffect) {
    if (shouldShowEffect) {
        if (GameOverUI)
            GameOverUI->Hide();
        // The top bar comes back with the board it belongs to, not a moment after its cells
        // have gone.
        setShown(TopUI, true);
        _tileController->removeAllCellsAtGameOver();
        playSound(Sound::NewGame, 1.0f);
    }
    resetDateTimeSession();
    co_await Engine::WaitForSeconds{ZZ::SceneManager::SceneAnimationTime() + 0.2f};
    onReset();
    TrackingManager::TrackEvent(EventType::NEW_GAME_START);
}

// ---- best score ----

void Gameplay::showNewBestScore() {
    if (_gameState == GameState::Gameover || _isTutorial)
        return;
    _isBreakBestScore = true;
    StartRoutine(crShowBestScoreEffect());
}

Engine::Routine Gameplay::crShowBestScoreEffect() {
    if (_scoreController->ShouldWaitForCompliment)
        co_await Engine::WaitForSeconds{1.2f};
    _shouldWaitForHighScoreAnim = true;
    playSound(Sound::BestScore, 1.0f);
    setShown(TextHighScore, true);
    co_await Engine::WaitForSeconds{4.0f};
    setShown(TextHighScore, false);
    _shouldWaitForHighScoreAnim = false;
    _scoreController->ShouldWaitForCompliment = false;
}

// ---- last-spot hint ----

void Gameplay::scheduleHint(float delayTime) {
    if (_isTutorial)
        return;
    unscheduleHint();
    const Engine::RoutineHandle handle =
        StartRoutine(crShowHintIfUserNotActive(delayTime),
                     [this](std::exception_ptr) { _showHintEmunerator = {}; });
    // A routine that decided at once to show nothing has already ended: keep no handle for it.
    _showHintEmunerator =
        GetWorld().GetScheduler().IsRunning(handle) ? handle : Engine::RoutineHandle{};
}

void Gameplay::unscheduleHint() {
    _shadowController->DeactiveHighlight(ShadowType::Hint);
    if (_showHintEmunerator)
        StopRoutine(_showHintEmunerator);
    _showHintEmunerator = {};
}

Engine::Routine Gameplay::crShowHintIfUserNotActive(float delayTime) {
    // The decision is taken at once: the delay a caller passes is not waited for.
    (void)delayTime;
    const auto remain = _dragableBlockController->GetRemainBlocks();
    if (remain.size() != 1 || _tileController->GetAvailableIndexes(*remain[0]).size() != 1)
        co_return;
    co_await Engine::WaitForSeconds{0.01f};
    const HintType type =
        _totalCompletedGames <= 10 ? HintType::Puttable_WellArranged_Combos : HintType::Puttable;
    _tileController->ShowHintIfAvailable(_dragableBlockController->GetRemainBlockTypes(),
                                         _shadowController, type);
}

// ---- timer, saving, background ----

void Gameplay::FixedUpdate() {
    // The runtime keeps stepping slowly in the background: that time is not play time.
    if (!_isPause && !isInBackground() && _timer)
        _timer->TakeTime(Engine::Time::FixedDeltaTime());
}

void Gameplay::onSaving(ZUserData::GameData& record) {
    if (_gameState == GameState::Gameover)
        return;
    // A turn-end save leaves a block the player holds in their hand: the record shows it in its
    // slot, where it is until dropped.
    if (!_savingTurn)
        forcePutBlockBack();
    finishPendingPlacements();
    _scoreController->OnSaving(record);
    _tileController->OnSaving(record);
    _dragableBlockController->OnSaving(record);
    if (_timer)
        record.Duration = _timer->Seconds();
    storeSession();
    record.Moves = _blockMoves;
    record.LinesCleared = _tally.Lines;
    record.BestCombo = _tally.BestCombo;
    record.HasSaved = true;
}

// The record was cleared at the restore, so a game that cannot even be shown cannot fail every
// start. Once it has been drawn it is written back: a kill before the next save keeps it.
Engine::Routine Gameplay::crWriteBackRestoredGame() {
    co_await Engine::WaitForEndOfFrame{};
    auto* gameData = Profile::GameProfiles::GameDataService();
    if (gameData && _gameState == GameState::Playing && !gameData->HasSaved())
        gameData->KeepRestoredGame();
}

// Every finished turn is written at once, so a crash or a kill loses at most the move in
// flight; the profile goes with it when it has a deferred write pending. A game that is over is
// never written as running (its record was cleared when it ended).
void Gameplay::saveTurn() {
    if (_gameState == GameState::Gameover || _isTutorial)
        return;
    auto* gameData = Profile::GameProfiles::GameDataService();
    if (!gameData)
        return;
    _savingTurn = true;
    onSaving(gameData->GetGameData());
    _savingTurn = false;
    _turnSave.Write(*gameData);
    if (auto* p = profile(); p && p->Saver().HasPendingSave())
        p->forceSave();
}

void Gameplay::storeSession() {
    auto& prefs = Engine::Storage::Preferences();
    Prefs::Set(prefs, Prefs::SessionStartDate, _sessionStart ? _sessionStart->ToIsoLocal() : "");
    Prefs::Set(prefs, Prefs::CurrentSessionTime, _currentSessionTimeInSeconds);
}

void Gameplay::resetDateTimeSession() {
    // Today's local midnight: the session belongs to the calendar day it started on.
    const std::time_t now = static_cast<std::time_t>(Engine::DateTime::Now().UnixSeconds());
    std::tm local{};
    localtime_r(&now, &local);
    local.tm_hour = local.tm_min = local.tm_sec = 0;
    local.tm_isdst = -1;
    const std::time_t midnightSeconds = std::mktime(&local);
    const auto midnight =
        Engine::DateTime::FromUnixTicks(static_cast<int64_t>(midnightSeconds) * 10'000'000);
    if (_sessionStart && *_sessionStart >= midnight)
        return;
    _currentSessionTimeInSeconds = 0;
    _sessionStart = midnight;
}

void Gameplay::hideAllOverlays() {
    _shadowController->DeactiveAllHighlight();
}

void Gameplay::saveForBackground() {
    if (!_didSaveGameData) {
        if (auto* p = profile())
            p->SaveProfileData();
        storeSession();
        _didSaveGameData = true;
    } else {
        _didSaveGameData = false;
    }
}

void Gameplay::OnApplicationPause(bool paused) {
    _appPaused = paused;
    forcePutBlockBack();
    if (paused) {
        hideAllOverlays();
        saveForBackground();
    } else {
        _didSaveGameData = false;
    }
}

void Gameplay::OnApplicationFocus(bool hasFocus) {
    _appFocused = hasFocus;
    if (!hasFocus) {
        hideAllOverlays();
        saveForBackground();
    } else {
        _didSaveGameData = false;
        if (_currentDraggingBlock)
            putDraggingBlockBack();
    }
}
