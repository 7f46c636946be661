#pragma once
// The plain formulation of the availability scans and of the hint search, kept as the oracle the
// fast board code is checked against (tests) and measured against (benchmarks): 64-int arrays,
// loops over the 5 by 5 shape matrices, and board copies saved and restored around each try.
#include <array>
#include <optional>
#include <vector>

#include "board/HintTypes.h"
#include "platform/core/Random.h"

namespace Reference {

using Cells = std::array<int, 64>;

// Availability on a logic board (1 filled, 0 empty), scanning rows then columns.
bool CanPutBlockAt(const Cells& board, int blockType, int row, int col);
bool CanPutBlockOnBoard(const Cells& board, int blockType);
std::vector<int> GetAvailableIndexes(const Cells& board, int blockType);  // cell indexes

class HintBoard {
public:
    void fakeBoard_Setup(const Cells& logicBoard);
    bool fakeBoard_CanPutBlockAt(int blockType, int index) const;
    void fakeBoard_GetAvailableIndexes(int blockType, Cells& indexes);
    void fakeBoard_GetAvailableIndexesBySlot(int blockType, const Cells& slots, Cells& indexes,
                                             int& slotCount);
    Cells& fakeBoard_GetEmptySlots();
    static bool fakeBoard_haveEmptyCellAtTopLeft(int blockType);
    bool fakeBoard_PutBlockAt(int blockType, int index, int& removedLines);
    int fakeBoard_checkGrid(std::vector<int>& rows, std::vector<int>& columns) const;
    bool fakeBoard_IsEmptyAt(int row, int col) const;

    void updateQValueData(HintType type);
    int CountBlock2x2Anchors();

    struct Result {
        bool Roomy = false;
        bool InvalidCount = false;
        std::vector<HintSet> Sets;
        std::optional<HintData> Chosen;
    };
    Result SearchNow(const Cells& logicBoard, const std::vector<int>& blocks, HintType type,
                     Engine::Random& random, int defaultEmptySlotCount = 20);

    Cells _hints_fakeCells{};
    int availableIndexesCounter = 0;
    int availableIndexesCounterForSlots = 0;
    std::vector<int> filledRows, filledColumns;

private:
    int searchAnchors(int blockType, Cells& into);
    float getQValueForPuttableBlock(int j) const;
    float getQValueForUnputtableBlock(int j) const;
    float getQValueForCombo(int j, int lines) const;
    float getQValueForWellArrangedBoard(int j, bool isFinalBlock);
    float getQValue(int j, bool isPuttable, bool isFinalBlock, int lines);
    void estimateOrder(HintSet& set, Engine::Random& random);
    void estimateBlock2(HintSet& set, Engine::Random& random);
    void estimateBlock3(HintSet& set);

    Cells _hints_backupFakeCells{};
    Cells _hints_backupFakeCellsForBlock1{}, _hints_backupFakeCellsForBlock2{},
        _hints_backupFakeCellsForBlock3{};
    Cells emptySlotsIndexes{};
    Cells availableSlotsForBlock1{}, availableSlotsForBlock2{}, availableSlotsForBlock3{};
    int availableSlotsForBlock1Count = 0, availableSlotsForBlock2Count = 0,
        availableSlotsForBlock3Count = 0;
    Cells availableSlotsForBlock2x2{};
    Cells availableSlotsForBlock2x1{};

    HintType _hints_currentHintType = HintType::Puttable;
    QValueData _hints_currentQValueData{};
    float _hints_currentSetQValue = 0;
    float _q1 = 0, _q2 = 0, _q3 = 0;
    int _idx1 = -1, _idx2 = -1, _idx3 = -1;
    int _lines1 = 0, _lines2 = 0;
};

}  // namespace Reference
