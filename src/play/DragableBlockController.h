#pragma once
// The tray: three fixed slots below the board, each holding one draggable block. It fills the
// slots, says which blocks are left, flies a dropped block back to its slot, hides a placed one,
// greys the blocks at the end of a game, and writes itself into the saved game and back.
#include <array>
#include <functional>
#include <vector>

#include "platform/core/Routine.h"
#include "platform/engine/core/animation/Tween.h"
#include "platform/engine/core/objects/GameObject.h"
#include "play/BlockComponent.h"
#include "support/core/GameRecords.h"
#include "support/core/Multicast.h"

class DragableBlockController : public Engine::Component {
public:
    static constexpr int SlotCount = 3;

    std::array<BlockComponent*, SlotCount> DragableBlocks{};
    // Colour of a new block (the board's weighted colour draw).
    std::function<int()> RandomColorIndex;
    Util::Multicast<> OnSpawnNewBlocks;

    float _blockMovingSpeed = 10.0f;
    float _minimumMovingTime = 0.2f;

    void Init() { CleanUp(); }
    void CleanUp();
    void OnReset() { CleanUp(); }
    void RegisterEvents(BlockComponent::DragCallback onBeginDrag,
                        BlockComponent::DragCallback onDrag,
                        BlockComponent::DragCallback onEndDrag);
    void SpawnNewBlocks(const std::vector<int>& blockTypes);
    void spawnNewBlock(int idx, int type, int colorIndex, bool isTutorial);
    bool NeedSpawnNewBlock() const;
    std::vector<BlockComponent*> GetRemainBlocks() const;
    std::vector<int> GetRemainBlockTypes() const;
    void EnableDragDrop(bool enable);
    void PutDraggingBlockBack(BlockComponent& block);
    // Stops a put-back flight of the block where it is.
    void StopMoving(BlockComponent& block);
    void DeactiveBlock(BlockComponent& block);
    Engine::Routine UpdateGrayBlocks(float timeScale);
    void OnSaving(ZUserData::GameData& gameData) const;
    void OnLoadGameData(const ZUserData::GameData& gameData);
    void SetupTutorialBlocks(const std::vector<ZUserData::Block>& blocks);

    static bool IsShown(const BlockComponent& block);
    Engine::Vector3 getDefaultPositionOfBlock(const BlockComponent& block) const;

private:
    Engine::Routine playSetupSoundWithDelay(float delay);
    // The slots and the blocks they show must agree: three different blocks, and every shown
    // block with the cells of its shape (a block whose cells went back to the pool while it was
    // still shown would be drawn empty and placed as nothing).
    void checkSlots() const;
    // The block the play screen hands back (dropped or put back) must be one of the slots'.
    void checkInTray(const BlockComponent& block) const;

    Engine::Tween _blockMovingTween;
};
