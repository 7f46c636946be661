// The first-time player's tutorial: five fixed steps on three fixed boards. In each step a hand
// moves in a loop from one tray block to its target, the target cells are marked, and only a
// drop of that block exactly on the target counts. Tutorial moves score nothing; when it ends,
// by the last step or the skip button, the profile records it and the first game starts on an
// empty board, keeping the tutorial's moves and play time.
#include <string>

#include "board/BlockHelper.h"
#include "board/ScoreController.h"
#include "board/TileController.h"
#include "board/view/ShadowController.h"
#include "board/view/TileControllerView.h"
#include "persistence/GameProfiles.h"
#include "platform/core/Log.h"
#include "platform/engine/render/Canvas.h"
#include "play/BlockComponent.h"
#include "play/DragableBlockController.h"
#include "play/DropRules.h"
#include "play/Gameplay.h"
#include "services/analytics/TrackingManager.h"
#include "support/core/Constants.h"
#include "support/ui/AudioPlayer.h"
#include "support/ui/Widgets.h"

namespace Sound = Constants::AudioIds::Sound;
using Analytics::EventType;
using Analytics::TrackingManager;

namespace {

constexpr int E = -1;  // an empty cell

void setTutorialPartShown(Engine::GameObject* object, bool shown) {
    if (object)
        object->SetActive(shown);
}

void playTutorialSound(const std::string& id, float volume) {
    if (auto* audio = AudioPlayer::Instance())
        audio->PlaySound(id, volume);
}

// The tray slot whose block each step teaches.
constexpr int stepSlot(int step) {
    return step == 2 ? 0 : step == 4 ? 2 : 1;
}

// The pause before the next step: longer after a clear, so its burst can be watched.
constexpr float stepPause(int step) {
    return step == 2 || step == 3 ? 0.5f : 1.0f;
}

constexpr float TutorialStartDelay = 1.0f;
constexpr float HandTravelTime = 2.0f;
constexpr float HandRestAtBlock = 1.0f;
constexpr float TutorialBannerHold = 1.8f;

}  // namespace

// A row to fill, two columns to fill, then three blocks that end in two rows and two columns.
const std::array<Gameplay::TutorialBoard, 3> Gameplay::TutorialBoards = {{
    {{{E, E, E, E, E, E, E, E},
      {E, E, E, E, E, E, E, E},
      {E, E, E, E, E, E, E, E},
      {E, E, E, E, E, E, E, E},
      {3, 2, 2, E, E, 2, 2, 3},
      {E, E, E, E, E, E, E, E},
      {E, E, E, E, E, E, E, E},
      {E, E, E, E, E, E, E, E}}},
    {{{E, E, E, 5, 5, E, E, E},
      {E, E, E, 5, 5, E, E, E},
      {E, E, E, 5, 5, E, E, E},
      {E, E, E, E, 5, E, E, E},
      {E, E, E, E, E, E, E, E},
      {E, E, E, 0, E, E, E, E},
      {E, E, E, 0, 0, E, E, E},
      {E, E, E, 0, 0, E, E, E}}},
    {{{E, E, E, 5, 5, E, E, E},
      {E, E, E, E, 5, E, E, E},
      {E, E, E, E, E, E, E, E},
      {4, 4, 4, E, E, 1, 2, 2},
      {1, 2, 2, E, E, 4, 4, 4},
      {E, E, E, E, E, E, E, E},
      {E, E, E, E, 5, E, E, E},
      {E, E, E, E, 5, E, E, E}}},
}};

const std::array<std::array<ZUserData::Block, 3>, 3> Gameplay::TutorialBlocks = {{
    {{{0, 0, true}, {Block2x1_2, 5, false}, {0, 0, true}}},
    {{{0, 0, true}, {Block2x3Z_2, 4, false}, {0, 0, true}}},
    {{{Block2x2L_2, 3, false}, {Block3x2L_1, 4, false}, {Block2x2, 2, false}}},
}};

const std::array<Float2, 5> Gameplay::TutorialIndexes = {{{4, 3}, {3, 3}, {1, 3}, {5, 3}, {3, 3}}};

// ---- start and steps ----

void Gameplay::startTutorial() {
    TrackingManager::TrackEvent(EventType::TUTO_START);
    setTutorialPartShown(TutorialHUD, true);
    if (SkipTutorial) {
        SkipTutorial->RemoveAllListeners();
        SkipTutorial->AddOnClicked([this](XButton&) { finishTutorial(false); });
    }
    unscheduleHint();
    _dragableBlockController->CleanUp();
    setTutorialPartShown(TutorialObj, true);
    setTutorialPartShown(TutorialShadow, true);
    _isTutorial = true;
    updatePauseButton();
    _currentTutorialStep = -1;
    _tutorialFlow = StartRoutine(startTutorialWithDelay(TutorialStartDelay));
}

Engine::Routine Gameplay::startTutorialWithDelay(float delay) {
    co_await Engine::WaitForSeconds{delay};
    _tutorialFlow = {};
    setupTutorial(0);
}

void Gameplay::setupTutorial(int tutorialStep) {
    _currentTutorialStep = tutorialStep;
    setTutorialPartShown(TutorialObj, true);
    if (tutorialStep < static_cast<int>(TutorialBoards.size())) {
        const auto& board = TutorialBoards[static_cast<size_t>(tutorialStep)];
        std::vector<std::vector<int>> rows;
        for (const auto& row : board)
            rows.emplace_back(row.begin(), row.end());
        _tileController->SetupTutorialBoard(rows);
        const auto& tray = TutorialBlocks[static_cast<size_t>(tutorialStep)];
        _dragableBlockController->SetupTutorialBlocks(
            std::vector<ZUserData::Block>(tray.begin(), tray.end()));
    }
    registerTutorialDragEvents();
    stopHandLoop();

    const Float2 target = TutorialIndexes[static_cast<size_t>(tutorialStep)];
    const int row = static_cast<int>(target.x), col = static_cast<int>(target.y);
    const int slot = stepSlot(tutorialStep);
    auto& blocks = _dragableBlockController->DragableBlocks;
    // Only the block of the step can be picked up; the others of the last tray wait greyed.
    for (int i = 0; i < DragableBlockController::SlotCount; ++i)
        if (BlockComponent* block = blocks[static_cast<size_t>(i)];
            block && DragableBlockController::IsShown(*block))
            block->SetBlockPlayable(i == slot);
    BlockComponent* taught = blocks[static_cast<size_t>(slot)];
    const int type = taught ? taught->Type : 0;

    _tileController->ShowTutorialHint(*_shadowController, type, row * 8 + col);
    if (TutorialHandObj) {
        Engine::Transform& hand = TutorialHandObj->GetTransform();
        hand.SetPosition(blockIndexToWorldPosition(slot));
        TutorialHandObj->SetActive(true);
        // Each round starts again at the block: the hand rests there, then carries it over.
        _currentHandTweener = Engine::Tweens::NewSequence();
        _currentHandTweener.AppendInterval(HandRestAtBlock)
            .Append(Engine::Tweens::Move(hand, handIndexToWorldPosition(row, col), HandTravelTime)
                        .SetEase(Engine::Ease::InOutSine))
            .SetLoops(-1);
    }
    TrackingManager::TrackEvent(EventType::TUTO_STEP, {{Analytics::ParameterName::STEP_INDEX,
                                                        std::to_string(tutorialStep + 1)}});
}

void Gameplay::registerTutorialDragEvents() {
    _dragableBlockController->RegisterEvents(
        [this](BlockComponent& b, Engine::Vector2 p) { onBeginBlockDrag(b, p); },
        [this](BlockComponent& b, Engine::Vector2 p) { onBlockDrag(b, p); },
        [this](BlockComponent& b, Engine::Vector2 p) { onEndBlockDragInTutorial(b, p); });
}

// ---- positions of the hand ----

Engine::Vector3 Gameplay::blockIndexToWorldPosition(int index) {
    const BlockComponent* block =
        _dragableBlockController->DragableBlocks.at(static_cast<size_t>(index));
    Engine::Vector3 position = block ? block->GetTransform().Position() : Engine::Vector3{};
    position.z = tutorialHandZDelta - 1.5f;
    return position;
}

Engine::Vector3 Gameplay::handIndexToWorldPosition(int row, int col) {
    Engine::Vector3 screen = _tileView->PositionAtIndex(row, col);
    screen.z = tutorialHandZDelta + Constants::GameplayConfig::DraggableBlock_DraggingZ;
    Engine::Vector3 world = _3dCamera->ScreenToWorldPoint(screen);
    world.y -= 0.5f;
    return world;
}

void Gameplay::stopHandLoop() {
    setTutorialPartShown(TutorialHandObj, false);
    _currentHandTweener.Kill();
    _currentHandTweener = {};
}

// ---- the drop ----

bool Gameplay::isValidIndexInTutorial(int row, int col) const {
    if (_currentTutorialStep < 0 || _currentTutorialStep >= TOTAL_TUTOTIRAL_STEP)
        return false;
    const Float2 target = TutorialIndexes[static_cast<size_t>(_currentTutorialStep)];
    return row == static_cast<int>(target.x) && col == static_cast<int>(target.y);
}

void Gameplay::onEndBlockDragInTutorial(BlockComponent& block, Engine::Vector2 pointer) {
    if (!_currentDraggingBlock)
        return;
    _tileController->unhighlightLinesColor();
    // The release position decides, not the last drag move: the finger may have moved since.
    const Engine::Vector3 p = getBlockPosition(block, pointer);
    block.GetTransform().SetPosition(p);
    const Float2 anchor = getFinalBlockIndex(block, p);
    const int row = static_cast<int>(anchor.x), col = static_cast<int>(anchor.y);
    if (isValidIndexInTutorial(row, col)) {
        _shadowController->HideTutorialHints();
        stopHandLoop();
        ++_blockMoves;
        block.EnableCollider(false);  // flying to the board: not to be picked up again
        int removedLines = 0;
        _tileController->PutBlockAt(block, row, col, removedLines, false);
        std::vector<Float2> targets = _tileController->GetDroppableCells();
        if (auto* audio = AudioPlayer::Instance())
            audio->PlayRegularSound(Sound::BlockPlaced, 0.7f, 1);
        block.GetTransform().SetLocalScale({1, 1, 1});
        _pendingPlacements.push_back({&block, row, col, removedLines});
        _tutorialFlow =
            StartRoutine(crTutorialDropSequence(block, removedLines, std::move(targets)));
    } else {
        putDraggingBlockBack();
        playTutorialSound(Sound::BlockMissed, 1.0f);
    }
    _currentDraggingBlock = nullptr;
    hideAllOverlays();
    lastDragBlockRow = lastDragBlockCol = -1;
}

Engine::Routine Gameplay::crTutorialDropSequence(BlockComponent& block, int removedLines,
                                                 std::vector<Float2> targets) {
    block.MoveTo(_tileView->GetSpritesForIndexes(targets), Play::DropRules::CellFlightTime);
    co_await Engine::WaitForSeconds{0.04f};
    showPlacedCells(block);
    // A clear is left to speak for itself: the caption makes room for its burst.
    if (removedLines > 0)
        setTutorialPartShown(TutorialObj, false);
    co_await gotoNextTutorial(stepPause(_currentTutorialStep));
}

Engine::Routine Gameplay::gotoNextTutorial(float delayTime) {
    co_await Engine::WaitForSeconds{delayTime};
    // What follows may end the tutorial, which stops any pending step: this one has run.
    _tutorialFlow = {};
    ++_currentTutorialStep;
    if (_currentTutorialStep >= TOTAL_TUTOTIRAL_STEP)
        finishTutorial(true);
    else
        setupTutorial(_currentTutorialStep);
}

// ---- the end ----

void Gameplay::stopTutorialFlow() {
    if (_tutorialFlow)
        StopRoutine(_tutorialFlow);
    _tutorialFlow = {};
}

void Gameplay::finishTutorial(bool shouldShowCompleteAnim) {
    if (!_isTutorial)
        return;
    // A skip can come at any moment: nothing of the tutorial may go on into the first game.
    stopTutorialFlow();
    stopHandLoop();
    forcePutBlockBack();
    _pendingPlacements.clear();

    _shadowController->HideTutorialHints();
    setTutorialPartShown(TutorialHUD, false);
    setTutorialPartShown(TutorialShadow, false);
    if (SkipTutorial)
        SkipTutorial->RemoveAllListeners();
    setTutorialPartShown(TutorialObj, false);
    if (auto* p = Profile::GameProfiles::ProfileService())
        p->PassTutorial();
    // A position stored while the tutorial ran (the app went to the background) is a tutorial
    // board: once the tutorial is passed it must never come back as a game. The first game starts
    // afresh here, so no stored game is wanted any more either way.
    if (auto* gameData = Profile::GameProfiles::GameDataService(); gameData && gameData->HasSaved())
        gameData->ClearGameData();

    std::vector<int> types;
    for (BlockType t : BlockHelper::GetRandomBlocks(_scoreController->Score))
        types.push_back(static_cast<int>(t));
    _tileController->OnReset();
    // A block on its way back to its slot must not carry the new block to the old place.
    for (BlockComponent* block : _dragableBlockController->DragableBlocks)
        if (block)
            _dragableBlockController->StopMoving(*block);
    _dragableBlockController->SpawnNewBlocks(types);
    registerDragEvents();
    if (PauseBt)
        PauseBt->SetEnable(true);
    _tileController->OnTutorialEnd();

    TrackingManager::TrackEvent(EventType::TUTO_COMPLETE);
    TrackingManager::TrackEvent(EventType::NEW_GAME_START);
    TrackingManager::TrackAttributionEvent(Analytics::AttributionEventType::finish_tutorial);
    _isTutorial = false;
    if (shouldShowCompleteAnim) {
        playTutorialSound(Sound::TutorialCompleted, 1.0f);
        showTutorialCompleted();
    }
}

// The banner pops in over the board and, after a moment, fades away: a picture left standing
// would cover the middle rows of the first game.
void Gameplay::showTutorialCompleted() {
    if (!TextTutorialCompleted)
        return;
    Engine::GameObject& banner = *TextTutorialCompleted;
    Engine::Transform& t = banner.GetTransform();
    auto* group = banner.GetComponent<Engine::CanvasGroup>();
    const auto setAlpha = [group](float a) {
        if (group)
            group->Alpha = a;
    };
    _tutorialBannerTween.Kill();
    setAlpha(1.0f);
    t.SetLocalScale({0.5f, 0.5f, 1});
    banner.SetActive(true);
    _tutorialBannerTween = Engine::Tweens::NewSequence();
    _tutorialBannerTween.Append(Engine::Tweens::Scale(t, 1.0f, 0.3f).SetEase(Engine::Ease::OutBack))
        .AppendInterval(TutorialBannerHold)
        .Append(Engine::Tweens::Scale(t, 1.1f, 0.35f))
        .Join(Engine::Tweens::Float(1.0f, 0.0f, 0.35f, setAlpha))
        .AppendCallback([&banner, &t, setAlpha] {
            banner.SetActive(false);
            t.SetLocalScale({1, 1, 1});
            setAlpha(1.0f);
        })
        .SetLink(banner);
}
