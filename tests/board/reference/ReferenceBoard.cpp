/*
 * Scores the ways to place one to three blocks on an 8 by 8 board by brute force and picks the
 * opening move of a best-valued order. SearchNow copies the board to scratch cells, gives up early
 * if the board is roomy, then runs estimateOrder on the orders it built. That calls estimateBlock2
 * for each placement of the first block, which in turn calls estimateBlock3. The levels share the
 * scratch cells, the running values _q1 to _q3, the positions _idx1 to _idx3 and the empty-cell
 * list, so each level must put the cells back before trying its next placement.
 */
#include "reference/ReferenceBoard.h"

#include <algorithm>
#include <cmath>

#include "board/BlockHelper.h"

namespace Reference {
namespace {

bool filledAt(const BlockMatrix& m, int r, int c) {
    return m[static_cast<size_t>(r)][static_cast<size_t>(c)] == 1;
}

}  // namespace

// Tests only the filled entries of the shape, so a block whose top-left entry is empty may be
// anchored on a filled cell.
bool CanPutBlockAt(const Cells& board, int blockType, int row, int col) {
    if (row < 0 || row > 7 || col < 0 || col > 7)
        return false;
    const Float2 size = BlockHelper::GetBlockSize(blockType);
    const BlockMatrix& m = BlockHelper::GetBlockMatrix(blockType);
    for (int r = 0; r < static_cast<int>(size.y); ++r) {
        for (int c = 0; c < static_cast<int>(size.x); ++c) {
            if (!filledAt(m, r, c))
                continue;
            const int tr = row + r, tc = col + c;
            // The column must be tested before the index is formed: a horizontal pair at row 0,
            // column 7 reaches column 8, and 0 * 8 + 8 would read the first cell of row 1.
            if (tr < 0 || tr > 7 || tc < 0 || tc > 7)
                return false;
            if (board[static_cast<size_t>(tr * 8 + tc)] == 1)
                return false;
        }
    }
    return true;
}

bool CanPutBlockOnBoard(const Cells& board, int blockType) {
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col)
            if (CanPutBlockAt(board, blockType, row, col))
                return true;
    return false;
}

// Anchors come out in ascending index order, row by row; the result is empty when the block fits
// nowhere.
std::vector<int> GetAvailableIndexes(const Cells& board, int blockType) {
    std::vector<int> result;
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col)
            if (CanPutBlockAt(board, blockType, row, col))
                result.push_back(row * 8 + col);
    return result;
}

// ---- scratch board ----

void HintBoard::fakeBoard_Setup(const Cells& logicBoard) {
    // Cells are reduced to 0 or 1 because the fit test looks for 1 while the empty-cell test looks
    // for 0; any input value other than 1 counts as empty.
    for (int i = 0; i < 64; ++i)
        _hints_fakeCells[static_cast<size_t>(i)] = logicBoard[static_cast<size_t>(i)] == 1 ? 1 : 0;
    _hints_backupFakeCells = _hints_fakeCells;
}

bool HintBoard::fakeBoard_CanPutBlockAt(int blockType, int index) const {
    if (index < 0 || index > 63)
        return false;
    const int row = index / 8, col = index % 8;
    const Float2 size = BlockHelper::GetBlockSize(blockType);
    const int width = static_cast<int>(size.x), height = static_cast<int>(size.y);
    const BlockMatrix& m = BlockHelper::GetBlockMatrix(blockType);
    // Walks the shape's bounding box as one run: with width 2, i = 3 gives row 1, column 1.
    for (int i = 0; i < width * height; ++i) {
        const int r = i / width, c = i % width;
        if (!filledAt(m, r, c))
            continue;
        if (row + r < 0 || row + r > 7 || col + c < 0 || col + c > 7)
            return false;
        if (_hints_fakeCells[static_cast<size_t>((row + r) * 8 + col + c)] == 1)
            return false;
    }
    return true;
}

void HintBoard::fakeBoard_GetAvailableIndexes(int blockType, Cells& indexes) {
    // The count is handed back through this member, which the next call overwrites, so a caller
    // has to read it before listing another block. Entries of indexes past the count keep their
    // old contents.
    availableIndexesCounter = 0;
    for (int index = 0; index < 64; ++index)
        if (fakeBoard_CanPutBlockAt(blockType, index))
            indexes[static_cast<size_t>(availableIndexesCounter++)] = index;
}

void HintBoard::fakeBoard_GetAvailableIndexesBySlot(int blockType, const Cells& slots,
                                                    Cells& indexes, int& slotCount) {
    availableIndexesCounterForSlots = 0;
    // Slots may name cells that have been filled since they were listed; the fit test drops them.
    // Output follows the order of the slots, and a value that occurs twice there is listed twice
    // if it fits.
    for (int s : slots)
        if (fakeBoard_CanPutBlockAt(blockType, s))
            indexes[static_cast<size_t>(availableIndexesCounterForSlots++)] = s;
    slotCount = availableIndexesCounterForSlots;
}

// Only adds to the list: entry i becomes i when cell i is empty, and entries of filled cells are
// left as they were. Cells emptied in one branch of the search therefore stay listed after the
// board is restored.
Cells& HintBoard::fakeBoard_GetEmptySlots() {
    for (int i = 0; i < 64; ++i)
        if (_hints_fakeCells[static_cast<size_t>(i)] == 0)
            emptySlotsIndexes[static_cast<size_t>(i)] = i;
    return emptySlotsIndexes;
}

bool HintBoard::fakeBoard_haveEmptyCellAtTopLeft(int blockType) {
    return BlockHelper::GetBlockMatrix(blockType)[0][0] == 0;
}

// Checks nothing but a negative index. The caller must pass an anchor that passed the fit test,
// since a block over the right edge would spill into the next row.
bool HintBoard::fakeBoard_PutBlockAt(int blockType, int index, int& removedLines) {
    if (index < 0) {
        removedLines = 0;
        return false;
    }
    const Float2 size = BlockHelper::GetBlockSize(blockType);
    const BlockMatrix& m = BlockHelper::GetBlockMatrix(blockType);
    for (int r = 0; r < static_cast<int>(size.y); ++r)
        for (int c = 0; c < static_cast<int>(size.x); ++c)
            if (filledAt(m, r, c))
                _hints_fakeCells[static_cast<size_t>(index + r * 8 + c)] = 1;
    // The line check appends to these lists and returns their combined size, so leftovers from the
    // previous placement would inflate the count.
    filledRows.clear();
    filledColumns.clear();
    removedLines = fakeBoard_checkGrid(filledRows, filledColumns);
    // Rows and columns were both found before anything is cleared, so a block that completes row 2
    // and column 5 counts as 2 lines although they share cell 21.
    for (int r : filledRows)
        for (int c = 0; c < 8; ++c)
            _hints_fakeCells[static_cast<size_t>(r * 8 + c)] = 0;
    for (int c : filledColumns)
        for (int r = 0; r < 8; ++r)
            _hints_fakeCells[static_cast<size_t>(r * 8 + c)] = 0;
    return true;
}

int HintBoard::fakeBoard_checkGrid(std::vector<int>& rows, std::vector<int>& columns) const {
    for (int r = 0; r < 8; ++r) {
        bool full = true;
        for (int c = 0; c < 8; ++c)
            full = full && _hints_fakeCells[static_cast<size_t>(r * 8 + c)] == 1;
        if (full)
            rows.push_back(r);
    }
    for (int c = 0; c < 8; ++c) {
        bool full = true;
        for (int r = 0; r < 8; ++r)
            full = full && _hints_fakeCells[static_cast<size_t>(r * 8 + c)] == 1;
        if (full)
            columns.push_back(c);
    }
    return static_cast<int>(rows.size() + columns.size());
}

bool HintBoard::fakeBoard_IsEmptyAt(int row, int col) const {
    // Positions off the board are reported as not empty.
    if (row < 0 || row > 7 || col < 0 || col > 7)
        return false;
    return _hints_fakeCells[static_cast<size_t>(row * 8 + col)] == 0;
}

// ---- values ----

void HintBoard::updateQValueData(HintType type) {
    _hints_currentHintType = type;
    _hints_currentQValueData = DefaultQValueData()[static_cast<size_t>(type)];
}

float HintBoard::getQValueForPuttableBlock(int j) const {
    return j >= 0 && j <= 2 ? _hints_currentQValueData.QValueOfPuttableBlock[static_cast<size_t>(j)]
                            : 0.0f;
}

float HintBoard::getQValueForUnputtableBlock(int j) const {
    return j >= 0 && j <= 2
               ? _hints_currentQValueData.QValueOfUnputtableBlock[static_cast<size_t>(j)]
               : 0.0f;
}

// The value depends on the line count alone; counts outside 0 to 6 are worth 0.
float HintBoard::getQValueForCombo(int, int lines) const {
    return lines >= 0 && lines <= 6
               ? _hints_currentQValueData.QValueOfCombos[static_cast<size_t>(lines)]
               : 0.0f;
}

float HintBoard::getQValueForWellArrangedBoard(int, bool isFinalBlock) {
    // Under the other hint types only the board left after the last block is valued, which also
    // saves two scans of the board for earlier blocks.
    if (_hints_currentHintType != HintType::Puttable_WellArranged_Combos && !isFinalBlock)
        return 0.0f;
    // Free positions for the vertical pair plus those for the horizontal pair.
    Cells slots{};
    fakeBoard_GetAvailableIndexes(Block2x1_1, availableSlotsForBlock2x1);
    // Must be read before the second listing, which resets the counter. With 5 vertical and 7
    // horizontal places the result is 12 times the table's value.
    int count = availableIndexesCounter;
    fakeBoard_GetAvailableIndexes(Block2x1_2, slots);
    count += availableIndexesCounter;
    return _hints_currentQValueData.QValueOfEmptySlotForBlock2x1 * static_cast<float>(count);
}

// Has to be called after the block is placed and its lines are cleared, because the arrangement
// term reads the scratch cells as they stand.
float HintBoard::getQValue(int j, bool isPuttable, bool isFinalBlock, int lines) {
    if (isPuttable)
        return getQValueForPuttableBlock(j) + getQValueForCombo(j, lines) +
               getQValueForWellArrangedBoard(j, isFinalBlock);
    return getQValueForUnputtableBlock(j) + getQValueForWellArrangedBoard(j, isFinalBlock);
}

int HintBoard::CountBlock2x2Anchors() {
    availableSlotsForBlock2x2.fill(-1);
    fakeBoard_GetAvailableIndexes(Block2x2, availableSlotsForBlock2x2);
    return availableIndexesCounter;
}

// The anchors of a block: the empty-cell list when its top-left entry is filled, else all 64.
int HintBoard::searchAnchors(int blockType, Cells& into) {
    // With a filled top-left entry the anchor cell itself must be empty, so the empty-cell list
    // covers every possible place. Otherwise the anchor may be a filled cell that the list lacks.
    if (fakeBoard_haveEmptyCellAtTopLeft(blockType)) {
        fakeBoard_GetAvailableIndexes(blockType, into);
        return availableIndexesCounter;
    }
    int count = 0;
    fakeBoard_GetAvailableIndexesBySlot(blockType, emptySlotsIndexes, into, count);
    return count;
}

// ---- search ----

void HintBoard::estimateOrder(HintSet& set, Engine::Random& random) {
    // The best value starts at 0, so an order whose totals never exceed 0 leaves the hints'
    // positions unset by the two- and three-block searches.
    _hints_currentSetQValue = 0;
    _q1 = 0;
    availableSlotsForBlock1.fill(-1);
    availableSlotsForBlock2.fill(-1);
    availableSlotsForBlock3.fill(-1);
    const int b1 = set.Hints[0].BlockType;
    availableSlotsForBlock1Count = searchAnchors(b1, availableSlotsForBlock1);
    // A block that fits nowhere does not end the order: it gets its unputtable value and position
    // -1, and the next block is tried on the unchanged board.
    if (availableSlotsForBlock1Count == 0) {
        _q1 = getQValue(0, false, false, 0);
        _idx1 = -1;
        _lines1 = 0;
        estimateBlock2(set, random);
    } else {
        _hints_backupFakeCellsForBlock1 = _hints_fakeCells;
        const Cells anchors = availableSlotsForBlock1;
        const int count = availableSlotsForBlock1Count;
        for (int i = 0; i < count; ++i) {
            int lines = 0;
            fakeBoard_PutBlockAt(b1, anchors[static_cast<size_t>(i)], lines);
            _lines1 = lines;
            _q1 = getQValue(0, true, false, lines);
            _idx1 = anchors[static_cast<size_t>(i)];
            estimateBlock2(set, random);
            _hints_fakeCells = _hints_backupFakeCellsForBlock1;
        }
    }
    set.QValue = _hints_currentSetQValue;
}

void HintBoard::estimateBlock2(HintSet& set, Engine::Random& random) {
    if (set.Hints.size() == 1) {
        // The first block was valued as not final, so the final-board term is added here when it
        // is the only one.
        _q1 = _q1 + getQValueForWellArrangedBoard(0, true);
        if (_q1 > _hints_currentSetQValue) {
            // Equal values replace the recorded place only on a random draw. The draw is made on
            // ties alone, so the order of the tests decides how many numbers are taken from the
            // generator.
            _hints_currentSetQValue = _q1;
            set.Hints[0].BoardIndex = _idx1;
        } else if (_q1 == _hints_currentSetQValue && random.Range(0, 5) == 1) {
            _hints_currentSetQValue = _q1;
            set.Hints[0].BoardIndex = _idx1;
        }
        return;
    }
    const int b2 = set.Hints[1].BlockType;
    // Only a cleared line can empty cells, so the list needs refreshing in that case alone, and
    // before the anchors are looked up.
    if (_lines1 > 0)
        fakeBoard_GetEmptySlots();
    Cells anchors{};
    anchors.fill(-1);
    const int count = searchAnchors(b2, anchors);
    if (count == 0) {
        _q2 = getQValue(1, false, false, 0);
        _idx2 = -1;
        _lines2 = 0;
        estimateBlock3(set);
        return;
    }
    // A local copy of the board after block 1; each placement of block 2 starts from it.
    const Cells saved = _hints_fakeCells;
    _hints_backupFakeCellsForBlock2 = saved;
    for (int i = 0; i < count; ++i) {
        int lines = 0;
        fakeBoard_PutBlockAt(b2, anchors[static_cast<size_t>(i)], lines);
        _lines2 = lines;
        _q2 = getQValue(1, true, false, lines);
        _idx2 = anchors[static_cast<size_t>(i)];
        estimateBlock3(set);
        _hints_fakeCells = saved;
    }
}

void HintBoard::estimateBlock3(HintSet& set) {
    if (set.Hints.size() == 2) {
        _q2 = _q2 + getQValueForWellArrangedBoard(1, true);
        // Strictly greater, with no random draw: among equal totals the first one found stays.
        if (_q1 + _q2 > _hints_currentSetQValue) {
            _hints_currentSetQValue = _q1 + _q2;
            set.Hints[0].BoardIndex = _idx1;
            set.Hints[1].BoardIndex = _idx2;
            set.QValue = _hints_currentSetQValue;
        }
        return;
    }
    const int b3 = set.Hints[2].BlockType;
    if (_lines2 > 0)
        fakeBoard_GetEmptySlots();
    Cells anchors{};
    anchors.fill(-1);
    const int count = searchAnchors(b3, anchors);
    // Stores the whole path in one go, so the three positions always belong to the same best
    // total.
    auto record = [&] {
        if (_q1 + _q2 + _q3 > _hints_currentSetQValue) {
            _hints_currentSetQValue = _q1 + _q2 + _q3;
            set.Hints[0].BoardIndex = _idx1;
            set.Hints[1].BoardIndex = _idx2;
            set.Hints[2].BoardIndex = _idx3;
        }
    };
    if (count == 0) {
        _q3 = getQValue(2, false, true, 0);
        _idx3 = -1;
        record();
        return;
    }
    const Cells saved = _hints_fakeCells;
    _hints_backupFakeCellsForBlock3 = saved;
    for (int i = 0; i < count; ++i) {
        int lines = 0;
        fakeBoard_PutBlockAt(b3, anchors[static_cast<size_t>(i)], lines);
        _q3 = getQValue(2, true, true, lines);
        _idx3 = anchors[static_cast<size_t>(i)];
        record();
        _hints_fakeCells = saved;
    }
}

HintBoard::Result HintBoard::SearchNow(const Cells& logicBoard, const std::vector<int>& blocks,
                                       HintType type, Engine::Random& random,
                                       int defaultEmptySlotCount) {
    Result result;
    updateQValueData(type);
    fakeBoard_Setup(logicBoard);
    // The limit itself is still searched: with a limit of 20, 20 places go on and 21 return Roomy
    // without any sets. This comes before the block count is checked, so a roomy board with a
    // wrong count reports Roomy.
    if (CountBlock2x2Anchors() > defaultEmptySlotCount) {
        result.Roomy = true;
        return result;
    }
    std::vector<HintSet> sets;
    const size_t n = blocks.size();
    if (n == 1) {
        sets.emplace_back(std::vector<int>{blocks[0]});
    } else if (n == 2) {
        sets.emplace_back(std::vector<int>{blocks[0], blocks[1]});
        if (blocks[0] != blocks[1])
            sets.emplace_back(std::vector<int>{blocks[1], blocks[0]});
    } else if (n == 3) {
        // Three different blocks give six orders, three equal ones only a, b, c.
        const int a = blocks[0], b = blocks[1], c = blocks[2];
        sets.emplace_back(std::vector<int>{a, b, c});
        if (b != c)
            sets.emplace_back(std::vector<int>{a, c, b});
        if (a != b) {
            sets.emplace_back(std::vector<int>{b, a, c});
            sets.emplace_back(std::vector<int>{b, c, a});
        }
        if (a != c && b != c) {
            sets.emplace_back(std::vector<int>{c, a, b});
            sets.emplace_back(std::vector<int>{c, b, a});
        }
    } else {
        result.InvalidCount = true;
        return result;
    }
    // Fills the list once for all orders; it is not reset between them.
    fakeBoard_GetEmptySlots();
    for (HintSet& set : sets)
        estimateOrder(set, random);
    // Brings the best orders to the front, where the draw below picks among them; ties keep the
    // order in which they were built.
    std::stable_sort(sets.begin(), sets.end(),
                     [](const HintSet& x, const HintSet& y) { return x.QValue > y.QValue; });
    size_t equal = 1;
    // A relative tolerance, always measured against the best value: 100 and 99.99995 count as
    // equal, as the limit there is 0.0001. Two zeros are equal too.
    auto approx = [](float x, float y) {
        return std::fabs(x - y) <= 1e-6f * std::max(std::fabs(x), std::fabs(y));
    };
    while (equal < sets.size() && approx(sets[equal].QValue, sets[0].QValue))
        ++equal;
    // Draws even when a single order leads. Only the first block's hint is returned, and it is
    // copied before the sets are moved away.
    result.Chosen = sets[static_cast<size_t>(random.Range(0, static_cast<int>(equal)))].Hints[0];
    result.Sets = std::move(sets);
    return result;
}

}  // namespace Reference
