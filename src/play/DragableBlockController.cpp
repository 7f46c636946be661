/*
 * Keeps a tray of three slots whose block objects are reused: a slot counts as used up when its
 * object is inactive, and that flag drives the refill test, the lists of remaining blocks and the
 * saved record. Spawning, loading and tutorial setup go through spawnNewBlock and then check the
 * slots. A block handed back goes either to PutDraggingBlockBack, which starts a flight home, or
 * to DeactiveBlock, which empties and hides it. The flight is keyed on the block's address so that
 * StopMoving and DeactiveBlock can end it.
 */
#include "play/DragableBlockController.h"

#include "platform/core/Log.h"
#include "play/DropRules.h"
#include "play/effects/Motion.h"
#include "support/core/Check.h"
#include "support/core/Constants.h"
#include "support/ui/AudioPlayer.h"

void DragableBlockController::CleanUp() {
    for (BlockComponent* block : DragableBlocks)
        if (block)
            DeactiveBlock(*block);
}

// Reaches only the blocks in the slots at the time of the call, so the slots must be assigned
// first. OnCancelDragCB is not touched here.
void DragableBlockController::RegisterEvents(BlockComponent::DragCallback onBeginDrag,
                                             BlockComponent::DragCallback onDrag,
                                             BlockComponent::DragCallback onEndDrag) {
    for (BlockComponent* block : DragableBlocks) {
        if (!block)
            continue;
        block->OnBeginDragCB = onBeginDrag;
        block->OnDragCB = onDrag;
        block->OnEndDragCB = onEndDrag;
    }
}

// With too few types the error is logged and the slots that have one are still filled: two types
// refill slots 0 and 1 and leave slot 2 as it was.
void DragableBlockController::SpawnNewBlocks(const std::vector<int>& blockTypes) {
    if (blockTypes.size() < SlotCount)
        Engine::Log::Error("SpawnNewBlocks needs three block types, got " +
                           std::to_string(blockTypes.size()));
    for (size_t idx = 0; idx < SlotCount && idx < blockTypes.size(); ++idx) {
        const int colorIndex = RandomColorIndex ? RandomColorIndex() : 0;
        spawnNewBlock(static_cast<int>(idx), blockTypes[idx], colorIndex, false);
    }
    checkSlots();
    // Handlers run after the filling and the check, so they see the finished tray.
    if (OnSpawnNewBlocks.HasHandlers())
        OnSpawnNewBlocks.Invoke();
}

void DragableBlockController::spawnNewBlock(int idx, int type, int colorIndex, bool isTutorial) {
    (void)isTutorial;
    BlockComponent* block = DragableBlocks.at(static_cast<size_t>(idx));
    if (!block)
        return;
    block->CleanUp();
    block->Build(type, colorIndex);
    block->EnableCollider(true);
    block->GetGameObject().SetActive(true);
    // The resting place depends on the block's height, so it is set after Build has given the
    // block its shape.
    block->GetTransform().SetLocalPosition(getDefaultPositionOfBlock(*block));
}

bool DragableBlockController::IsShown(const BlockComponent& block) {
    return block.GetGameObject().ActiveSelf();
}

// Null slots count as used up, so a tray without blocks also asks for new ones.
bool DragableBlockController::NeedSpawnNewBlock() const {
    for (const BlockComponent* block : DragableBlocks)
        if (block && IsShown(*block))
            return false;
    return true;
}

std::vector<BlockComponent*> DragableBlockController::GetRemainBlocks() const {
    checkSlots();
    std::vector<BlockComponent*> blocks;
    for (BlockComponent* block : DragableBlocks)
        if (block && IsShown(*block))
            blocks.push_back(block);
    return blocks;
}

std::vector<int> DragableBlockController::GetRemainBlockTypes() const {
    checkSlots();
    std::vector<int> types;
    for (const BlockComponent* block : DragableBlocks)
        if (block && IsShown(*block))
            types.push_back(block->Type);
    return types;
}

void DragableBlockController::EnableDragDrop(bool enable) {
    for (BlockComponent* block : DragableBlocks)
        if (block)
            block->EnableCollider(enable);
}

// A block three cells high rests at 3 * 0.5 * 1.01 * 0.5 = 0.7575 in local units.
Engine::Vector3 DragableBlockController::getDefaultPositionOfBlock(
    const BlockComponent& block) const {
    return {0.0f, Play::DropRules::DefaultBlockY(block.Height()), 0.0f};
}

void DragableBlockController::PutDraggingBlockBack(BlockComponent& block) {
    checkInTray(block);
    const Engine::Vector3 target = getDefaultPositionOfBlock(block);
    const float distance = (block.GetTransform().LocalPosition() - target).Magnitude();
    // _minimumMovingTime acts as the upper limit here: at speed 10 a distance of 1 takes 0.1 s,
    // while 5 would take 0.5 s and is cut to 0.2 s. The time scale is applied after the cut.
    const float duration =
        Play::DropRules::PutBackDuration(distance, _blockMovingSpeed, _minimumMovingTime) *
        Effect::Motion::TimeScale();
    // Keyed on the block, not its transform, so a pick-up can stop the flight without touching
    // the block's scale animations.
    _blockMovingTween = Engine::Tweens::LocalMove(block.GetTransform(), target, duration)
                            .SetEase(Engine::Ease::InCubic)
                            .SetId(&block);
    block.onBackToPos();
}

void DragableBlockController::StopMoving(BlockComponent& block) {
    Engine::Tweens::Kill(&block);
}

void DragableBlockController::DeactiveBlock(BlockComponent& block) {
    checkInTray(block);
    // A flight still running could go on moving the block after it is hidden, or into its next
    // use, so it ends first.
    Engine::Tweens::Kill(&block);
    block.CleanUp();
    block.GetGameObject().SetActive(false);
}

Engine::Routine DragableBlockController::UpdateGrayBlocks(float timeScale) {
    (void)timeScale;
    for (BlockComponent* block : DragableBlocks)
        if (block)
            block->SetBlockPlayable(false);
    co_await Engine::NextFrame{};
}

// Hidden blocks are written as well, flagged IsEmpty, so with three blocks in place record i
// belongs to slot i, as loading expects.
void DragableBlockController::OnSaving(ZUserData::GameData& gameData) const {
    std::vector<ZUserData::Block> blocks;
    for (const BlockComponent* block : DragableBlocks) {
        if (!block)
            continue;
        blocks.push_back({block->Type, block->ColorIndex(), !IsShown(*block)});
    }
    gameData.Blocks = std::move(blocks);
}

// A record without a block list leaves the tray as it is.
void DragableBlockController::OnLoadGameData(const ZUserData::GameData& gameData) {
    if (!gameData.Blocks)
        return;
    const auto& blocks = *gameData.Blocks;
    // The tray never writes more than its three slots; extra entries of a foreign record are
    // dropped rather than indexing past the slots.
    if (blocks.size() > SlotCount)
        Engine::Log::Warning("Saved tray holds " + std::to_string(blocks.size()) +
                             " blocks; only the first three are restored");
    for (size_t i = 0; i < blocks.size() && i < SlotCount; ++i) {
        spawnNewBlock(static_cast<int>(i), blocks[i].Type, blocks[i].ColorIndex, false);
        // spawnNewBlock shows the block, so the saved empty state has to be applied after it.
        DragableBlocks[i]->GetGameObject().SetActive(!blocks[i].IsEmpty);
    }
    checkSlots();
}

void DragableBlockController::SetupTutorialBlocks(const std::vector<ZUserData::Block>& blocks) {
    for (size_t idx = 0; idx < SlotCount && idx < blocks.size(); ++idx) {
        spawnNewBlock(static_cast<int>(idx), blocks[idx].Type, blocks[idx].ColorIndex, false);
        DragableBlocks[idx]->GetGameObject().SetActive(!blocks[idx].IsEmpty);
    }
    checkSlots();
    // The delay runs in its own routine, so the blocks are in place before the sound is due.
    StartRoutine(playSetupSoundWithDelay(0.2f));
}

Engine::Routine DragableBlockController::playSetupSoundWithDelay(float delay) {
    co_await Engine::WaitForSeconds{delay};
    if (auto* audio = AudioPlayer::Instance())
        audio->PlaySound(Constants::AudioIds::Sound::SpawnBlock, 0.5f);
}

void DragableBlockController::checkSlots() const {
    for (size_t i = 0; i < SlotCount; ++i) {
        const BlockComponent* block = DragableBlocks[i];
        // Skipped before the comparison, so two null slots do not count as the same block.
        if (!block)
            continue;
        // Looking only at earlier slots compares each pair once: 1 with 0, then 2 with 0 and 1.
        for (size_t j = 0; j < i; ++j)
            TOLVANIS_CHECK(DragableBlocks[j] != block, "tray slots " + std::to_string(j) + " and " +
                                                           std::to_string(i) +
                                                           " hold the same block");
        // Without a cell source (a bare block) there are no cells to compare.
        if (IsShown(*block) && block->Cells.Take)
            TOLVANIS_CHECK(static_cast<int>(block->LiveCells().size()) == block->CellCount(),
                           "tray slot " + std::to_string(i) + " shows block type " +
                               std::to_string(block->Type) + " with " +
                               std::to_string(block->LiveCells().size()) + " cells instead of " +
                               std::to_string(block->CellCount()));
    }
}

void DragableBlockController::checkInTray(const BlockComponent& block) const {
    bool inTray = false;
    for (const BlockComponent* slot : DragableBlocks)
        inTray = inTray || slot == &block;
    TOLVANIS_CHECK(inTray, "a block of type " + std::to_string(block.Type) +
                               " was handed back to the tray but sits in none of its slots");
}
