#include "board/HintSearch.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "board/BlockType.h"
#include "board/HintLeaves.h"
#include "support/core/Check.h"

using BoardBits::Bit;
using BoardBits::Mask;

namespace {

// The bits of a float, as the remembered finals compare totals exactly (the browser's standard
// library has no std::bit_cast).
uint32_t floatBits(float value) {
    uint32_t bits;
    static_assert(sizeof bits == sizeof value);
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// The next float below a positive finite one (std::nextafter towards minus infinity, without
// the library call).
float floatJustBelow(float value) {
    uint32_t bits = floatBits(value) - 1;
    float below;
    std::memcpy(&below, &bits, sizeof below);
    return below;
}

// Calls fn(anchor) for every set bit, lowest first.
template <typename Fn>
inline void forEachBit(Mask m, Fn&& fn) {
    for (; m; m &= m - 1)
        fn(std::countr_zero(m));
}

const Mask* placedOf(int type) {
    return BoardBits::GetTables().Placed[static_cast<size_t>(type)].data();
}

// The board after a placement with its full lines cleared, and how many there were: the
// valuation of a leaf, kept to the fewest steps. A row is full when its low seven bits carry into
// its eighth and the eighth is set (bit 8·r + 7 flags row r).
[[gnu::always_inline]] inline int hintClearedLines(Mask& board) {
    const Mask rows =
        ((board & 0x7F7F7F7F7F7F7F7Full) + 0x0101010101010101ull) & board & 0x8080808080808080ull;
    const Mask cols = BoardBits::FullColumnFlags(board);
    if ((rows | cols) == 0)
        return 0;
    board &= ~((rows >> 7) * BoardBits::Row0 | cols * BoardBits::Column0);
    return std::popcount(rows) + std::popcount(cols);
}

// BoardBits::Fits for a shape already looked up.
[[gnu::always_inline]] inline Mask hintFits(Mask board, const BoardBits::Shape& shape) {
    Mask blocked = 0;
    for (int k = 0; k < shape.OffsetCount; ++k)
        blocked |= board >> shape.Offsets[static_cast<size_t>(k)];
    return shape.ValidAnchors & ~blocked;
}

// The anchors where Block2x2, the crowding test's square, fits: its offsets written out.
Mask hintSquareFits(Mask board) {
    constexpr Mask valid = 0x007F7F7F7F7F7F7Full;  // rows and columns 0..6
    const Mask fits = valid & ~(board | board >> 1 | board >> 8 | board >> 9);
    TOLVANIS_CHECK(fits == BoardBits::Fits(board, Block2x2), "the 2x2 square's fit test is wrong");
    return fits;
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
    forgetFinals();
    // Searches on crowded boards take well under a microsecond: the table and what is worked out
    // from it are set only when the value table changes.
    if (_tabledType == static_cast<int>(type))
        return;
    _q = DefaultQValueData()[static_cast<size_t>(type)];
    _tabledType = static_cast<int>(type);
    for (int k = 1; k <= 3; ++k) {
        float* leaves = _leafTables.data() + static_cast<size_t>(k) * LeafTableSize;
        for (int lines = 0; lines <= 7; ++lines)
            for (int pairs = 0; pairs <= 112; ++pairs) {
                const float v = finalValue(k, lines, pairs);
                leaves[lines * HintLeaves::RowLength + pairs] = v;
                if (lines <= 6)
                    _final[static_cast<size_t>(k)][static_cast<size_t>(lines)]
                          [static_cast<size_t>(pairs)] = v;
            }
        for (int pairs = 0; pairs <= 112; ++pairs)
            _leafTables[4 * LeafTableSize + static_cast<size_t>(k * HintLeaves::RowLength +
                                                                pairs)] = finalUnputtable(k, pairs);
    }
    // Whether a one-block placement is worth the same whatever it clears and leaves (more than
    // six lines earn no bonus, as none does here).
    const float flat = _final[1][0][0];
    _oneBlockFlat = finalValue(1, 7, 0) == flat && finalValue(1, 7, 112) == flat;
    for (const auto& byPairs : _final[1])
        for (float v : byPairs)
            _oneBlockFlat = _oneBlockFlat && v == flat;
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

// The most any path of a k-block order can total: every block placed, with the biggest combo
// bonus and every two-cell-block place free. Once an order reaches it nothing can beat it.
float HintSearch::maximumTotal(int k) const {
    const float combo = *std::max_element(_q.QValueOfCombos.begin(), _q.QValueOfCombos.end());
    auto put = [&](int j) {
        return _q.QValueOfPuttableBlock[static_cast<size_t>(j)] + combo + wellArrangedNonFinal(112);
    };
    if (k == 1)
        return put(0) + wellArranged(112);
    if (k == 2)
        return put(0) + (put(1) + wellArranged(112));
    return put(0) + put(1) + (_q.QValueOfPuttableBlock[BLOCK3_INDEX] + combo + wellArranged(112));
}

// With the order's result settled, the rest of the walk only has to note the cells that the
// empty-cell list would have seen: those of boards reached by a second block that clears lines.
void HintSearch::refreshAfterSecond(Mask board1, int b2) {
    // A second placement that clears lines shows the list the cells of those lines; the others
    // it knows already. So only lines holding a filled cell the list has not seen empty matter,
    // and such a line is cleared by some second placement exactly when a fitting anchor covers
    // all of its empty cells.
    const Mask unknown = board1 & ~_everEmpty;
    if (unknown == 0)
        return;
    const Mask fits = anchorsFor(board1, b2);
    if (fits == 0)
        return;
    const BoardBits::Shape& shape = BoardBits::ShapeOf(b2);
    const auto& covering = BoardBits::GetTables().Covering[static_cast<size_t>(b2)];
    auto learn = [&](Mask line, int reach) {
        Mask lineEmpty = ~board1 & line;
        if ((unknown & line) == 0 || std::popcount(lineEmpty) > reach)
            return;
        Mask anchors = fits;
        for (; lineEmpty && anchors; lineEmpty &= lineEmpty - 1)
            anchors &= covering[static_cast<size_t>(std::countr_zero(lineEmpty))];
        if (anchors)
            _everEmpty |= line;
    };
    for (int r = 0; r < 8; ++r)
        learn(BoardBits::Row0 << (8 * r), shape.MaxCellsInRow);
    for (int c = 0; c < 8; ++c)
        learn(BoardBits::Column0 << c, shape.MaxCellsInColumn);
}

// ---- search ----

int HintSearch::CountAnchors(int blockType) const {
    return std::popcount(BoardBits::Fits(_board, blockType));
}

[[gnu::always_inline]] inline Mask HintSearch::anchorsFor(Mask board, int blockType) const {
    const Mask fits = BoardBits::Fits(board, blockType);
    if (BoardBits::ShapeOf(blockType).TopLeftEmpty)
        return fits;
    // The empty-cell list names a cell by its index only once it has been seen empty; anchor 0
    // is named by every entry still holding 0.
    return fits & (_everEmpty | 1);
}

int HintSearch::orderTypes(const std::vector<int>& blocks, OrderList& orders) {
    int n = 0;
    auto add = [&](int x, int y, int z) { orders[static_cast<size_t>(n++)] = {x, y, z}; };
    if (blocks.size() == 1) {
        add(blocks[0], -1, -1);
    } else if (blocks.size() == 2) {
        const int a = blocks[0], b = blocks[1];
        add(a, b, -1);
        if (a != b)
            add(b, a, -1);
    } else if (blocks.size() == 3) {
        const int a = blocks[0], b = blocks[1], c = blocks[2];
        add(a, b, c);
        if (b != c)
            add(a, c, b);
        if (a != b) {
            add(b, a, c);
            add(b, c, a);
        }
        if (a != c && b != c) {
            add(c, a, b);
            add(c, b, a);
        }
    } else {
        return -1;
    }
    return n;
}

// Writes the orders into `sets`, keeping the storage of the entries already there: a result kept
// from one search to the next is filled without allocating.
bool HintSearch::fillOrders(const std::vector<int>& blocks, std::vector<HintSet>& sets) {
    OrderList orders;
    const int n = orderTypes(blocks, orders);
    if (n < 0)
        return false;
    const size_t count = blocks.size();
    if (sets.size() != static_cast<size_t>(n))
        sets.resize(static_cast<size_t>(n));
    for (size_t i = 0; i < sets.size(); ++i) {
        HintSet& set = sets[i];
        set.QValue = 0.0f;
        if (set.Hints.size() != count)
            set.Hints.resize(count, HintData(0));
        for (size_t j = 0; j < count; ++j)
            set.Hints[j] = HintData(orders[i][j]);
    }
    return true;
}

std::optional<std::vector<HintSet>> HintSearch::CandidateOrders(const std::vector<int>& blocks) {
    std::vector<HintSet> sets;
    sets.reserve(6);
    if (!fillOrders(blocks, sets))
        return std::nullopt;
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
// This is the search the play screen asks for (one block left, one place), so it is kept to the
// bare steps: every placement valued at once (HintLeaves), then one pass in the list's order.
void HintSearch::evaluateOne(HintSet& set, Engine::Random& random) {
    const BoardBits::Tables& tables = BoardBits::GetTables();
    const int type = set.Hints[0].BlockType;
    const BoardBits::Shape& shape = tables.Shapes[static_cast<size_t>(type)];
    const Mask* placed = tables.Placed[static_cast<size_t>(type)].data();
    const Mask board = _board;
    float best = 0.0f;
    int bestAnchor = -1;
    const Mask fits = hintFits(board, shape);
    Mask listed = fits;
    Mask named = ~Mask{0};
    if (!shape.TopLeftEmpty) {
        // Entries in list order: entry i names cell i when seen empty, else anchor 0.
        named = _everEmpty & ~Mask{1};
        listed = (named & fits) | ((fits & 1) ? ~named : 0);
    }
    if (listed == 0) {
        const float q1 = finalUnputtable(1, BoardBits::PairCount(board));
        if (q1 > best || (q1 == best && oneBlockTieWins(random)))
            best = q1;
    }
    if (_oneBlockFlat) {  // the value table ignores lines and two-cell places
        const float flat = _final[1][0][0];
        for (Mask m = listed; m; m &= m - 1) {
            const int i = std::countr_zero(m);
            const int a = (named >> i) & 1 ? i : 0;
            if (flat > best) {
                best = flat;
                bestAnchor = a;
            } else if (flat == best && oneBlockTieWins(random)) {
                bestAnchor = a;
            }
        }
    } else if (listed) {
        // An equal total only ever changes the kept anchor, never the best total, so the loop
        // notes the entries that tie and the draws follow it in the same order: only those after
        // the last higher total can still win. Entries naming anchor 0 all take its one value.
        const float* value = leafValues(1);
        const Mask own = fits & named;
        std::array<int32_t, 64 + 3> entry;
        // The play screen asks when one place is left: a placement or two are cheaper valued
        // right here than handed to the bulk form.
        if (std::popcount(own) <= 2) {
            size_t j = 0;
            for (Mask m = own; m; m &= m - 1)
                entry[j++] = HintLeaves::IndexOf(board | placed[std::countr_zero(m)]);
        } else {
            HintLeaves::Indexes(board, placed, own, entry.data());
        }
        const float atZero = (listed & ~own) ? value[HintLeaves::IndexOf(board | placed[0])] : 0.0f;
        std::array<int8_t, 64> tied;
        int tieCount = 0, tiesBefore = 0, next = 0;
        for (Mask m = listed; m; m &= m - 1) {
            const int i = std::countr_zero(m);
            const bool isOwn = (own >> i) & 1;
            const int a = isOwn ? i : 0;
            const float q1 = isOwn ? value[entry[static_cast<size_t>(next++)]] : atZero;
            if (q1 > best) {
                best = q1;
                bestAnchor = a;
                tiesBefore = tieCount;
            } else if (q1 == best) {
                tied[static_cast<size_t>(tieCount++)] = static_cast<int8_t>(a);
            }
        }
        for (int j = 0; j < tieCount; ++j)
            if (oneBlockTieWins(random) && j >= tiesBefore)
                bestAnchor = tied[static_cast<size_t>(j)];
    }
    set.Hints[0].BoardIndex = bestAnchor;
    set.QValue = best;
}

// An equal total replaces the kept one when its draw comes up 1 in 0..4. Kept out of the loop
// above: on most tables ties are the exception, and the draw's code would crowd its registers.
[[gnu::noinline]] bool HintSearch::oneBlockTieWins(Engine::Random& random) {
    return random.Range(0, 5) == 1;
}

// Placements that clear more than six lines (some were full before) earn no combo bonus; rare
// enough to be worked out in place of read from the table.
[[gnu::noinline]] float HintSearch::manyLinesValue(int k, int lines, int pairs) const {
    return finalValue(k, lines, pairs);
}

namespace {

// The last block's placements to value one by one: all of them when there are up to ten (cheaper
// tried than counted in bulk), else those that may complete a line (none when every row and
// column has more empty cells than the block can fill).
Mask oneByOneAnchors(Mask board, int blockType, Mask anchors) {
    if (std::popcount(anchors) <= 10)
        return anchors;
    const BoardBits::Shape& shape = BoardBits::ShapeOf(blockType);
    const int reach = std::max(shape.MaxCellsInRow, shape.MaxCellsInColumn);
    return BoardBits::AnyLineWithEmptiesAtMost(board, reach)
               ? BoardBits::LineCompletingAnchors(board, blockType) & anchors
               : 0;
}

// Placements that clear nothing, all at once: the anchors with the fewest two-cell-block places
// covered give the best total. Returns the anchors whose total equals that one (a few more
// covered places can round to the same total) and the total.
Mask bestPlainAnchors(Mask plain, Mask vertical, Mask horizontal, const BoardBits::Shape& shape,
                      float prefix, const std::array<float, 113>& value, int pairs,
                      float& bestTotal) {
    const BoardBits::SlicedCounts covered = BoardBits::PairsCovered(vertical, horizontal, shape);
    int least = 0;
    Mask chosen = covered.Least(plain, least);
    bestTotal = prefix + value[static_cast<size_t>(pairs - least)];
    const int most = std::min(pairs, BoardBits::SlicedCounts::Largest);
    for (int d = least + 1;
         d <= most && prefix + value[static_cast<size_t>(pairs - d)] == bestTotal; ++d)
        chosen |= covered.Equal(plain, d);
    return chosen;
}

// The most two-cell-block places left after a placement that completes at most `lines` of the
// lines of `candidates` lying within `within` (clearing frees their cells, placing only fills):
// with one line, the most that clearing any one of them leaves; else all of them cleared.
int pairsAfterClearing(Mask board, const BoardBits::ShortLines& candidates, Mask within,
                       int lines) {
    if (lines != 1) {
        Mask freed = 0;
        for (int i = 0; i < candidates.Count; ++i) {
            const Mask line = candidates.Cells[static_cast<size_t>(i)];
            if ((line & within) == line)
                freed |= line;
        }
        return BoardBits::PairCount(board & ~freed);
    }
    int most = 0;
    for (int i = 0; i < candidates.Count; ++i) {
        const Mask line = candidates.Cells[static_cast<size_t>(i)];
        if ((line & within) == line)
            most = std::max(most, BoardBits::PairCount(board & ~line));
    }
    return most;
}

// The smallest number of two-cell-block anchors that one placement among `anchors` (not empty)
// covers.
int leastPairLoss(Mask anchors, Mask vertical, Mask horizontal, const BoardBits::Shape& shape) {
    int least = 0;
    BoardBits::PairsCovered(vertical, horizontal, shape).Least(anchors, least);
    return least;
}

constexpr BoardBits::ShortLines NoShortLines{};

// Whether the shape might complete one of `lines` on `board`: one of them has no more empty cells
// than the shape has in that direction, all in one run (a shape's cells in a row or column are
// one run).
bool mayCompleteOne(Mask board, const BoardBits::ShortLines& lines, const BoardBits::Shape& shape) {
    for (int i = 0; i < lines.Count; ++i) {
        const bool isRow = lines.IsRow[static_cast<size_t>(i)];
        const Mask empty = ~board & lines.Cells[static_cast<size_t>(i)];
        const Mask runStarts = empty & ~(isRow ? empty << 1 : empty << 8);
        if (std::popcount(empty) <= (isRow ? shape.MaxCellsInRow : shape.MaxCellsInColumn) &&
            std::popcount(runStarts) <= 1)
            return true;
    }
    return false;
}

}  // namespace

// Places the last block of a k-block order at each of `anchors` in turn, clearing lines, and
// keeps in bestTotal / bestAnchor the highest total (prefix + the block's value), the lowest
// anchor among equal ones: the first the listed order reaches. Forced inline, as the slot look-ups
// below: they run at every board of a walk.
[[gnu::always_inline]] inline void HintSearch::bestOneByOne(Mask board, Mask anchors, int blockType,
                                                            int k, float prefix, float& bestTotal,
                                                            int& bestAnchor) const {
    const Mask* placed = placedOf(blockType);
    const auto& plain = _final[static_cast<size_t>(k)][0];
    forEachBit(anchors, [&](int a) {
        Mask b = board | placed[a];
        const int lines = hintClearedLines(b);
        const int pairs = BoardBits::PairCount(b);
        const float t = prefix + (lines == 0 ? plain[static_cast<size_t>(pairs)]
                                             : tabledFinal(k, lines, pairs));
        if (t > bestTotal || (t == bestTotal && a < bestAnchor)) {
            bestTotal = t;
            bestAnchor = a;
        }
    });
}

// The best final-block total on `board` (prefix + the block's value) and the first anchor that
// reaches it; true when it beats `best`. Placements that clear nothing are valued from the
// two-cell-block count less the pairs they cover, and skipped as a whole when even an untouched
// count could not beat `best` (`plainPairsBound` caps the count a placement that clears nothing
// can leave). Placements that complete a line are looked for only
// on `shortLines`, the lines that may be short enough for this block.
bool HintSearch::bestFinal(const Node& node, int blockType, int k, float prefix, float best,
                           const BoardBits::ShortLines& shortLines, int plainPairsBound,
                           float& total, int& anchor) const {
    const BoardBits::Shape& shape = BoardBits::ShapeOf(blockType);
    const auto& plainValue = _final[static_cast<size_t>(k)][0];

    // Can anything here beat `best`? A placement that clears nothing is worth at most the value
    // of the capped pair count. One that completes lines completes only short lines, no more
    // rows than the block is high and no more columns than it is wide besides those already
    // full, and clearing frees cells of those lines only. Not placing the block is worth less.
    const bool plainMayWin =
        prefix + plainValue[static_cast<size_t>(std::min(node.Pairs, plainPairsBound))] > best;
    bool completingMayWin = false;
    if (shortLines.Count) {
        const int lines = std::min(BoardBits::MostLinesCompleted(node.Board, shortLines, shape), 6);
        // Clearing every short line at once frees the most; only when that could win is the
        // count after the best single clearing worked out.
        completingMayWin =
            prefix + tabledFinal(k, lines, BoardBits::PairCount(node.Board & ~shortLines.Union)) >
                best &&
            prefix + tabledFinal(k, lines,
                                 pairsAfterClearing(node.Board, shortLines, ~Mask{0}, lines)) >
                best;
    }
    if (!plainMayWin && !completingMayWin)
        return false;

    const Mask anchors = anchorsFor(node.Board, blockType);
    if (anchors == 0) {
        total = prefix + finalUnputtable(k, node.Pairs);
        anchor = -1;
        return total > best;
    }
    // When no line-completing placement can beat `best`, they all count as plain ones: valued
    // without their clearing they are worth even less, so they change nothing either.
    Mask completable = 0;
    int mostLines = 0;
    const Mask completingAll =
        completingMayWin ? BoardBits::LineCompletingAnchors(node.Board, blockType, shortLines,
                                                            anchors, completable, mostLines)
                         : 0;
    const Mask plain = anchors & ~completingAll;
    Mask completing = completingAll;
    if (completing) {
        // No placement completes more lines than the one that completes most, and clearing
        // frees cells of those lines only: a tighter bound on what they are worth.
        const int lines = std::min(mostLines, 6);
        const float bound =
            prefix +
            tabledFinal(k, lines, pairsAfterClearing(node.Board, shortLines, completable, lines));
        if (!(bound > best))
            completing = 0;
    }

    float bestTotal = -std::numeric_limits<float>::infinity();
    int bestAnchor = -1;
    if (plain && plainMayWin) {
        const Mask chosen = bestPlainAnchors(plain, node.Vertical, node.Horizontal, shape, prefix,
                                             plainValue, node.Pairs, bestTotal);
        bestAnchor = std::countr_zero(chosen);
    }
    bestOneByOne(node.Board, completing, blockType, k, prefix, bestTotal, bestAnchor);
    if (!(bestTotal > best))
        return false;
    total = bestTotal;
    anchor = bestAnchor;
    return true;
}

// The third block's anchors on a board of the walk are exactly the anchors where it fits (every
// empty cell of such a board is already in the empty-cell list), and bestFinal's answer, exact
// when it beats `best` and an upper bound of `best` otherwise, depends on nothing else than the
// board, the block, the prefix and the value table: it can be kept for the whole search.
// Without `shortLines` the lines are those one placement of the block may complete on the board,
// worked out only when the board is not remembered.
bool HintSearch::rememberedFinal(const Node& node, int blockType, float prefix, float best,
                                 const BoardBits::ShortLines* shortLines, int plainPairsBound,
                                 float& total, int& anchor) {
    auto valued = [&] {
        if (shortLines)
            return bestFinal(node, blockType, 3, prefix, best, *shortLines, plainPairsBound, total,
                             anchor);
        const BoardBits::Shape& shape = BoardBits::ShapeOf(blockType);
        return bestFinal(
            node, blockType, 3, prefix, best,
            BoardBits::ShortLinesOf(node.Board, shape.MaxCellsInRow, shape.MaxCellsInColumn, 1),
            plainPairsBound, total, anchor);
    };
    // Where the first blocks are valued by the two-cell places they leave, the same board comes
    // with a different prefix on nearly every path: remembering would cost without paying.
    if (_type == HintType::Puttable_WellArranged_Combos)
        return valued();
    const uint32_t prefixBits = floatBits(prefix);
    RememberedFinal& slot = finalSlot(node.Board, blockType, prefixBits);
    if (holds(slot, node.Board, blockType, prefixBits)) {
        if (slot.Exact) {
            if (!(slot.Total > best))
                return false;
            total = slot.Total;
            anchor = slot.Anchor;
            return true;
        }
        if (slot.Total <= best)
            return false;
    }
    const bool beats = valued();
    slot.Board = node.Board;
    slot.Prefix = prefix;
    slot.Generation = _finalsGeneration;
    slot.Type = static_cast<int8_t>(blockType);
    slot.Exact = beats;
    slot.Total = beats ? total : best;
    slot.Anchor = static_cast<int8_t>(beats ? anchor : -1);
    return beats;
}

[[gnu::always_inline]] inline HintSearch::RememberedFinal& HintSearch::finalSlot(
    Mask board, int blockType, uint32_t prefixBits) {
    const Mask key = (board ^ (Mask{prefixBits} << 21) ^ (static_cast<Mask>(blockType) << 53)) *
                     0x9e3779b97f4a7c15ull;
    if (_finals.empty())  // allocated once, at the first search that needs it
        _finals.resize(size_t{1} << RememberedFinalBits);
    return _finals[static_cast<size_t>(key >> (64 - RememberedFinalBits))];
}

[[gnu::always_inline]] inline bool HintSearch::holds(const RememberedFinal& slot, Mask board,
                                                     int blockType, uint32_t prefixBits) const {
    return slot.Generation == _finalsGeneration && slot.Board == board && slot.Type == blockType &&
           floatBits(slot.Prefix) == prefixBits;
}

// lastBlock for the last block of a three-block order walked in full, remembered as
// rememberedFinal remembers: the answer here is always exact.
void HintSearch::rememberedLast(Mask board, int pairs, int blockType, float prefix, float& total,
                                int& anchor) {
    if (_type == HintType::Puttable_WellArranged_Combos) {
        if (_equalBlocks)
            rememberedLastAnyPrefix(board, pairs, blockType, prefix, total, anchor);
        else
            lastBlock(board, pairs, blockType, 3, prefix, total, anchor);
        return;
    }
    const uint32_t prefixBits = floatBits(prefix);
    RememberedFinal& slot = finalSlot(board, blockType, prefixBits);
    if (holds(slot, board, blockType, prefixBits) && slot.Exact) {
        total = slot.Total;
        anchor = slot.Anchor;
        return;
    }
    lastBlock(board, pairs, blockType, 3, prefix, total, anchor);
    slot.Board = board;
    slot.Prefix = prefix;
    slot.Generation = _finalsGeneration;
    slot.Type = static_cast<int8_t>(blockType);
    slot.Exact = true;
    slot.Total = total;
    slot.Anchor = static_cast<int8_t>(anchor);
}

// Where the first blocks are valued by the two-cell places they leave, the same board comes
// with a different prefix on nearly every path: two equal blocks placed at the same two anchors
// in either turn, for one, leave the same board after different counts. So the entry is the
// board's answer for any prefix: the best value, the lowest anchor reaching it, and a bound on
// every lower value. A total is prefix + value; when prefix + that bound stays below prefix + the
// best, the anchors reaching the best total are exactly those of the best value.
void HintSearch::rememberedLastAnyPrefix(Mask board, int pairs, int blockType, float prefix,
                                         float& total, int& anchor) {
    RememberedFinal& slot = finalSlot(board, blockType, 0);
    if (!(slot.Generation == _finalsGeneration && slot.Board == board && slot.Type == blockType)) {
        const LastValues values = lastValues(board, pairs, blockType);
        slot.Board = board;
        slot.Generation = _finalsGeneration;
        slot.Type = static_cast<int8_t>(blockType);
        slot.Exact = true;
        slot.Total = values.Best;
        slot.Prefix = values.Below;  // these entries keep the bound where the others a prefix
        slot.Anchor = static_cast<int8_t>(values.Anchor);
    }
    total = prefix + slot.Total;
    if (prefix + slot.Prefix < total) {  // also when there is no lower value (minus infinity)
        anchor = slot.Anchor;
        return;
    }
    lastBlock(board, pairs, blockType, 3, prefix, total, anchor);  // rounding joins two values
}

// lastBlock's valuation without a prefix, keeping besides the best value a bound on the others.
HintSearch::LastValues HintSearch::lastValues(Mask board, int pairs, int blockType) const {
    constexpr float None = -std::numeric_limits<float>::infinity();
    const BoardBits::Tables& tables = BoardBits::GetTables();
    const BoardBits::Shape& shape = tables.Shapes[static_cast<size_t>(blockType)];
    Mask anchors = hintFits(board, shape);
    if (!shape.TopLeftEmpty)
        anchors &= _everEmpty | 1;  // as anchorsFor
    if (anchors == 0)
        return {finalUnputtableOf(3, pairs), None, -1};
    const Mask oneByOne = oneByOneAnchors(board, blockType, anchors);
    const Mask plain = anchors & ~oneByOne;
    const auto& value = _final[3][0];
    LastValues r{None, None, 64};
    if (plain) {
        // Fewer covered places never lower the value: those with the fewest give the best, and
        // the first count that gives less bounds every plain anchor not among them.
        const BoardBits::SlicedCounts covered = BoardBits::PairsCovered(
            BoardBits::VerticalPairs(board), BoardBits::HorizontalPairs(board), shape);
        int least = 0;
        Mask chosen = covered.Least(plain, least);
        r.Best = value[static_cast<size_t>(pairs - least)];
        const int most = std::min(pairs, BoardBits::SlicedCounts::Largest);
        int d = least + 1;
        for (; d <= most && value[static_cast<size_t>(pairs - d)] == r.Best; ++d)
            chosen |= covered.Equal(plain, d);
        if (d <= most)
            r.Below = value[static_cast<size_t>(pairs - d)];
        r.Anchor = std::countr_zero(chosen);
    }
    const Mask* placed = tables.Placed[static_cast<size_t>(blockType)].data();
    const float* table = leafValues(3);
    forEachBit(oneByOne, [&](int a) {
        const float v = table[HintLeaves::IndexOf(board | placed[a])];
        if (v > r.Best) {
            r.Below = r.Best;
            r.Best = v;
            r.Anchor = a;
        } else if (v == r.Best) {
            r.Anchor = std::min(r.Anchor, a);
        } else {
            r.Below = std::max(r.Below, v);
        }
    });
    return r;
}

void HintSearch::forgetFinals() {
    if (++_finalsGeneration == 0) {  // wrapped: entries of old searches would look current
        std::fill(_finals.begin(), _finals.end(), RememberedFinal{});
        _finalsGeneration = 1;
    }
}

// The most two-cell-block places that run from a cell of one shape to a cell of the other, over
// every way of placing both on the board apart; worked out once per pair of shapes.
int HintSearch::mostContacts(int first, int second) {
    int8_t& known = _mostContacts[static_cast<size_t>(first * BlockCount + second)];
    if (known >= 0)
        return known;
    const Mask* placedFirst = placedOf(first);
    const Mask* placedSecond = placedOf(second);
    int most = 0;
    forEachBit(BoardBits::ShapeOf(first).ValidAnchors, [&](int a) {
        const Mask x = placedFirst[a];
        forEachBit(BoardBits::ShapeOf(second).ValidAnchors, [&](int b) {
            const Mask y = placedSecond[b];
            if (x & y)
                return;
            const int touching = std::popcount(x & (y >> 8)) + std::popcount(y & (x >> 8)) +
                                 std::popcount(x & (y >> 1) & BoardBits::NotColumn7) +
                                 std::popcount(y & (x >> 1) & BoardBits::NotColumn7);
            most = std::max(most, touching);
        });
    });
    known = static_cast<int8_t>(most);
    return most;
}

HintSearch::Node HintSearch::nodeOf(Mask board) {
    Node n;
    n.Board = board;
    n.Vertical = BoardBits::VerticalPairs(board);
    n.Horizontal = BoardBits::HorizontalPairs(board);
    n.Pairs = std::popcount(n.Vertical) + std::popcount(n.Horizontal);
    return n;
}

// Every placement of the first block, the second valued in bulk on each board it leaves.
void HintSearch::walkTwoEverywhere(HintSet& set) {
    const int b1 = set.Hints[0].BlockType, b2 = set.Hints[1].BlockType;
    const Mask* placed1 = placedOf(b1);
    const float ceiling = maximumTotal(2);
    float best = 0.0f;
    auto second = [&](Mask board1, int pairs1, float q1, int idx1) {
        float total;
        int idx2;
        lastBlock(board1, pairs1, b2, 2, q1, total, idx2);
        if (total > best) {
            best = total;
            set.Hints[0].BoardIndex = idx1;
            set.Hints[1].BoardIndex = idx2;
        }
    };
    const Mask anchors1 = anchorsFor(_board, b1);
    if (anchors1 == 0) {
        const int pairs0 = BoardBits::PairCount(_board);
        second(_board, pairs0, unputNonFinal(BLOCK1_INDEX, pairs0), -1);
    }
    forEachBit(anchors1, [&](int a1) {
        Mask board1 = _board | placed1[a1];
        const int lines1 = hintClearedLines(board1);
        if (lines1 > 0)
            refreshEmptySlots(board1);
        if (best >= ceiling)
            return;  // settled; only the empty-cell list still learns
        const int pairs1 = BoardBits::PairCount(board1);
        second(board1, pairs1, putNonFinal(BLOCK1_INDEX, lines1, pairs1), a1);
    });
    set.QValue = best;
}

namespace {

// Whether a placement has left a row or column full (the carry test of hintClearedLines).
[[gnu::always_inline]] inline bool hintCompletesLine(Mask board) {
    const Mask rows =
        ((board & 0x7F7F7F7F7F7F7F7Full) + 0x0101010101010101ull) & board & 0x8080808080808080ull;
    return (rows | BoardBits::FullColumnFlags(board)) != 0;
}

// The best path of a two-block order so far: offered in the order the order lists its paths,
// only a strictly greater total replaces it, so nothing at or below 0 is ever recorded.
struct TwoBlockPath {
    float Total = 0.0f;
    int First = -1;
    int Second = -1;

    void Offer(float total, int first, int second) {
        if (total > Total) {
            Total = total;
            First = first;
            Second = second;
        }
    }
    void Into(HintSet& set) const {
        set.QValue = Total;
        set.Hints[0].BoardIndex = First;
        set.Hints[1].BoardIndex = Second;
    }
};

}  // namespace

// Both orders of two different blocks at once, given where each fits on the starting board. A
// pair of placements of which neither clears a line on its own leaves the same board in either
// order, so that board is placed and valued once for both. Each order adds its own first block's
// value and keeps the first of its own paths among its best: the totals and anchors are those of
// two separate walks. A first placement that clears lines is walked as a lone order walks it, in
// the order the empty-cell list learns from it.
void HintSearch::walkTwoOrders(HintSet& ab, HintSet& ba, Mask fitsA, Mask fitsB) {
    if (fitsA == 0 || fitsB == 0) {  // an order whose first block fits nowhere: nothing to share
        walkTwoEverywhere(ab);
        walkTwoEverywhere(ba);
        return;
    }
    const int typeA = ab.Hints[0].BlockType, typeB = ab.Hints[1].BlockType;
    const Mask* placedA = placedOf(typeA);
    const Mask* placedB = placedOf(typeB);
    // The first block's value depends on the two-cell places it leaves only under the arrangement
    // table; a first placement that clears nothing is worth `plainFirst` otherwise.
    const bool firstByPairs = _type == HintType::Puttable_WellArranged_Combos;
    const float plainFirst = putNonFinal(BLOCK1_INDEX, 0, 0);
    std::array<float, 64> firstA, firstB;
    Mask clearsA = 0, clearsB = 0;
    auto firstValues = [&](Mask fits, const Mask* placed, Mask& clears,
                           std::array<float, 64>& first) {
        forEachBit(fits, [&](int a) {
            const Mask board1 = _board | placed[a];
            if (hintCompletesLine(board1))
                clears |= Bit(a);
            else
                first[static_cast<size_t>(a)] =
                    firstByPairs ? putNonFinal(BLOCK1_INDEX, 0, BoardBits::PairCount(board1))
                                 : plainFirst;
        });
    };
    firstValues(fitsA, placedA, clearsA, firstA);
    firstValues(fitsB, placedB, clearsB, firstB);
    auto unplacedAfter = [&](const Mask* placed, int a, float first) {
        return first + finalUnputtable(2, BoardBits::PairCount(_board | placed[a]));
    };

    const auto& plain = _final[2][0];
    auto pairValue = [&](int a, int b) {
        Mask board2 = _board | placedA[a] | placedB[b];
        const int lines = hintClearedLines(board2);
        const int pairs = BoardBits::PairCount(board2);
        return lines == 0 ? plain[static_cast<size_t>(pairs)] : tabledFinal(2, lines, pairs);
    };
    const float ceiling = maximumTotal(2);
    // A first placement that clears lines: the empty-cell list learns its board, then the second
    // block is valued there as a lone order's walk values it.
    auto clearingFirst = [&](TwoBlockPath& best, const Mask* placed, int a, int second) {
        Mask board1 = _board | placed[a];
        const int lines1 = hintClearedLines(board1);
        refreshEmptySlots(board1);
        if (best.Total >= ceiling)
            return;
        const int pairs1 = BoardBits::PairCount(board1);
        float total;
        int idx2;
        lastBlockOutOfLine(board1, pairs1, second, 2, putNonFinal(BLOCK1_INDEX, lines1, pairs1),
                           total, idx2);
        best.Offer(total, a, idx2);
    };
    // Order (A, B) in its own order; for each place of B that clears nothing, the best total of
    // (B, A) over the places of A that clear nothing, the lowest A among equal totals.
    TwoBlockPath bestAB;
    std::array<float, 64> totalBA;
    std::array<int8_t, 64> firstAOfBA;
    forEachBit(fitsB & ~clearsB, [&](int b) { totalBA[static_cast<size_t>(b)] = -1e30f; });
    forEachBit(fitsA, [&](int a) {
        if (clearsA & Bit(a)) {
            clearingFirst(bestAB, placedA, a, typeB);
            return;
        }
        const Mask cellsA = placedA[a];
        const float first = firstA[static_cast<size_t>(a)];
        bool placedB2 = false;
        forEachBit(fitsB, [&](int b) {
            if (cellsA & placedB[b])
                return;
            placedB2 = true;
            const float value = pairValue(a, b);
            bestAB.Offer(first + value, a, b);
            if (clearsB & Bit(b))
                return;
            const float totalB = firstB[static_cast<size_t>(b)] + value;
            if (totalB > totalBA[static_cast<size_t>(b)]) {
                totalBA[static_cast<size_t>(b)] = totalB;
                firstAOfBA[static_cast<size_t>(b)] = static_cast<int8_t>(a);
            }
        });
        if (!placedB2)
            bestAB.Offer(unplacedAfter(placedA, a, first), a, -1);
    });
    // Order (B, A): the places of A that clear lines join those totals in A's order.
    TwoBlockPath bestBA;
    forEachBit(fitsB, [&](int b) {
        if (clearsB & Bit(b)) {
            clearingFirst(bestBA, placedB, b, typeA);
            return;
        }
        const Mask cellsB = placedB[b];
        const float first = firstB[static_cast<size_t>(b)];
        float total = totalBA[static_cast<size_t>(b)];
        int a2 = total > -1e30f ? firstAOfBA[static_cast<size_t>(b)] : 64;
        forEachBit(clearsA, [&](int a) {
            if (cellsB & placedA[a])
                return;
            const float t = first + pairValue(a, b);
            if (t > total || (t == total && a < a2)) {
                total = t;
                a2 = a;
            }
        });
        if (a2 == 64)
            bestBA.Offer(unplacedAfter(placedB, b, first), b, -1);
        else
            bestBA.Offer(total, b, a2);
    });
    bestAB.Into(ab);
    bestBA.Into(ba);
}

// Two-block orders with few placements are walked in full; on open boards the bounds of
// bestFinal skip most of the second block's boards.
void HintSearch::evaluateTwo(HintSet& set) {
    const int b1 = set.Hints[0].BlockType, b2 = set.Hints[1].BlockType;
    if (CountAnchors(b1) * CountAnchors(b2) <= FullWalkPlacements) {
        walkTwoEverywhere(set);
        return;
    }
    const Mask* placed1 = placedOf(b1);
    // A first placement that clears nothing leaves every other line too long or too broken for
    // the second. One that clears lines can join the gaps of a crossing line into one run, so the
    // second block's lines are then judged again on the board it leaves.
    const BoardBits::Shape& shape1 = BoardBits::ShapeOf(b1);
    const BoardBits::Shape& shape2 = BoardBits::ShapeOf(b2);
    const BoardBits::ShortLines shortLines =
        BoardBits::ShortLinesOf(_board, shape1.MaxCellsInRow + shape2.MaxCellsInRow,
                                shape1.MaxCellsInColumn + shape2.MaxCellsInColumn, 2);
    float best = 0.0f;
    auto second = [&](const Node& node1, float q1, int idx1, const BoardBits::ShortLines& lines) {
        float total;
        int idx2;
        if (bestFinal(node1, b2, 2, q1, best, lines, node1.Pairs, total, idx2)) {
            best = total;
            set.Hints[0].BoardIndex = idx1;
            set.Hints[1].BoardIndex = idx2;
        }
    };
    const Mask anchors1 = anchorsFor(_board, b1);
    if (anchors1 == 0) {
        const Node node0 = nodeOf(_board);
        second(node0, unputNonFinal(BLOCK1_INDEX, node0.Pairs), -1, shortLines);
    }
    const float ceiling = maximumTotal(2);
    forEachBit(anchors1, [&](int a1) {
        Mask board1 = _board | placed1[a1];
        const int lines1 = BoardBits::ClearFullLines(board1);
        if (lines1 > 0)
            refreshEmptySlots(board1);
        if (best >= ceiling)
            return;  // settled; only the empty-cell list still learns
        const Node node1 = nodeOf(board1);
        if (lines1 == 0) {
            second(node1, putNonFinal(BLOCK1_INDEX, 0, node1.Pairs), a1, shortLines);
            return;
        }
        second(node1, putNonFinal(BLOCK1_INDEX, lines1, node1.Pairs), a1,
               BoardBits::ShortLinesOf(board1, shape2.MaxCellsInRow, shape2.MaxCellsInColumn, 1));
    });
    set.QValue = best;
}

// The order starts from a total it is known to reach: that of the placements an earlier order
// settled on, tried in this order, or else what a short probe meets (the first block only where
// it completes a line, else everywhere; the second only where it does, else anywhere under a
// completing first block and once under the others). The full walk then starts just below it:
// every bound cuts what cannot reach it, and the first path in the listed order that reaches the
// order's best is still the one recorded, as only strictly greater totals replace.
// A crowded board, with few placements, is walked in full from the replayed total alone.
void HintSearch::evaluateThree(HintSet& set) {
    // Two equal blocks among three list one order twice. Every board an order's walk reaches has
    // all its empty cells in the empty-cell list already, so the second listing walks the same
    // paths to the same result and teaches the list nothing: it takes the first one's result.
    for (int i = 0; i < _evaluatedCount; ++i) {
        const Evaluated& done = _evaluated[static_cast<size_t>(i)];
        if (done.Types[0] == set.Hints[0].BlockType && done.Types[1] == set.Hints[1].BlockType &&
            done.Types[2] == set.Hints[2].BlockType) {
            for (size_t j = 0; j < 3; ++j)
                set.Hints[j].BoardIndex = done.Anchors[j];
            set.QValue = done.QValue;
            return;
        }
    }
    evaluateThreeAfresh(set);
    if (_evaluatedCount < static_cast<int>(_evaluated.size())) {
        Evaluated& done = _evaluated[static_cast<size_t>(_evaluatedCount++)];
        for (size_t j = 0; j < 3; ++j) {
            done.Types[j] = set.Hints[j].BlockType;
            done.Anchors[j] = set.Hints[j].BoardIndex;
        }
        done.QValue = set.QValue;
    }
}

void HintSearch::evaluateThreeAfresh(HintSet& set) {
    // Every order of a search has the same three blocks: whether they are walked in full is
    // decided at the first.
    if (_fullWalk < 0) {
        const int b1 = set.Hints[0].BlockType, b2 = set.Hints[1].BlockType,
                  b3 = set.Hints[2].BlockType;
        const int n1 = CountAnchors(b1), n2 = b2 == b1 ? n1 : CountAnchors(b2),
                  n3 = b3 == b1   ? n1
                       : b3 == b2 ? n2
                                  : CountAnchors(b3);
        const int limit = _q.QValueOfEmptySlotForBlock2x1 == 0.0f ? FullWalkPlacements
                                                                  : FullWalkPlacementsWithPairs;
        // Three of one shape where two-cell places count: the twins' walk skips, or reads the
        // last block's values for, one of each two mirrored paths, so it stays the faster one up
        // to about 800 placements (16 anchors each) on boards at the crowding limit.
        const int placements = n1 * n2 + n1 * n3 + n2 * n3;
        const bool allTwins = b1 == b2 && b2 == b3 && _q.QValueOfEmptySlotForBlock2x1 != 0.0f;
        _fullWalk = (allTwins ? placements * 3 / 4 : placements) <= limit;
        _equalBlocks = b1 == b2 || b1 == b3 || b2 == b3;
    }
    const bool fullWalk = _fullWalk > 0;
    // A full walk visits every path anyway: a total reached before only lets it stop once no path
    // can total more, which takes every two-cell place free unless those places are worth nothing.
    float reached = 0.0f;
    if (!fullWalk || _q.QValueOfEmptySlotForBlock2x1 == 0.0f)
        for (int i = 0; i < _settledCount; ++i)
            reached = std::max(reached, replayedTotal(set, _settled[static_cast<size_t>(i)]));
    if (!(reached > 0.0f) && !fullWalk)
        reached = walkThree(set, 0.0f, true);
    const float floor = reached > 0.0f ? floatJustBelow(reached) : 0.0f;
    for (HintData& h : set.Hints)
        h.BoardIndex = -1;
    // Two placements of one shape that clear nothing on their own: where two-cell places count,
    // but not for the first blocks, they total the same in either turn; under the arrangement
    // table the first block's value tells the turns apart. Where two-cell places are worth
    // nothing, the walk soon stops at the most a path can total.
    const bool twins =
        set.Hints[0].BlockType == set.Hints[1].BlockType && _q.QValueOfEmptySlotForBlock2x1 != 0.0f;
    const bool apart = _type == HintType::Puttable_WellArranged_Combos;
    if (!fullWalk)
        set.QValue = walkThree(set, floor, false);
    else if (twins && !apart)
        set.QValue = walkThreeEverywhere<TwinsSkipped>(set, floor);
    else if (twins)
        set.QValue = walkThreeEverywhere<TwinsReused>(set, floor);
    else
        set.QValue = walkThreeEverywhere<NoTwins>(set, floor);
    // The walk starts just under a total some path reaches, so it must record one above it: a
    // bound that drops that path would hand back the floor itself, with no anchors.
    TOLVANIS_CHECK(floor == 0.0f || set.QValue > floor,
                   "the three-block walk lost the path it started under");
    if (_settledCount < static_cast<int>(_settled.size()) && set.Hints[0].BoardIndex >= 0 &&
        set.Hints[1].BoardIndex >= 0 && set.Hints[2].BoardIndex >= 0) {
        Settled& path = _settled[static_cast<size_t>(_settledCount++)];
        for (size_t j = 0; j < 3; ++j) {
            path.Types[j] = set.Hints[j].BlockType;
            path.Anchors[j] = set.Hints[j].BoardIndex;
        }
    }
}

// The total of placing the order's blocks where `path` put the same blocks (a repeated block
// takes the anchors in turn), valued as the walk values it; 0 when they do not all fit so.
float HintSearch::replayedTotal(const HintSet& set, const Settled& path) const {
    std::array<bool, 3> used{};
    Mask board = _board;
    float total = 0.0f;
    for (size_t j = 0; j < 3; ++j) {
        const int type = set.Hints[j].BlockType;
        size_t from = 0;
        while (from < 3 && (used[from] || path.Types[from] != type))
            ++from;
        if (from == 3)
            return 0.0f;
        used[from] = true;
        const int anchor = path.Anchors[from];
        if ((anchorsFor(board, type) & Bit(anchor)) == 0)
            return 0.0f;
        board |= placedOf(type)[anchor];
        const int lines = hintClearedLines(board);
        const int pairs = BoardBits::PairCount(board);
        if (j == 0)
            total = putNonFinal(BLOCK1_INDEX, lines, pairs);
        else if (j == 1)
            total = total + putNonFinal(BLOCK2_INDEX, lines, pairs);
        else
            total = total + tabledFinal(3, lines, pairs);
    }
    return total;
}

// Whether no path below `node1` (the first block placed, the second placeable) can total more
// than `best`, judged only where the second block can clear nothing: no row or column has few
// enough empty cells for it. Then the third completes only lines short enough for both blocks,
// clearing frees cells of those lines only, and the two blocks only fill the rest; values grow
// with lines and two-cell places, and float sums with their terms, so the bound holds as
// computed.
bool HintSearch::subtreeBeaten(const Node& node1, float q1, const BoardBits::ShortLines& shortLines,
                               int b2, int b3, float best) const {
    const BoardBits::Shape& shape2 = BoardBits::ShapeOf(b2);
    if (BoardBits::AnyLineWithEmptiesAtMost(
            node1.Board, std::max(shape2.MaxCellsInRow, shape2.MaxCellsInColumn)))
        return false;
    const int lines3 =
        BoardBits::MostLinesCompleted(node1.Board, shortLines, BoardBits::ShapeOf(b3));
    const int freedPairs = BoardBits::PairCount(node1.Board & ~shortLines.Union);
    return !(q1 + putNonFinal(BLOCK2_INDEX, 0, node1.Pairs) +
                 tabledFinal(3, std::min(lines3, 6), freedPairs) >
             best);
}

// The second placements among `candidates` after which a third placement that completes one of
// `lines` the second block touches may total more than `best` after `q1`, all of them at once.
// Such a line is completed by the two blocks together: the third covers some of its empty cells
// but not all (the second covers the rest). So per line only the few third placements across it
// are tried, each with the second placements that fill what it leaves and keep off its cells,
// and every such pair is valued as its path ends.
Mask HintSearch::newLinesWinners(const Node& node1, Mask candidates,
                                 const BoardBits::ShortLines& lines, int b2, int b3, Mask fits3,
                                 float q1, float best) const {
    const BoardBits::Tables& tables = BoardBits::GetTables();
    const auto& covering2 = tables.Covering[static_cast<size_t>(b2)];
    const auto& covering3 = tables.Covering[static_cast<size_t>(b3)];
    const Mask* placed2 = placedOf(b2);
    const Mask* placed3 = placedOf(b3);
    Mask winners = 0;
    for (int i = 0; i < lines.Count; ++i) {
        const Mask lineEmpty = ~node1.Board & lines.Cells[static_cast<size_t>(i)];
        Mask touching2 = 0, touching3 = 0, covering3All = fits3;
        for (Mask cells = lineEmpty; cells; cells &= cells - 1) {
            const size_t c = static_cast<size_t>(std::countr_zero(cells));
            touching2 |= covering2[c];
            touching3 |= covering3[c];
            covering3All &= covering3[c];
        }
        const Mask seconds = candidates & touching2 & ~winners;
        if (seconds == 0)
            continue;
        const Mask thirds = fits3 & touching3 & ~covering3All;
        auto wins = [&](int a2, Mask cells3) {
            const Mask board2 = node1.Board | placed2[a2];
            const float q12 = q1 + putNonFinal(BLOCK2_INDEX, 0, BoardBits::PairCount(board2));
            Mask b = board2 | cells3;
            const int cleared = hintClearedLines(b);
            return q12 + tabledFinal(3, cleared, BoardBits::PairCount(b)) > best;
        };
        // Pairs are found from whichever side has fewer placements across the line.
        if (std::popcount(seconds) <= std::popcount(thirds)) {
            forEachBit(seconds, [&](int a2) {
                const Mask cells2 = placed2[a2];
                Mask partners = thirds;
                for (Mask left = lineEmpty & ~cells2; left && partners; left &= left - 1)
                    partners &= covering3[static_cast<size_t>(std::countr_zero(left))];
                for (Mask on = cells2; on && partners; on &= on - 1)
                    partners &= ~covering3[static_cast<size_t>(std::countr_zero(on))];
                for (; partners; partners &= partners - 1)
                    if (wins(a2, placed3[std::countr_zero(partners)])) {
                        winners |= Bit(a2);
                        break;
                    }
            });
            continue;
        }
        forEachBit(thirds, [&](int a3) {
            const Mask cells3 = placed3[a3];
            Mask partners = seconds & ~winners;
            for (Mask left = lineEmpty & ~cells3; left && partners; left &= left - 1)
                partners &= covering2[static_cast<size_t>(std::countr_zero(left))];
            for (Mask on = cells3; on && partners; on &= on - 1)
                partners &= ~covering2[static_cast<size_t>(std::countr_zero(on))];
            forEachBit(partners, [&](int a2) {
                if (wins(a2, cells3))
                    winners |= Bit(a2);
            });
        });
    }
    return winners;
}

// The second placements among `candidates` whose subtree cannot beat `best`, provided the
// placement completes nothing and no third placement that completes a line it touches may win
// (newLinesWinners). A line it does not touch is completed on the board it leaves by the same
// third placements as here, so such a third placement ends on the board it leaves here (placed,
// its lines cleared) plus the second block's cells: as many two-cell places as that board has,
// less those the second block covers there, provided the two do not overlap. One that completes
// nothing leaves at most the capped count of the plain bound. Both fall with the count the second
// block covers, so each third placement gives a largest count under which a second one may still
// win, and the sliced counts pick those in bulk. `ceiling2` bounds the first two blocks' total;
// `covered2` holds the two-cell places each second placement covers on the first block's board,
// `completing3`, when known, the third block's anchors there that complete one of `thirdLines`.
Mask HintSearch::secondsBeaten(const Node& node1, const BoardBits::SlicedCounts& covered2,
                               Mask candidates, int b2, int b3,
                               const BoardBits::ShortLines& thirdLines, Mask fits3,
                               const Mask* completing3, int bestPairsAfter3, int leastLoss3,
                               int contacts, float ceiling2, float best, bool plainBeaten) const {
    const BoardBits::Shape& shape2 = BoardBits::ShapeOf(b2);
    const auto& plainValue3 = _final[3][0];
    int plainLimit = -1;
    for (int d = 0; !plainBeaten && d <= BoardBits::SlicedCounts::Largest; ++d) {
        const int pairs =
            std::min(bestPairsAfter3, std::max(0, node1.Pairs - d - leastLoss3 + contacts));
        if (!(ceiling2 + plainValue3[static_cast<size_t>(pairs)] > best))
            break;
        plainLimit = d;
    }
    // A second block covers at most one two-cell place per pair offset of its shape: past that
    // count nothing is beaten, and the counts need not be made.
    if (plainLimit >= shape2.VerticalPairOffsetCount + shape2.HorizontalPairOffsetCount)
        return 0;
    Mask mayWin = covered2.AtMost(candidates, plainLimit);
    if (mayWin == candidates)
        return 0;
    Mask completable = 0;
    int mostLines = 0;
    const Mask completing = completing3
                                ? *completing3
                                : BoardBits::LineCompletingAnchors(node1.Board, b3, thirdLines,
                                                                   fits3, completable, mostLines);
    const Mask* placed3 = placedOf(b3);
    const auto& covering2 = BoardBits::GetTables().Covering[static_cast<size_t>(b2)];
    forEachBit(completing, [&](int a3) {
        // A second placement on a cell of this one leaves it no room.
        Mask open = candidates & ~mayWin;
        for (Mask cells = placed3[a3]; cells && open; cells &= cells - 1)
            open &= ~covering2[static_cast<size_t>(std::countr_zero(cells))];
        if (open == 0)
            return;
        Mask board3 = node1.Board | placed3[a3];
        const int lines = std::min(BoardBits::ClearFullLines(board3), 6);
        const Node node3 = nodeOf(board3);
        const auto& value = _final[3][static_cast<size_t>(lines)];
        int limit = -1;
        for (int d = 0; d <= std::min(node3.Pairs, BoardBits::SlicedCounts::Largest); ++d) {
            if (!(ceiling2 + value[static_cast<size_t>(node3.Pairs - d)] > best))
                break;
            limit = d;
        }
        // Only a count in between needs the second block's covered places on this board.
        if (limit < 0)
            return;
        if (limit >= shape2.VerticalPairOffsetCount + shape2.HorizontalPairOffsetCount) {
            mayWin |= open;
            return;
        }
        mayWin |=
            BoardBits::PairsCovered(node3.Vertical, node3.Horizontal, shape2).AtMost(open, limit);
    });
    return candidates & ~mayWin;
}

// Whether the walk of (b1, b2, b3) reads what the walk of its sibling (b1, b3, b2) left below each
// first placement, writes it for the sibling to come, or neither (see walkThree).
HintSearch::SiblingUse HintSearch::siblingUse(int b1, int b2, int b3, bool probe) {
    // Without two-cell places worth anything the walk soon stops at the most a path can total.
    if (probe || b2 == b3 || _type == HintType::Puttable_WellArranged_Combos ||
        _q.QValueOfEmptySlotForBlock2x1 == 0.0f)
        return SiblingUse::None;
    if (_sibling.Types == std::array<int, 3>{b1, b3, b2})
        return SiblingUse::Read;
    _sibling.Types = {b1, b2, b3};
    _sibling.Known = 0;
    _lastUnplaced =
        putNonFinal(BLOCK1_INDEX, 0, 0) + putNonFinal(BLOCK2_INDEX, 0, 0) + finalUnputtable(3, 112);
    return SiblingUse::Write;
}

float HintSearch::walkThree(HintSet& set, float floor, bool probe) {
    const int b1 = set.Hints[0].BlockType, b2 = set.Hints[1].BlockType, b3 = set.Hints[2].BlockType;
    const Mask* placed1 = placedOf(b1);
    const Mask* placed2 = placedOf(b2);
    const BoardBits::Shape& shape2 = BoardBits::ShapeOf(b2);
    float best = floor;
    auto third = [&](const Node& node2, float q12, const BoardBits::ShortLines* shortLines,
                     int plainPairsBound, int idx1, int idx2) {
        float total;
        int idx3;
        if (rememberedFinal(node2, b3, q12, best, shortLines, plainPairsBound, total, idx3)) {
            best = total;
            set.Hints[0].BoardIndex = idx1;
            set.Hints[1].BoardIndex = idx2;
            set.Hints[2].BoardIndex = idx3;
        }
    };
    const auto& plainValue3 = _final[3][0];
    const BoardBits::Shape& shape3 = BoardBits::ShapeOf(b3);
    bool firstEverywhere = false;  // a probe trying the first block at every anchor
    // Where the first two blocks are worth the same whatever they leave, a path on which the
    // second and third blocks are placed and clear nothing ends on the same board, with the same
    // total, as the path of the sibling order (first block alike, the other two swapped) that
    // places them in the other turn. So below a first placement the sibling's walk finished
    // with its best at `plainUpTo`, no such path can beat a best that has reached it; nor can
    // one whose last block fits nowhere, once the best is above what such a path can total.
    const SiblingUse sibling = siblingUse(b1, b2, b3, probe);
    auto plainBeaten = [&](float plainUpTo) { return plainUpTo <= best && best > _lastUnplaced; };
    auto second = [&](const Node& node1, float q1, int idx1, float plainUpTo) {
        // Only lines short enough for the two blocks together can be completed below.
        const BoardBits::ShortLines shortLines =
            BoardBits::ShortLinesOf(node1.Board, shape2.MaxCellsInRow + shape3.MaxCellsInRow,
                                    shape2.MaxCellsInColumn + shape3.MaxCellsInColumn, 2);
        // While the second block clears nothing it only removes two-cell-block anchors, and a
        // third placement that clears nothing removes at least as many as the best one here
        // would: a cap on the count it leaves. Without any clearing below this bounds every
        // total of the subtree.
        int bestPairsAfter3 = -1;
        const Mask fits3 = BoardBits::Fits(node1.Board, b3);
        if (fits3)
            bestPairsAfter3 =
                node1.Pairs - leastPairLoss(fits3, node1.Vertical, node1.Horizontal, shape3);
        if (shortLines.Count == 0 && bestPairsAfter3 >= 0 &&
            q1 + putNonFinal(BLOCK2_INDEX, 0, node1.Pairs) +
                    plainValue3[static_cast<size_t>(bestPairsAfter3)] <=
                best)
            return;
        const Mask anchors2 = anchorsFor(node1.Board, b2);
        if (anchors2 == 0) {
            third(node1, q1 + unputNonFinal(BLOCK2_INDEX, node1.Pairs), &shortLines,
                  bestPairsAfter3 >= 0 ? bestPairsAfter3 : node1.Pairs, idx1, -1);
            return;
        }
        // With no line the other two can complete, every path left places both and clears nothing.
        if (shortLines.Count == 0 && plainBeaten(plainUpTo))
            return;
        // Where the second block can clear nothing, the lines the third can complete bound every
        // path here; no second placement clears, so the empty-cell list has nothing to learn.
        if (!probe && shortLines.Count && subtreeBeaten(node1, q1, shortLines, b2, b3, best))
            return;
        // Placed one after the other without clearing, the two blocks remove at least what the
        // least costly placement of each removes, less the pairs that run from one to the other.
        const int leastLoss3 = bestPairsAfter3 >= 0 ? node1.Pairs - bestPairsAfter3 : 0;
        const int contacts = mostContacts(b2, b3);
        const BoardBits::SlicedCounts covered2 =
            BoardBits::PairsCovered(node1.Vertical, node1.Horizontal, shape2);
        int leastLoss2 = 0;
        const Mask leastLossAt2 = covered2.Least(anchors2, leastLoss2);
        const int pairsAfter2 = node1.Pairs - leastLoss2;
        const int pairsAfterBoth =
            bestPairsAfter3 >= 0
                ? std::min(bestPairsAfter3, std::max(0, pairsAfter2 - leastLoss3 + contacts))
                : -1;
        if (shortLines.Count == 0 && pairsAfterBoth >= 0 &&
            q1 + putNonFinal(BLOCK2_INDEX, 0, pairsAfter2) +
                    plainValue3[static_cast<size_t>(pairsAfterBoth)] <=
                best)
            return;
        // The lines the third block could complete by itself; while the second block clears
        // nothing and stays off every short line, the third can complete no others.
        const BoardBits::ShortLines thirdLines =
            shortLines.Count ? BoardBits::NarrowShortLines(node1.Board, shortLines, b3)
                             : BoardBits::ShortLines{};
        // Second placements off every short line clear nothing and leave the third block only
        // its own lines: when no such path can beat the best, plain or completing, only second
        // placements on a short line can lead anywhere. Not so where a line is full already
        // (only the starting board, below a first block that fits nowhere, can have one):
        // there every placement clears it.
        Mask visit = anchors2;
        const float apartCeiling = q1 + putNonFinal(BLOCK2_INDEX, 0, pairsAfter2);
        const bool lineFull = idx1 < 0 && BoardBits::AnyLineWithEmptiesAtMost(node1.Board, 0);
        bool apartBeaten = !lineFull && pairsAfterBoth >= 0 &&
                           apartCeiling + plainValue3[static_cast<size_t>(pairsAfterBoth)] <= best;
        Mask completing3 = 0;  // the third block's anchors completing one of thirdLines here
        bool completing3Known = false;
        if (apartBeaten && thirdLines.Count) {
            // A second block placed apart leaves the third the lines it completes here, at
            // anchors where it fits here, and clearing frees cells of those lines only.
            Mask completable = 0;
            int lines = 0;
            completing3 = BoardBits::LineCompletingAnchors(node1.Board, b3, thirdLines, fits3,
                                                           completable, lines);
            completing3Known = true;
            apartBeaten = completable == 0 ||
                          apartCeiling + tabledFinal(3, std::min(lines, 6),
                                                     pairsAfterClearing(node1.Board, thirdLines,
                                                                        completable, lines) -
                                                         (node1.Pairs - pairsAfter2)) <=
                              best;
        }
        if (apartBeaten) {
            // The anchors covering one of those cells, a shift per cell of the shape.
            const Mask cells = shortLines.Union & ~node1.Board;
            Mask touching = 0;
            for (int k = 0; k < shape2.OffsetCount; ++k)
                touching |= cells >> shape2.Offsets[static_cast<size_t>(k)];
            visit &= touching;
        }
        if (probe) {
            Mask completable = 0;
            const Mask completing =
                shortLines.Count
                    ? BoardBits::LineCompletingAnchors(node1.Board, b2, shortLines, completable) &
                          visit
                    : 0;
            // Under a first block tried everywhere, one second placement is enough when none
            // completes a line: one that covers the fewest two-cell-block places.
            const Mask cheapest = leastLossAt2 & visit;
            visit = completing         ? completing
                    : !firstEverywhere ? visit
                    : cheapest         ? cheapest & (~cheapest + 1)
                                       : visit & (~visit + 1);
        }
        // Second placements that complete nothing, judged in bulk.
        Mask beaten = 0;
        if (!probe && shortLines.Count && bestPairsAfter3 >= 0 && std::popcount(visit) > 2) {
            beaten =
                secondsBeaten(node1, covered2, visit, b2, b3, thirdLines, fits3,
                              completing3Known ? &completing3 : nullptr, bestPairsAfter3,
                              leastLoss3, contacts, apartCeiling, best, plainBeaten(plainUpTo));
            if (beaten)
                beaten &= ~newLinesWinners(node1, beaten, shortLines, b2, b3, fits3, q1, best);
        }
        forEachBit(visit, [&](int a2) {
            Mask board2 = node1.Board | placed2[a2];
            const int lines2 = shortLines.Count ? BoardBits::ClearFullLines(board2) : 0;
            if (lines2 == 0 && (beaten & Bit(a2)))
                return;
            if (lines2 > 0)
                refreshEmptySlots(board2);
            const Node node2 = nodeOf(board2);
            const float q12 = q1 + putNonFinal(BLOCK2_INDEX, lines2, node2.Pairs);
            const int cap =
                lines2 == 0 && bestPairsAfter3 >= 0
                    ? std::min(bestPairsAfter3, std::max(0, node2.Pairs - leastLoss3 + contacts))
                    : node2.Pairs;
            if (shortLines.Count == 0 &&
                q12 + plainValue3[static_cast<size_t>(std::min(node2.Pairs, cap))] <= best)
                return;
            if (lines2 > 0) {
                // Clearing can join the gaps of a crossing line into one run: the third block's
                // lines are judged again on the board the second one leaves, when it is not
                // remembered.
                third(node2, q12, nullptr, cap, idx1, a2);
                return;
            }
            // Off every short line, the third block's own lines stay as they were; on one, the
            // lines handed down are those short enough for two blocks, of which the third alone
            // can seldom complete any.
            const bool apart = (placed2[a2] & shortLines.Union) == 0;
            third(node2, q12,
                  apart                                             ? &thirdLines
                  : mayCompleteOne(node2.Board, shortLines, shape3) ? &shortLines
                                                                    : &NoShortLines,
                  cap, idx1, a2);
        });
    };
    const Mask anchors1 = anchorsFor(_board, b1);
    if (anchors1 == 0) {
        const Node node0 = nodeOf(_board);
        second(node0, unputNonFinal(BLOCK1_INDEX, node0.Pairs), -1, NoPlainBound);
    }
    const float ceiling = maximumTotal(3);
    Mask visit1 = anchors1;
    if (probe && anchors1) {
        const Mask completing = BoardBits::LineCompletingAnchors(_board, b1) & anchors1;
        visit1 = completing ? completing : anchors1;
        firstEverywhere = completing == 0;
    }
    forEachBit(visit1, [&](int a1) {
        Mask board1 = _board | placed1[a1];
        const int lines1 = BoardBits::ClearFullLines(board1);
        if (lines1 > 0)
            refreshEmptySlots(board1);
        if (best >= ceiling) {  // settled; only the empty-cell list still learns
            refreshAfterSecond(board1, b2);
        } else {
            const Node node1 = nodeOf(board1);
            const bool bounded =
                sibling == SiblingUse::Read && lines1 == 0 && (_sibling.Known & Bit(a1));
            second(node1, putNonFinal(BLOCK1_INDEX, lines1, node1.Pairs), a1,
                   bounded ? _sibling.Best[static_cast<size_t>(a1)] : NoPlainBound);
        }
        if (sibling == SiblingUse::Write) {  // every path below a1 totals at most this
            _sibling.Best[static_cast<size_t>(a1)] = best;
            _sibling.Known |= Bit(a1);
        }
    });
    return best;
}

// The best total of the last block of a k-block order on `board` (which has `pairs` two-cell
// places) after `prefix`, and the first anchor in the listed order that reaches it (-1 when the
// block fits nowhere). It runs at every board of a full walk, mostly with a handful of placements
// or none: those are valued here, in line; more go to lastBlockInBulk.
[[gnu::always_inline]] inline void HintSearch::lastBlock(Mask board, int pairs, int blockType,
                                                         int k, float prefix, float& total,
                                                         int& anchor) const {
    const BoardBits::Tables& tables = BoardBits::GetTables();
    const BoardBits::Shape& shape = tables.Shapes[static_cast<size_t>(blockType)];
    Mask anchors = hintFits(board, shape);
    if (!shape.TopLeftEmpty)
        anchors &= _everEmpty | 1;  // as anchorsFor
    if (anchors == 0) {
        total = prefix + finalUnputtableOf(k, pairs);
        anchor = -1;
        return;
    }
    if (std::popcount(anchors) > 10) {
        lastBlockInBulk(board, pairs, blockType, k, prefix, anchors, total, anchor);
        return;
    }
    // Cheaper tried one by one than counted in bulk. In ascending order only a higher total
    // replaces the kept one, which keeps the lowest anchor among equals.
    const Mask* placed = tables.Placed[static_cast<size_t>(blockType)].data();
    const float* value = leafValues(k);
    float best = -std::numeric_limits<float>::infinity();
    int at = -1;
    for (Mask m = anchors; m; m &= m - 1) {
        const int a = std::countr_zero(m);
        const float t = prefix + value[HintLeaves::IndexOf(board | placed[a])];
        if (t > best) {
            best = t;
            at = a;
        }
    }
    total = best;
    anchor = at;
}

// lastBlock where the caller's own loop is the hot part and the valuation is rare.
[[gnu::noinline]] void HintSearch::lastBlockOutOfLine(Mask board, int pairs, int blockType, int k,
                                                      float prefix, float& total,
                                                      int& anchor) const {
    lastBlock(board, pairs, blockType, k, prefix, total, anchor);
}

// lastBlock for more than ten placements: those that complete no line valued in bulk from the
// number of two-cell places each covers; the few that complete a line placed and counted one by
// one.
[[gnu::noinline]] void HintSearch::lastBlockInBulk(Mask board, int pairs, int blockType, int k,
                                                   float prefix, Mask anchors, float& total,
                                                   int& anchor) const {
    const BoardBits::Shape& shape = BoardBits::ShapeOf(blockType);
    const Mask oneByOne = oneByOneAnchors(board, blockType, anchors);
    const Mask plain = anchors & ~oneByOne;
    total = -std::numeric_limits<float>::infinity();
    anchor = 64;
    if (plain) {
        const Mask vertical = BoardBits::VerticalPairs(board);
        const Mask horizontal = BoardBits::HorizontalPairs(board);
        const auto& value = _final[static_cast<size_t>(k)][0];
        const Mask chosen =
            bestPlainAnchors(plain, vertical, horizontal, shape, prefix, value, pairs, total);
        anchor = std::countr_zero(chosen);
    }
    bestOneByOne(board, oneByOne, blockType, k, prefix, total, anchor);
}

// Every placement of the first two blocks in the listed order, the third valued in bulk on each
// board they leave; the paths are recorded as the plain walk records them.
template <int Twins>
float HintSearch::walkThreeEverywhere(HintSet& set, float floor) {
    const int b1 = set.Hints[0].BlockType, b2 = set.Hints[1].BlockType, b3 = set.Hints[2].BlockType;
    const Mask* placed1 = placedOf(b1);
    const Mask* placed2 = placedOf(b2);
    const float ceiling = maximumTotal(3);
    float best = floor;
    auto record = [&](float total, int idx1, int idx2, int idx3) {
        if (total > best) {
            best = total;
            set.Hints[0].BoardIndex = idx1;
            set.Hints[1].BoardIndex = idx2;
            set.Hints[2].BoardIndex = idx3;
        }
    };
    auto third = [&](Mask board2, int pairs2, float q12, int idx1, int idx2) {
        if (best >= ceiling)
            return;
        float total;
        int idx3;
        // No other order ends on boards of two twins with this block, and the twins' own
        // repeats are not walked or are valued from their first walk: nothing to remember.
        if (Twins != NoTwins)
            lastBlock(board2, pairs2, b3, 3, q12, total, idx3);
        else
            rememberedLast(board2, pairs2, b3, q12, total, idx3);
        record(total, idx1, idx2, idx3);
    };
    // Twins: with the first two blocks of one shape, a path (x, y) where neither clears a line on
    // its own leaves the board that (y, x) left, after the same second block's value. Where the
    // turns total the same, (x, y) cannot total more than the best already found when y comes
    // first in the list, and is not walked; where the first block's value tells them apart, the
    // third block's values on that board are those (y, x) found.
    const Mask anchors1 = anchorsFor(_board, b1);
    if (Twins == TwinsReused && std::popcount(anchors1) > TwinRanks)
        return walkThreeEverywhere<NoTwins>(set, floor);
    Mask plainFirsts = 0;  // first anchors walked so far that clear nothing
    // By the ranks of (y, x), y < x; no room taken by the other walks.
    std::array<LastValues, Twins == TwinsReused ? TwinRanks * TwinRanks : 1> mirrored;
    auto rank = [&](int a) { return std::popcount(anchors1 & (Bit(a) - 1)); };
    auto second = [&](Mask board1, int pairs1, float q1, int idx1, bool plainFirst)
        __attribute__((always_inline)) {
        const Mask anchors2 = anchorsFor(board1, b2);
        if (anchors2 == 0) {
            third(board1, pairs1, q1 + unputNonFinal(BLOCK2_INDEX, pairs1), idx1, -1);
            return;
        }
        forEachBit(anchors2, [&](int a2) {
            if (Twins == TwinsSkipped && plainFirst && (plainFirsts & Bit(a2)))
                return;
            Mask board2 = board1 | placed2[a2];
            const int lines2 = hintClearedLines(board2);
            if (lines2 > 0)
                refreshEmptySlots(board2);
            const int pairs2 = BoardBits::PairCount(board2);
            const float q12 = q1 + putNonFinal(BLOCK2_INDEX, lines2, pairs2);
            if constexpr (Twins == TwinsReused) {
                const bool mirror = (plainFirsts & Bit(a2)) != 0;
                if (plainFirst && (mirror || a2 > idx1) && best < ceiling) {
                    const int x = rank(idx1), y = rank(a2);
                    LastValues& v = mirrored[static_cast<size_t>(mirror ? y * TwinRanks + x
                                                                        : x * TwinRanks + y)];
                    if (!mirror)
                        v = lastValues(board2, pairs2, b3);
                    const float total = q12 + v.Best;
                    if (q12 + v.Below < total)  // also when there is no lower value (-infinity)
                        record(total, idx1, a2, v.Anchor);
                    else
                        third(board2, pairs2, q12, idx1, a2);  // rounding joins two values
                    return;
                }
            }
            third(board2, pairs2, q12, idx1, a2);
        });
    };
    if (anchors1 == 0) {
        const int pairs0 = BoardBits::PairCount(_board);
        second(_board, pairs0, unputNonFinal(BLOCK1_INDEX, pairs0), -1, false);
    }
    forEachBit(anchors1, [&](int a1) {
        Mask board1 = _board | placed1[a1];
        const int lines1 = hintClearedLines(board1);
        if (lines1 > 0)
            refreshEmptySlots(board1);
        if (best >= ceiling) {
            refreshAfterSecond(board1, b2);
            return;
        }
        const int pairs1 = BoardBits::PairCount(board1);
        const float q1 = putNonFinal(BLOCK1_INDEX, lines1, pairs1);
        const bool plain = Twins != NoTwins && lines1 == 0;
        second(board1, pairs1, q1, a1, plain);
        if (plain)
            plainFirsts |= Bit(a1);
    });
    return best;
}

const HintData* HintSearch::Choose(std::vector<HintSet>& sets, Engine::Random& random) {
    if (sets.empty())
        return nullptr;
    if (sets.size() == 1) {  // one order (one block, or three equal ones) still takes its draw
        random.Range(0, 1);
        return sets[0].Hints.empty() ? nullptr : &sets[0].Hints[0];
    }
    // Highest first, equal totals in list order. A search has at most six orders: an insertion
    // sort moves them in place where a stable sort would ask for a buffer.
    for (size_t i = 1; i < sets.size(); ++i) {
        size_t j = i;
        if (!(sets[i].QValue > sets[j - 1].QValue))
            continue;
        HintSet moving = std::move(sets[i]);
        for (; j > 0 && moving.QValue > sets[j - 1].QValue; --j)
            sets[j] = std::move(sets[j - 1]);
        sets[j] = std::move(moving);
    }
    size_t equal = 1;
    while (equal < sets.size() && approximately(sets[equal].QValue, sets[0].QValue))
        ++equal;
    // A single best order still takes its draw; drawn from a constant range it needs no division.
    const int pick = equal == 1 ? random.Range(0, 1) : random.Range(0, static_cast<int>(equal));
    const HintSet& chosen = sets[static_cast<size_t>(pick)];
    return chosen.Hints.empty() ? nullptr : &chosen.Hints[0];
}

HintSearch::Result HintSearch::SearchNow(Mask logicBoard, const std::vector<int>& blocks,
                                         HintType type, Engine::Random& random,
                                         int defaultEmptySlotCount) {
    Result result;
    SearchInto(logicBoard, blocks, type, random, result, defaultEmptySlotCount);
    return result;
}

void HintSearch::SearchInto(Mask logicBoard, const std::vector<int>& blocks, HintType type,
                            Engine::Random& random, Result& result, int defaultEmptySlotCount) {
    if (blocks.size() == 1) {
        searchOne(logicBoard, blocks[0], type, random, result, defaultEmptySlotCount);
        return;
    }
    result.Kind = Outcome::Roomy;
    result.Chosen.reset();
    SelectQValues(type);
    Setup(logicBoard);
    if (CountAnchors(Block2x2) > defaultEmptySlotCount) {
        result.Sets.clear();
        return;
    }
    result.Kind = Outcome::Chosen;
    // Searches on crowded boards take well under a microsecond: the common lists of orders are
    // written straight into the kept result.
    if (blocks.size() == 2 && blocks[0] != blocks[1]) {
        std::vector<HintSet>& sets = freshOrders(result.Sets, 2, 2);
        sets[0].Hints[0] = sets[1].Hints[1] = HintData(blocks[0]);
        sets[0].Hints[1] = sets[1].Hints[0] = HintData(blocks[1]);
        BeginOrders();
        evaluateTwoOrders(sets[0], sets[1]);
    } else if (blocks.size() == 3 && blocks[0] == blocks[1] && blocks[1] == blocks[2]) {
        // One order, which no later order can reuse.
        HintSet& set = freshOrders(result.Sets, 1, 3)[0];
        set.Hints[0] = set.Hints[1] = set.Hints[2] = HintData(blocks[0]);
        BeginOrders();
        evaluateThreeAfresh(set);
    } else {
        if (!fillOrders(blocks, result.Sets)) {
            result.Kind = Outcome::InvalidCount;
            result.Sets.clear();
            return;
        }
        BeginOrders();
        // Fresh from fillOrders (no total, no anchors yet): each order goes straight to its walk.
        for (HintSet& set : result.Sets) {
            if (set.Hints.size() == 2)
                evaluateTwo(set);
            else
                evaluateThree(set);
        }
    }
    if (const HintData* chosen = Choose(result.Sets, random))
        result.Chosen = *chosen;
}

// The play screen's own request: one order of one block. The same steps as the general search
// (table, scratch board, crowding test, the order's walk, the pick among one order), each kept to
// what one block needs, as the whole search takes a few dozen nanoseconds.
void HintSearch::searchOne(Mask logicBoard, int blockType, HintType type, Engine::Random& random,
                           Result& result, int defaultEmptySlotCount) {
    result.Chosen.reset();
    if (_tabledType != static_cast<int>(type))
        SelectQValues(type);
    _type = type;
    _board = logicBoard;
    if (std::popcount(hintSquareFits(logicBoard)) > defaultEmptySlotCount) {
        result.Kind = Outcome::Roomy;
        result.Sets.clear();
        return;
    }
    result.Kind = Outcome::Chosen;
    if (result.Sets.size() != 1)
        result.Sets.resize(1);
    HintSet& set = result.Sets[0];
    if (set.Hints.size() != 1)
        set.Hints.resize(1, HintData(0));
    set.Hints[0] = HintData(blockType);
    refreshEmptySlots(logicBoard);
    evaluateOne(set, random);
    random.Range(0, 1);  // a single order still takes its draw
    result.Chosen = set.Hints[0];
}

// `orders` orders of `blocks` blocks each, with no total yet, keeping the storage already there;
// the caller writes the block types.
std::vector<HintSet>& HintSearch::freshOrders(std::vector<HintSet>& sets, size_t orders,
                                              size_t blocks) {
    if (sets.size() != orders)
        sets.resize(orders);
    for (HintSet& set : sets) {
        set.QValue = 0.0f;
        if (set.Hints.size() != blocks)
            set.Hints.resize(blocks, HintData(0));
    }
    return sets;
}

// Two different blocks: where two-cell places are worth something, no order reaches the most a
// path can total and stops early, so every pair is valued: once for both orders when they are
// walked in full.
void HintSearch::evaluateTwoOrders(HintSet& ab, HintSet& ba) {
    if (_q.QValueOfEmptySlotForBlock2x1 != 0.0f) {
        const Mask fitsA = BoardBits::Fits(_board, ab.Hints[0].BlockType);
        const Mask fitsB = BoardBits::Fits(_board, ab.Hints[1].BlockType);
        if (std::popcount(fitsA) * std::popcount(fitsB) <= FullWalkPlacements) {
            walkTwoOrders(ab, ba, fitsA, fitsB);
            return;
        }
    }
    evaluateTwo(ab);
    evaluateTwo(ba);
}
