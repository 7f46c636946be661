#include "board/HintSearch.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "board/BlockType.h"

using BoardBits::Bit;
using BoardBits::Mask;

namespace {

// Calls fn(anchor) for every set bit, lowest first.
template <typename Fn>
inline void forEachBit(Mask m, Fn&& fn) {
    for (; m; m &= m - 1)
        fn(std::countr_zero(m));
}

const Mask* placedOf(int type) {
    return BoardBits::GetTables().Placed[static_cast<size_t>(type)].data();
}

bool approximately(float a, float b) {
    return std::fabs(a - b) <= 1e-6f * std::max(std::fabs(a), std::fabs(b));
}

}  // namespace

// ---- scratch board ----

void HintSearch::Setup(Mask logicBoard) {
    _board = logicBoard;
    _filledRows.reserve(8);
    _filledColumns.reserve(8);
}

bool HintSearch::CanPutBlockAt(int blockType, int index) const {
    if (index < 0 || index > 63)
        return false;
    return BoardBits::FitsAt(_board, blockType, index);
}

int HintSearch::GetAvailableIndexes(int blockType, std::array<int, 64>& indexes) {
    _availableIndexesCounter = 0;
    forEachBit(BoardBits::Fits(_board, blockType),
               [&](int a) { indexes[static_cast<size_t>(_availableIndexesCounter++)] = a; });
    return _availableIndexesCounter;
}

int HintSearch::GetAvailableIndexesBySlot(int blockType, const std::array<int, 64>& slots,
                                          std::array<int, 64>& indexes) {
    _availableIndexesCounterForSlots = 0;
    for (int s : slots)
        if (CanPutBlockAt(blockType, s))
            indexes[static_cast<size_t>(_availableIndexesCounterForSlots++)] = s;
    return _availableIndexesCounterForSlots;
}

const std::array<int, 64>& HintSearch::GetEmptySlots() {
    refreshEmptySlots(_board);
    forEachBit(_everEmpty, [&](int i) { _emptySlotsIndexes[static_cast<size_t>(i)] = i; });
    return _emptySlotsIndexes;
}

bool HintSearch::HaveEmptyCellAtTopLeft(int blockType) {
    return BoardBits::ShapeOf(blockType).TopLeftEmpty;
}

bool HintSearch::PutBlockAt(int blockType, int index, int& removedLines) {
    removedLines = 0;
    if (index < 0)
        return false;
    // Covered cells that lie off the board are dropped; callers pass fitting anchors only.
    const BoardBits::Shape& s = BoardBits::ShapeOf(blockType);
    for (int k = 0; k < s.OffsetCount; ++k) {
        const int r = index / 8 + s.Offsets[static_cast<size_t>(k)] / 8;
        const int c = index % 8 + s.Offsets[static_cast<size_t>(k)] % 8;
        if (r < 8 && c < 8)
            _board |= Bit(r * 8 + c);
    }
    _filledRows.clear();
    _filledColumns.clear();
    removedLines = CheckGrid(_filledRows, _filledColumns);
    BoardBits::ClearFullLines(_board);
    return true;
}

int HintSearch::CheckGrid(std::vector<int>& filledRows, std::vector<int>& filledColumns) const {
    const Mask rows = BoardBits::FullRowFlags(_board);
    const Mask cols = BoardBits::FullColumnFlags(_board);
    forEachBit(rows, [&](int bit) { filledRows.push_back(bit / 8); });
    forEachBit(cols, [&](int bit) { filledColumns.push_back(bit); });
    return std::popcount(rows) + std::popcount(cols);
}

bool HintSearch::IsEmptyAt(int row, int col) const {
    if (row < 0 || row > 7 || col < 0 || col > 7)
        return false;
    return (_board & Bit(row * 8 + col)) == 0;
}

// ---- values ----

void HintSearch::SelectQValues(HintType type) {
    _type = type;
    _q = DefaultQValueData()[static_cast<size_t>(type)];
    for (int pairs = 0; pairs <= 112; ++pairs) {
        _finalPlain[2][static_cast<size_t>(pairs)] = finalValue(2, 0, pairs);
        _finalPlain[3][static_cast<size_t>(pairs)] = finalValue(3, 0, pairs);
    }
}

float HintSearch::combo(int lines) const {
    return lines >= 0 && lines <= 6 ? _q.QValueOfCombos[static_cast<size_t>(lines)] : 0.0f;
}

float HintSearch::wellArranged(int pairs) const {
    return _q.QValueOfEmptySlotForBlock2x1 * static_cast<float>(pairs);
}

float HintSearch::wellArrangedNonFinal(int pairs) const {
    return _type == HintType::Puttable_WellArranged_Combos ? wellArranged(pairs) : 0.0f;
}

float HintSearch::putNonFinal(int j, int lines, int pairs) const {
    return _q.QValueOfPuttableBlock[static_cast<size_t>(j)] + combo(lines) +
           wellArrangedNonFinal(pairs);
}

float HintSearch::unputNonFinal(int j, int pairs) const {
    return _q.QValueOfUnputtableBlock[static_cast<size_t>(j)] + wellArrangedNonFinal(pairs);
}

// The value the last block of a k-block order adds: for one and two blocks the non-final value
// plus the final arrangement term; for three blocks the final arrangement term directly.
float HintSearch::finalValue(int k, int lines, int pairs) const {
    if (k == 3)
        return _q.QValueOfPuttableBlock[BLOCK3_INDEX] + combo(lines) + wellArranged(pairs);
    float q = putNonFinal(k - 1, lines, pairs);
    q = q + wellArranged(pairs);
    return q;
}

float HintSearch::finalUnputtable(int k, int pairs) const {
    if (k == 3)
        return _q.QValueOfUnputtableBlock[BLOCK3_INDEX] + wellArranged(pairs);
    float q = unputNonFinal(k - 1, pairs);
    q = q + wellArranged(pairs);
    return q;
}

// ---- search ----

int HintSearch::CountAnchors(int blockType) const {
    return std::popcount(BoardBits::Fits(_board, blockType));
}

Mask HintSearch::anchorsFor(Mask board, int blockType) const {
    const Mask fits = BoardBits::Fits(board, blockType);
    if (BoardBits::ShapeOf(blockType).TopLeftEmpty)
        return fits;
    // The empty-cell list names a cell by its index only once it has been seen empty; anchor 0
    // is named by every entry still holding 0.
    return fits & (_everEmpty | 1);
}

std::optional<std::vector<HintSet>> HintSearch::CandidateOrders(const std::vector<int>& blocks) {
    std::vector<HintSet> sets;
    if (blocks.size() == 1) {
        sets.emplace_back(std::vector<int>{blocks[0]});
    } else if (blocks.size() == 2) {
        const int a = blocks[0], b = blocks[1];
        sets.emplace_back(std::vector<int>{a, b});
        if (a != b)
            sets.emplace_back(std::vector<int>{b, a});
    } else if (blocks.size() == 3) {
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
        return std::nullopt;
    }
    return sets;
}

void HintSearch::EvaluateOrder(HintSet& set, Engine::Random& random) {
    set.QValue = 0.0f;
    for (HintData& h : set.Hints)
        h.BoardIndex = -1;
    switch (set.Hints.size()) {
        case 1:
            evaluateOne(set, random);
            break;
        case 2:
            evaluateTwo(set);
            break;
        case 3:
            evaluateThree(set);
            break;
        default:
            break;
    }
}

// One-block orders are walked placement by placement in the empty-cell list's order, duplicates
// included: an equal total replaces the kept one with probability 1/5, so every listing draws.
void HintSearch::evaluateOne(HintSet& set, Engine::Random& random) {
    const int type = set.Hints[0].BlockType;
    const Mask* placed = placedOf(type);
    float best = 0.0f;
    auto consider = [&](float q1, int idx1) {
        if (q1 > best || (q1 == best && random.Range(0, 5) == 1)) {
            best = q1;
            set.Hints[0].BoardIndex = idx1;
        }
    };
    auto place = [&](int a) {
        Mask b = _board | placed[a];
        const int lines = BoardBits::ClearFullLines(b);
        consider(finalValue(1, lines, BoardBits::PairCount(b)), a);
    };

    const Mask fits = BoardBits::Fits(_board, type);
    if (BoardBits::ShapeOf(type).TopLeftEmpty) {
        if (fits == 0)
            consider(finalUnputtable(1, BoardBits::PairCount(_board)), -1);
        forEachBit(fits, place);
    } else {
        const Mask named = _everEmpty & ~Mask{1};
        // Entries in list order: entry i names cell i when seen empty, else anchor 0.
        const Mask listed = (named & fits) | ((fits & 1) ? ~named : 0);
        if (listed == 0)
            consider(finalUnputtable(1, BoardBits::PairCount(_board)), -1);
        forEachBit(listed, [&](int i) { place((named & Bit(i)) ? i : 0); });
    }
    set.QValue = best;
}

// The best final-block total on `board` (prefix + the block's value) and the first anchor that
// reaches it; true when it beats `best`. Placements that clear nothing are valued from the
// two-cell-block count, reduced by the pairs the placement covers; they are skipped as a whole
// when even an untouched count could not beat `best`.
bool HintSearch::bestFinal(Mask board, int blockType, int k, float prefix, float best, float& total,
                           int& anchor) const {
    const Mask anchors = anchorsFor(board, blockType);
    if (anchors == 0) {
        total = prefix + finalUnputtable(k, BoardBits::PairCount(board));
        anchor = -1;
        return total > best;
    }
    const BoardBits::Tables& tables = BoardBits::GetTables();
    const size_t ti = static_cast<size_t>(blockType);
    const Mask vertical = BoardBits::VerticalPairs(board);
    const Mask horizontal = BoardBits::HorizontalPairs(board);
    const int pairs = std::popcount(vertical) + std::popcount(horizontal);
    const auto& plainValue = _finalPlain[static_cast<size_t>(k)];

    float bestTotal = -std::numeric_limits<float>::infinity();
    int bestAnchor = -1;
    const Mask completing = BoardBits::LineCompletingAnchors(board, blockType) & anchors;
    const Mask plain = anchors & ~completing;
    if (plain && prefix + plainValue[static_cast<size_t>(pairs)] > best) {
        const auto& hitV = tables.VerticalPairsHit[ti];
        const auto& hitH = tables.HorizontalPairsHit[ti];
        forEachBit(plain, [&](int a) {
            const int lost = std::popcount(vertical & hitV[static_cast<size_t>(a)]) +
                             std::popcount(horizontal & hitH[static_cast<size_t>(a)]);
            const float t = prefix + plainValue[static_cast<size_t>(pairs - lost)];
            if (t > bestTotal) {
                bestTotal = t;
                bestAnchor = a;
            }
        });
    }
    forEachBit(completing, [&](int a) {
        Mask b = board | tables.Placed[ti][static_cast<size_t>(a)];
        const int lines = BoardBits::ClearFullLines(b);
        const float t = prefix + finalValue(k, lines, BoardBits::PairCount(b));
        if (t > bestTotal || (t == bestTotal && a < bestAnchor)) {
            bestTotal = t;
            bestAnchor = a;
        }
    });
    if (!(bestTotal > best))
        return false;
    total = bestTotal;
    anchor = bestAnchor;
    return true;
}

void HintSearch::evaluateTwo(HintSet& set) {
    const int b1 = set.Hints[0].BlockType, b2 = set.Hints[1].BlockType;
    const Mask* placed1 = placedOf(b1);
    float best = 0.0f;
    auto second = [&](Mask board1, float q1, int idx1) {
        float total;
        int idx2;
        if (bestFinal(board1, b2, 2, q1, best, total, idx2)) {
            best = total;
            set.Hints[0].BoardIndex = idx1;
            set.Hints[1].BoardIndex = idx2;
        }
    };
    const Mask anchors1 = anchorsFor(_board, b1);
    if (anchors1 == 0)
        second(_board, unputNonFinal(BLOCK1_INDEX, BoardBits::PairCount(_board)), -1);
    forEachBit(anchors1, [&](int a1) {
        Mask board1 = _board | placed1[a1];
        const int lines1 = BoardBits::ClearFullLines(board1);
        if (lines1 > 0)
            refreshEmptySlots(board1);
        second(board1, putNonFinal(BLOCK1_INDEX, lines1, BoardBits::PairCount(board1)), a1);
    });
    set.QValue = best;
}

void HintSearch::evaluateThree(HintSet& set) {
    const int b1 = set.Hints[0].BlockType, b2 = set.Hints[1].BlockType, b3 = set.Hints[2].BlockType;
    const Mask* placed1 = placedOf(b1);
    const Mask* placed2 = placedOf(b2);
    float best = 0.0f;
    auto third = [&](Mask board2, float q12, int idx1, int idx2) {
        float total;
        int idx3;
        if (bestFinal(board2, b3, 3, q12, best, total, idx3)) {
            best = total;
            set.Hints[0].BoardIndex = idx1;
            set.Hints[1].BoardIndex = idx2;
            set.Hints[2].BoardIndex = idx3;
        }
    };
    auto second = [&](Mask board1, float q1, int idx1) {
        const Mask anchors2 = anchorsFor(board1, b2);
        if (anchors2 == 0) {
            third(board1, q1 + unputNonFinal(BLOCK2_INDEX, BoardBits::PairCount(board1)), idx1, -1);
            return;
        }
        forEachBit(anchors2, [&](int a2) {
            Mask board2 = board1 | placed2[a2];
            const int lines2 = BoardBits::ClearFullLines(board2);
            if (lines2 > 0)
                refreshEmptySlots(board2);
            third(board2, q1 + putNonFinal(BLOCK2_INDEX, lines2, BoardBits::PairCount(board2)),
                  idx1, a2);
        });
    };
    const Mask anchors1 = anchorsFor(_board, b1);
    if (anchors1 == 0)
        second(_board, unputNonFinal(BLOCK1_INDEX, BoardBits::PairCount(_board)), -1);
    forEachBit(anchors1, [&](int a1) {
        Mask board1 = _board | placed1[a1];
        const int lines1 = BoardBits::ClearFullLines(board1);
        if (lines1 > 0)
            refreshEmptySlots(board1);
        second(board1, putNonFinal(BLOCK1_INDEX, lines1, BoardBits::PairCount(board1)), a1);
    });
    set.QValue = best;
}

const HintData* HintSearch::Choose(std::vector<HintSet>& sets, Engine::Random& random) {
    if (sets.empty())
        return nullptr;
    std::stable_sort(sets.begin(), sets.end(),
                     [](const HintSet& a, const HintSet& b) { return a.QValue > b.QValue; });
    size_t equal = 1;
    while (equal < sets.size() && approximately(sets[equal].QValue, sets[0].QValue))
        ++equal;
    const HintSet& chosen = sets[static_cast<size_t>(random.Range(0, static_cast<int>(equal)))];
    return chosen.Hints.empty() ? nullptr : &chosen.Hints[0];
}

HintSearch::Result HintSearch::SearchNow(Mask logicBoard, const std::vector<int>& blocks,
                                         HintType type, Engine::Random& random,
                                         int defaultEmptySlotCount) {
    Result result;
    SelectQValues(type);
    Setup(logicBoard);
    if (CountAnchors(Block2x2) > defaultEmptySlotCount)
        return result;
    auto orders = CandidateOrders(blocks);
    if (!orders) {
        result.Kind = Outcome::InvalidCount;
        return result;
    }
    result.Kind = Outcome::Chosen;
    result.Sets = std::move(*orders);
    BeginOrders();
    for (HintSet& set : result.Sets)
        EvaluateOrder(set, random);
    if (const HintData* chosen = Choose(result.Sets, random))
        result.Chosen = *chosen;
    return result;
}
