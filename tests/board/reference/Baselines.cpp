/*
 * Searches exhaustively for the best way to place a few blocks, in two forms: MaskSearch on a
 * 64-bit mask and PortedSearch on an array of ints. In both, SearchNow walks the candidate orders,
 * level recurses one block at a time over the listed anchors, value rates each step, and
 * settleLeaf records the best path in the order's hints before finish chooses among the orders.
 * The current order, best total and random source live in members during a search, so one object
 * cannot run two searches at once.
 */
#include "reference/Baselines.h"

#include <algorithm>
#include <bit>

#include "board/BlockHelper.h"

namespace Baseline {
namespace {

// What a finished path of a k-block order does to the order's best: strictly greater totals
// replace; a one-block order also replaces an equal total with probability 1/5.
template <typename Values, typename Anchors>
void settleLeaf(HintSet& set, Engine::Random& random, float& best, const Values& values,
                const Anchors& anchors) {
    // Values are added from the first block to the last. Float sums round at each step, so another
    // order could change which totals compare as equal or greater.
    const size_t k = set.Hints.size();
    float total = values[0];
    if (k >= 2)
        total = total + values[1];
    if (k == 3)
        total = total + values[2];
    // The draw sits behind the other conditions, so a random number is used up only on a tie in a
    // one-block order; drawing more often would shift later picks. As best starts at 0, a longer
    // order records a path only if its total is above 0.
    const bool replace = total > best || (k == 1 && total == best && random.Range(0, 5) == 1);
    if (!replace)
        return;
    best = total;
    for (size_t j = 0; j < k; ++j)
        set.Hints[j].BoardIndex = anchors[j];
}

// The bonus for the lines one placement clears; more than six lines earn none.
float combo(const QValueData& q, int lines) {
    return lines >= 0 && lines <= 6 ? q.QValueOfCombos[static_cast<size_t>(lines)] : 0.0f;
}

// The sets move into the result first and the choice is made from there. If Choose gives null,
// Chosen keeps its default although Kind is already set.
HintSearch::Result finish(std::vector<HintSet> sets, Engine::Random& random) {
    HintSearch::Result result;
    result.Kind = HintSearch::Outcome::Chosen;
    result.Sets = std::move(sets);
    if (const HintData* chosen = HintSearch::Choose(result.Sets, random))
        result.Chosen = *chosen;
    return result;
}

}  // namespace

// ---- every placement on masks ----

int MaskSearch::listAnchors(Mask board, int type, std::array<int, 64>& into) const {
    // Shapes with a filled top-left cell can start only on an empty cell, so cells not yet seen
    // empty are replaced by anchor 0. If the shape fits at 0, that anchor is listed repeatedly,
    // and in a one-block order each repeat with an equal total gets another chance in the tie
    // draw. Shapes with an empty top-left cell may start anywhere, so all 64 anchors are tried.
    int count = 0;
    const bool everyAnchor = BoardBits::ShapeOf(type).TopLeftEmpty;
    for (int i = 0; i < 64; ++i) {
        const int anchor = everyAnchor || (_everEmpty >> i) & 1 ? i : 0;
        if (BoardBits::FitsAt(board, type, anchor))
            into[static_cast<size_t>(count++)] = anchor;
    }
    return count;
}

// Rates one step as the base value for position j, plus the line bonus if the block was placed,
// plus a term for adjacent empty pairs. The pair term applies to each step for
// Puttable_WellArranged_Combos and otherwise only when isFinal is set.
float MaskSearch::value(int j, bool placed, bool isFinal, int lines, Mask board) const {
    const size_t jj = static_cast<size_t>(j);
    const float w =
        _type == HintType::Puttable_WellArranged_Combos || isFinal
            ? _q.QValueOfEmptySlotForBlock2x1 * static_cast<float>(BoardBits::PairCount(board))
            : 0.0f;
    if (!placed)
        return _q.QValueOfUnputtableBlock[jj] + w;
    return _q.QValueOfPuttableBlock[jj] + combo(_q, lines) + w;
}

void MaskSearch::leaf() {
    settleLeaf(*_set, *_random, _best, _values, _anchors);
}

void MaskSearch::level(int j, Mask board, int linesBefore) {
    const int k = static_cast<int>(_set->Hints.size());
    // Cells become empty only through cleared lines, so the set needs updating just after such a
    // step. Bits are added and not removed when the recursion backs out, so later branches and
    // orders see them too.
    if (linesBefore > 0)
        _everEmpty |= ~board;
    const int type = _set->Hints[static_cast<size_t>(j)].BlockType;
    const bool last = j == k - 1;
    auto visit = [&](Mask next, bool placed, int lines, int anchor) {
        float v = value(j, placed, j == 2, lines, next);
        // isFinal covers only the third block, so shorter orders get their closing pair term here.
        // For Puttable_WellArranged_Combos it comes on top of the one value has already added.
        if (last && k < 3)
            v = v +
                _q.QValueOfEmptySlotForBlock2x1 * static_cast<float>(BoardBits::PairCount(next));
        // Each level writes only its own slot, so the entries of earlier blocks stay valid while
        // deeper levels try their alternatives.
        _values[static_cast<size_t>(j)] = v;
        _anchors[static_cast<size_t>(j)] = anchor;
        if (last)
            leaf();
        else
            level(j + 1, next, lines);
    };
    std::array<int, 64> anchors{};
    const int count = listAnchors(board, type, anchors);
    // A block that fits nowhere does not end the path: it is rated as unplaced, gets anchor -1,
    // and the next block is tried on the same board.
    if (count == 0)
        visit(board, false, 0, -1);
    for (int i = 0; i < count; ++i) {
        const int a = anchors[static_cast<size_t>(i)];
        Mask next =
            board |
            BoardBits::GetTables().Placed[static_cast<size_t>(type)][static_cast<size_t>(a)];
        const int lines = BoardBits::ClearFullLines(next);
        visit(next, true, lines, a);
    }
}

HintSearch::Result MaskSearch::SearchNow(Mask board, const std::vector<int>& blocks, HintType type,
                                         Engine::Random& random, int defaultEmptySlotCount) {
    HintSearch::Result result;
    _type = type;
    _q = DefaultQValueData()[static_cast<size_t>(type)];
    // With more free 2x2 positions than the limit the search ends before it draws a random number
    // or changes the set of empty cells.
    if (std::popcount(BoardBits::Fits(board, Block2x2)) > defaultEmptySlotCount)
        return result;
    auto orders = HintSearch::CandidateOrders(blocks);
    if (!orders) {
        result.Kind = HintSearch::Outcome::InvalidCount;
        return result;
    }
    _everEmpty |= ~board;
    _random = &random;
    for (HintSet& set : *orders) {
        _set = &set;
        // Each order competes on its own, so the best total starts again from 0.
        _best = 0.0f;
        level(0, board, 0);
        set.QValue = _best;
    }
    return finish(std::move(*orders), random);
}

// ---- the plain algorithm over int arrays ----

const std::array<PortedSearch::ShapeCells, BlockCount>& PortedSearch::shapes() {
    // Built once on first use. Cells are stored in row-major order as offsets from the top-left
    // corner: 001/001/111 becomes (0,2), (1,2), (2,0), (2,1), (2,2) with width and height 3.
    static const std::array<ShapeCells, BlockCount> table = [] {
        std::array<ShapeCells, BlockCount> t{};
        for (int type = 0; type < BlockCount; ++type) {
            ShapeCells& s = t[static_cast<size_t>(type)];
            const BlockMatrix& m = BlockHelper::BlockData[static_cast<size_t>(type)];
            s.TopLeftEmpty = m[0][0] == 0;
            for (int r = 0; r < 5; ++r)
                for (int c = 0; c < 5; ++c)
                    if (m[static_cast<size_t>(r)][static_cast<size_t>(c)] == 1) {
                        // Count is increased only in the column line, so both offsets go to the
                        // same index.
                        s.Row[static_cast<size_t>(s.Count)] = r;
                        s.Column[static_cast<size_t>(s.Count++)] = c;
                        s.Width = std::max(s.Width, c + 1);
                        s.Height = std::max(s.Height, r + 1);
                    }
        }
        return t;
    }();
    return table;
}

bool PortedSearch::fits(const Cells& board, int type, int index) const {
    const ShapeCells& s = shapes()[static_cast<size_t>(type)];
    const int row = index / 8, col = index % 8;
    for (int i = 0; i < s.Count; ++i) {
        const int r = row + s.Row[static_cast<size_t>(i)];
        const int c = col + s.Column[static_cast<size_t>(i)];
        // Offsets are not negative, so only the far edges need a check, and it must come before
        // the board is read. Without the column test, a cell one to the right of index 7 would
        // wrap to index 8 in the next row.
        if (r > 7 || c > 7 || board[static_cast<size_t>(r * 8 + c)] == 1)
            return false;
    }
    return true;
}

// Expects an anchor that fits has accepted, since the cells are written without a bounds check.
// Returns the number of lines cleared and leaves the board with those lines already empty.
int PortedSearch::place(Cells& board, int type, int index) const {
    const ShapeCells& s = shapes()[static_cast<size_t>(type)];
    for (int i = 0; i < s.Count; ++i)
        board[static_cast<size_t>(index + s.Row[static_cast<size_t>(i)] * 8 +
                                  s.Column[static_cast<size_t>(i)])] = 1;
    // Rows and columns are all examined before anything is emptied. Clearing a full row first
    // would break a full column that crosses it, and the column would not be counted.
    std::array<bool, 8> fullRow{}, fullColumn{};
    int lines = 0;
    for (int r = 0; r < 8; ++r) {
        bool full = true;
        for (int c = 0; c < 8 && full; ++c)
            full = board[static_cast<size_t>(r * 8 + c)] == 1;
        fullRow[static_cast<size_t>(r)] = full;
        lines += full;
    }
    for (int c = 0; c < 8; ++c) {
        bool full = true;
        for (int r = 0; r < 8 && full; ++r)
            full = board[static_cast<size_t>(r * 8 + c)] == 1;
        fullColumn[static_cast<size_t>(c)] = full;
        lines += full;
    }
    if (lines == 0)
        return 0;
    for (int i = 0; i < 64; ++i)
        if (fullRow[static_cast<size_t>(i / 8)] || fullColumn[static_cast<size_t>(i % 8)])
            board[static_cast<size_t>(i)] = 0;
    return lines;
}

int PortedSearch::listAnchors(const Cells& board, int type, Cells& into) const {
    int count = 0;
    const bool everyAnchor = shapes()[static_cast<size_t>(type)].TopLeftEmpty;
    for (int i = 0; i < 64; ++i) {
        // A slot holds its own index once that cell has been seen empty. Until then it yields its
        // earlier content, so the same anchor can be listed more than once.
        const int anchor = everyAnchor ? i : _emptySlots[static_cast<size_t>(i)];
        if (fits(board, type, anchor))
            into[static_cast<size_t>(count++)] = anchor;
    }
    return count;
}

int PortedSearch::pairCount(const Cells& board) {
    int count = 0;
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) {
            // Each pair is counted from its upper or left cell only. An empty board gives 56
            // vertical and 56 horizontal pairs, 112 in all.
            if (board[static_cast<size_t>(r * 8 + c)] != 0)
                continue;
            count += r < 7 && board[static_cast<size_t>(r * 8 + c + 8)] == 0;
            count += c < 7 && board[static_cast<size_t>(r * 8 + c + 1)] == 0;
        }
    return count;
}

float PortedSearch::value(int j, bool placed, bool isFinal, int lines, const Cells& board) const {
    const size_t jj = static_cast<size_t>(j);
    const float w = _type == HintType::Puttable_WellArranged_Combos || isFinal
                        ? _q.QValueOfEmptySlotForBlock2x1 * static_cast<float>(pairCount(board))
                        : 0.0f;
    if (!placed)
        return _q.QValueOfUnputtableBlock[jj] + w;
    return _q.QValueOfPuttableBlock[jj] + combo(_q, lines) + w;
}

void PortedSearch::refreshEmptySlots(const Cells& board) {
    // Filled cells keep their old entry, so a slot once marked stays usable as an anchor; fits
    // still rejects it while the cell is filled.
    for (int i = 0; i < 64; ++i)
        if (board[static_cast<size_t>(i)] == 0)
            _emptySlots[static_cast<size_t>(i)] = i;
}

void PortedSearch::leaf() {
    settleLeaf(*_set, *_random, _best, _values, _anchors);
}

void PortedSearch::level(int j, const Cells& board, int linesBefore) {
    const int k = static_cast<int>(_set->Hints.size());
    // A line cleared by the previous block may have emptied cells that were filled until now, and
    // they must be marked before the anchors are listed.
    if (linesBefore > 0)
        refreshEmptySlots(board);
    const int type = _set->Hints[static_cast<size_t>(j)].BlockType;
    const bool last = j == k - 1;
    auto visit = [&](const Cells& next, bool placed, int lines, int anchor) {
        float v = value(j, placed, j == 2, lines, next);
        if (last && k < 3)
            v = v + _q.QValueOfEmptySlotForBlock2x1 * static_cast<float>(pairCount(next));
        _values[static_cast<size_t>(j)] = v;
        _anchors[static_cast<size_t>(j)] = anchor;
        if (last)
            leaf();
        else
            level(j + 1, next, lines);
    };
    Cells anchors{};
    const int count = listAnchors(board, type, anchors);
    if (count == 0)
        visit(board, false, 0, -1);
    for (int i = 0; i < count; ++i) {
        // A fresh copy for each anchor, because place changes the board and the next anchor must
        // start from the same state.
        Cells next = board;
        const int a = anchors[static_cast<size_t>(i)];
        const int lines = place(next, type, a);
        visit(next, true, lines, a);
    }
}

HintSearch::Result PortedSearch::SearchNow(const Cells& board, const std::vector<int>& blocks,
                                           HintType type, Engine::Random& random,
                                           int defaultEmptySlotCount) {
    HintSearch::Result result;
    _type = type;
    _q = DefaultQValueData()[static_cast<size_t>(type)];
    // Counts the anchors where a 2x2 block fits, at most 49 on an empty board, and leaves early if
    // there are more than the limit.
    int squares = 0;
    for (int i = 0; i < 64; ++i)
        squares += fits(board, Block2x2, i);
    if (squares > defaultEmptySlotCount)
        return result;
    auto orders = HintSearch::CandidateOrders(blocks);
    if (!orders) {
        result.Kind = HintSearch::Outcome::InvalidCount;
        return result;
    }
    refreshEmptySlots(board);
    _random = &random;
    for (HintSet& set : *orders) {
        _set = &set;
        _best = 0.0f;
        level(0, board, 0);
        set.QValue = _best;
    }
    return finish(std::move(*orders), random);
}

}  // namespace Baseline
