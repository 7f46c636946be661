#pragma once
// The 8 by 8 board: which cells are filled and with which colour, whether a block fits, placing
// it and clearing full rows and columns, the saved-game form of the board, the availability
// scans, and the hint search. The logic runs without a view: the cell views, highlights and
// overlays are reached through ITileView and IShadowController (empty by default), and timed
// steps (delayed clears, the hint search) run on the scheduler it is given.
#include <array>
#include <cstdint>
#include <vector>

#include "board/BoardBits.h"
#include "board/BoardBlock.h"
#include "board/BoardTypes.h"
#include "board/HintSearch.h"
#include "board/TileView.h"
#include "platform/core/Random.h"
#include "platform/core/Routine.h"
#include "support/core/GameRecords.h"
#include "support/core/Multicast.h"

class TileController {
public:
    using Cells = std::array<int32_t, 64>;
    // (block, row, col, removedLineCount), raised after a placement has been shown.
    using TileChangeHandler = Util::Multicast<IBoardBlock&, int, int, int>;

    static TileController* Instance;

    explicit TileController(Engine::Scheduler& scheduler, ITileView* view = nullptr);
    ~TileController();
    TileController(const TileController&) = delete;
    TileController& operator=(const TileController&) = delete;

    TileChangeHandler OnTileChanged;
    Util::Multicast<> OnGameUpdate;  // the play screen subscribes; the board never raises it

    // The view; null restores the empty one.
    void SetView(ITileView* view);
    // The source of the colour draws, the game-over shuffle and the hint's random choices.
    void SetRandom(Engine::Random& random) { _random = &random; }

    // ---- lifecycle ----
    void Init();
    void OnReset();
    void CleanUp();
    void resetGrid();

    // ---- board model ----
    bool isActiveAt(int row, int col, bool useFakeBoard = false) const;
    bool IsEmptyAt(int row, int col, bool useFakeBoard = false) const;
    bool CanPutBlockAt(IBoardBlock& block, int row, int col, bool useFakeBoard = false);
    std::vector<Float2> GetDroppableCells() const { return _droppableCells; }
    bool PutBlockAt(IBoardBlock& block, int row, int col, int& removedLines,
                    bool useFakeBoard = false);
    int checkGrid(std::vector<int>& filledRows, std::vector<int>& filledColumns,
                  bool useFakeBoard = false) const;
    void EnableSpriteAt(IBoardBlock& block, int row, int col);
    void OnTilesChanged(IBoardBlock& block, int row, int col, int removedLines);
    void updateBlockTypeAt(int row, int col, int colorIndex, bool haveAnim, bool useAnimBig);
    void removeCell(int row, int col, float delay);
    void removeAllCellsAtGameOver();
    bool CheckFulfilledLines(IBoardBlock& block, int row, int col);
    // Removes the drop-preview highlight and forgets its position (end of a drag).
    void unhighlightLinesColor();
    int GetRandomColorIndex();

    // ---- saved game and tutorial ----
    void OnSaving(ZUserData::GameData& gameData) const;
    void OnLoadGameData(const ZUserData::GameData& gameData);
    // 8 rows of 8 colour indexes, -1 for empty.
    void SetupTutorialBoard(const std::vector<std::vector<int>>& boardData);
    void OnTutorialEnd() { _isTutorial = false; }
    bool isTutorial() const { return _isTutorial; }

    // ---- read-only state ----
    const Cells& logicBoard() const { return _logicBoard; }
    const Cells& colorIndexBoard() const { return _colorIndexBoard; }
    const Cells& fakeBoard() const { return _fakeBoard; }
    const std::vector<int>& FilledRows() const { return _filledRows; }
    const std::vector<int>& FilledCols() const { return _filledColumns; }
    size_t PendingClearCount() const { return _tobeRemove.size(); }
    int OldRow() const { return _oldRow; }
    int OldCol() const { return _oldCol; }
    BoardBits::Mask LogicMask() const { return _logicMask; }

    // ---- availability (logic board) ----
    // The scans probe every position row by row with the placement test, so afterwards the drop
    // targets and the block's cell targets are those of the last probe: the first fit, or (7, 7)
    // after a whole scan. A caller that places a block tests its drop again first.
    bool CanPutBlockOnBoard(IBoardBlock& block);
    std::vector<Float2> GetAvailableIndexes(IBoardBlock& block);
    // A block held as const cannot take targets: the same answers without probing.
    bool CanPutBlockOnBoard(const IBoardBlock& block) const;
    std::vector<Float2> GetAvailableIndexes(const IBoardBlock& block) const;
    bool CanPutBlockTypeOnBoard(int blockType) const;
    BoardBits::Mask AvailableAnchors(int blockType) const;

    // ---- hint scratch board ----
    void fakeBoard_Setup() { _hints.Setup(_logicMask); }
    bool fakeBoard_CanPutBlockAt(int blockType, int index) const {
        return _hints.CanPutBlockAt(blockType, index);
    }
    void fakeBoard_GetAvailableIndexes(int blockType, std::array<int, 64>& indexes) {
        _hints.GetAvailableIndexes(blockType, indexes);
    }
    void fakeBoard_GetAvailableIndexesBySlot(int blockType, const std::array<int, 64>& slots,
                                             std::array<int, 64>& indexes, int& slotCount) {
        slotCount = _hints.GetAvailableIndexesBySlot(blockType, slots, indexes);
    }
    const std::array<int, 64>& fakeBoard_GetEmptySlots() { return _hints.GetEmptySlots(); }
    bool fakeBoard_haveEmptyCellAtTopLeft(int blockType) const {
        return HintSearch::HaveEmptyCellAtTopLeft(blockType);
    }
    bool fakeBoard_PutBlockAt(int blockType, int index, int& removedLines) {
        return _hints.PutBlockAt(blockType, index, removedLines);
    }
    int fakeBoard_checkGrid(std::vector<int>& filledRows, std::vector<int>& filledColumns) const {
        return _hints.CheckGrid(filledRows, filledColumns);
    }
    bool fakeBoard_IsEmptyAt(int row, int col) const { return _hints.IsEmptyAt(row, col); }
    int availableIndexesCounter() const { return _hints.AvailableIndexesCounter(); }
    int availableIndexesCounterForSlots() const { return _hints.AvailableIndexesCounterForSlots(); }

    // ---- hint search ----
    void ShowHintIfAvailable(const std::vector<int>& blocks,
                             IShadowController* assistiveCellController, HintType hintType);
    void ClearHints() { clearHints(); }
    void showHint(int blockType, int boardIndex);
    void ShowTutorialHint(IShadowController& controller, int blockType, int boardIndex) const;
    // The cells a shape covers with its anchor at a cell index.
    std::vector<Float2> getIndexesFor(int blockType, int boardIndex) const;
    bool IsHintSearchRunning() const;
    const std::vector<HintSet>& EstimatedBlockSet() const { return _hints_estimatedBlockSet; }

private:
    int savedColorAt(int cell) const;
    Engine::Routine crShowHintIfAvailable(std::vector<int> blocks, bool checkEmptySlot,
                                          int defaultEmptySlotCount);
    void clearHints();
    void updateQValueData(HintType hintType) { _hints.SelectQValues(hintType); }
    void setLogic(int cell, bool filled);
    // Debug builds stop when the mask and the logic board have drifted apart.
    void checkLogicMask() const;
    void removeRows(IBoardBlock& block, const std::vector<int>& rowList);
    void removeColumns(IBoardBlock& block, const std::vector<int>& columnList);
    void removeFilledCells();
    void loadColors(const std::vector<std::vector<int>>* rows, bool fromSave);
    Cells& boardFor(bool useFakeBoard) { return useFakeBoard ? _fakeBoard : _logicBoard; }
    const Cells& boardFor(bool useFakeBoard) const {
        return useFakeBoard ? _fakeBoard : _logicBoard;
    }

    Engine::Scheduler& _scheduler;
    ITileView* _view;
    Engine::Random* _random;
    const int _clearOwner = 0;  // owner tag of the delayed clears, which survive OnReset

    Cells _fakeBoard{};
    Cells _logicBoard{};
    Cells _colorIndexBoard{};
    BoardBits::Mask _logicMask = 0;  // the logic board as a mask, kept in step with it
    bool _isTutorial = false;
    std::vector<int> _filledRows;
    std::vector<int> _filledColumns;
    std::vector<Float2> _droppableCells;
    int _oldRow = -2;
    int _oldCol = -1;
    std::vector<Float2> _tobeRemove;
    static constexpr std::array<int32_t, 11> colorPool = {0, 1, 2, 3, 4, 5, 0, 2, 3, 4, 5};

    HintSearch _hints;
    std::vector<HintSet> _hints_estimatedBlockSet;
    IShadowController* _hints_assistiveCellController = nullptr;
    Engine::RoutineHandle _hints_showHintEmunerator;
};
