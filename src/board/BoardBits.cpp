/*
 * Precomputes what each shape covers at each anchor and uses it to find placements that complete
 * rows or columns. The tables are built once, on the first GetTables call, and are only read
 * afterwards. A search first collects the lines with few enough gaps, may narrow them to one
 * shape, and then intersects, gap by gap, the anchors covering each gap. The anchor results do not
 * test for overlap with filled cells, so a caller combines them with Fits.
 */
#include "board/BoardBits.h"

#include <algorithm>

#include "board/BlockHelper.h"

namespace BoardBits {
namespace {

// Runs while the static in GetTables is being initialised, so it must not call GetTables or
// ShapeOf itself.
Shape buildShape(int type) {
    Shape s;
    const BlockMatrix& m = BlockHelper::GetBlockMatrix(type);
    const Float2 size = BlockHelper::GetBlockSize(type);
    s.Width = static_cast<int>(size.x);
    s.Height = static_cast<int>(size.y);
    std::array<int, 5> inRow{}, inColumn{};
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 5; ++c) {
            if (m[static_cast<size_t>(r)][static_cast<size_t>(c)] != 1)
                continue;
            s.Cells |= Bit(r * 8 + c);
            s.Offsets[static_cast<size_t>(s.OffsetCount++)] = r * 8 + c;
            ++inRow[static_cast<size_t>(r)];
            ++inColumn[static_cast<size_t>(c)];
        }
    }
    s.CellCount = s.OffsetCount;
    s.TopLeftEmpty = m[0][0] == 0;
    s.MaxCellsInRow = *std::max_element(inRow.begin(), inRow.end());
    s.MaxCellsInColumn = *std::max_element(inColumn.begin(), inColumn.end());
    // Neighbouring cells share pairs, and PairsCovered adds one per listed offset, so a duplicate
    // would count the same pair twice. Nine cells with two offsets each fill the 18 places at
    // most.
    auto addOffset = [](std::array<int, 18>& list, int& count, int offset) {
        for (int i = 0; i < count; ++i)
            if (list[static_cast<size_t>(i)] == offset)
                return;
        list[static_cast<size_t>(count++)] = offset;
    };
    // A vertical pair anchored at p holds p and p + 8, so cell o is hit by the pairs at o and o -
    // 8; horizontally by those at o and o - 1. Cells 0 and 1 give the horizontal offsets 0, -1 and
    // 1, the second 0 being dropped. Negative offsets are expected, and PairsCovered shifts the
    // other way for them.
    for (int k = 0; k < s.OffsetCount; ++k) {
        const int o = s.Offsets[static_cast<size_t>(k)];
        addOffset(s.VerticalPairOffsets, s.VerticalPairOffsetCount, o);
        addOffset(s.VerticalPairOffsets, s.VerticalPairOffsetCount, o - 8);
        addOffset(s.HorizontalPairOffsets, s.HorizontalPairOffsetCount, o);
        addOffset(s.HorizontalPairOffsets, s.HorizontalPairOffsetCount, o - 1);
    }
    // A box 3 wide and 1 high may start in columns 0 to 5 of all 8 rows, which makes 48 anchors.
    for (int row = 0; row + s.Height <= 8; ++row)
        for (int col = 0; col + s.Width <= 8; ++col)
            s.ValidAnchors |= Bit(row * 8 + col);
    return s;
}

}  // namespace

Tables BuildTables() {
    Tables t;
    for (int type = 0; type < BlockCount; ++type) {
        const size_t ti = static_cast<size_t>(type);
        t.Shapes[ti] = buildShape(type);
        const Shape& s = t.Shapes[ti];
        for (int a = 0; a < 64; ++a) {
            // The entries stay 0 here, which FitsAt reads as no fit; shifting the cells anyway
            // would wrap them into the next row or off the board.
            if ((s.ValidAnchors & Bit(a)) == 0)
                continue;
            const Mask cells = s.Cells << a;
            const size_t ai = static_cast<size_t>(a);
            t.Placed[ti][ai] = cells;
            // The shifted copy adds the pairs whose second cell is covered: a single cell at 9
            // hits the vertical pairs at 9 and 1. In the horizontal mask a column 0 cell also sets
            // column 7 of the row above, where HorizontalPairs has no anchor.
            t.VerticalPairsHit[ti][ai] = cells | (cells >> 8);
            t.HorizontalPairsHit[ti][ai] = cells | (cells >> 1);
            // Clearing the lowest set bit each round visits just the covered cells and builds the
            // reverse index, from cell to anchors.
            for (Mask rest = cells; rest; rest &= rest - 1)
                t.Covering[ti][static_cast<size_t>(std::countr_zero(rest))] |= Bit(a);
        }
    }
    return t;
}

namespace {

// Anchors covering every empty cell of one line; all valid anchors for a full line.
Mask coveringAll(const std::array<Mask, 64>& covering, Mask valid, Mask lineEmpty) {
    Mask anchors = valid;
    // Each gap removes the anchors that miss it, and the loop ends early once none remain.
    for (; lineEmpty && anchors; lineEmpty &= lineEmpty - 1)
        anchors &= covering[static_cast<size_t>(std::countr_zero(lineEmpty))];
    return anchors;
}

}  // namespace

namespace {

// Bit 7 of each byte (a row of `empty`) set when the row has at most `cells` empty cells in at
// most `groups` runs.
Mask shortRows(Mask empty, int cells, int groups) {
    // A run starts at an empty cell whose left neighbour is not empty. Masking Column0 keeps
    // column 7 of the previous row from posing as that neighbour. Empties 01100110 give starts
    // 00100010, two runs.
    const Mask runStarts = empty & ~((empty << 1) & ~Column0);
    return BytesWithAtMost(empty, cells) & BytesWithAtMost(runStarts, groups);
}

}  // namespace

// Full lines have no empties and no runs, so they are listed too. Rows come before columns, 16
// entries at most.
ShortLines ShortLinesOf(Mask filled, int rowCells, int columnCells, int groups) {
    ShortLines lines;
    const Mask empty = ~filled;
    for (Mask rows = shortRows(empty, rowCells, groups); rows; rows &= rows - 1) {
        const int r = std::countr_zero(rows) / 8;
        lines.Cells[static_cast<size_t>(lines.Count)] = Row0 << (8 * r);
        lines.Union |= Row0 << (8 * r);
        ++lines.Rows;
        lines.RowBits |= 1u << r;
        lines.IsRow[static_cast<size_t>(lines.Count++)] = true;
    }
    // Transposing turns columns into bytes, so the row test serves for both.
    for (Mask cols = shortRows(Transposed(empty), columnCells, groups); cols; cols &= cols - 1) {
        const int c = std::countr_zero(cols) / 8;
        lines.Cells[static_cast<size_t>(lines.Count)] = Column0 << c;
        lines.Union |= Column0 << c;
        lines.ColumnBits |= 1u << c;
        lines.IsRow[static_cast<size_t>(lines.Count++)] = false;
    }
    return lines;
}

ShortLines NarrowShortLines(Mask filled, const ShortLines& outer, int type) {
    const Shape& s = GetTables().Shapes[static_cast<size_t>(type)];
    ShortLines lines;
    for (int i = 0; i < outer.Count; ++i) {
        const Mask line = outer.Cells[static_cast<size_t>(i)];
        const bool isRow = outer.IsRow[static_cast<size_t>(i)];
        const Mask empty = ~filled & line;
        // No Column0 mask is needed: with one line kept, a bit shifted out of it meets no empty
        // cell.
        const Mask runStarts = empty & ~(isRow ? empty << 1 : empty << 8);
        if (std::popcount(empty) > (isRow ? s.MaxCellsInRow : s.MaxCellsInColumn) ||
            std::popcount(runStarts) > 1)
            continue;
        lines.Cells[static_cast<size_t>(lines.Count)] = line;
        lines.IsRow[static_cast<size_t>(lines.Count++)] = isRow;
        lines.Union |= line;
        lines.Rows += isRow;
        // The lowest cell of row r is 8r, and that of column c is c.
        const int first = std::countr_zero(line);
        if (isRow)
            lines.RowBits |= 1u << (first / 8);
        else
            lines.ColumnBits |= 1u << first;
    }
    return lines;
}

namespace {

// The most set bits of `bits` (eight lines) within `span` (1..5) consecutive lines, for every
// `bits`, as a table: the search asks for it at nearly every final block.
struct WithinTable {
    std::array<std::array<uint8_t, 6>, 256> Most{};
    constexpr WithinTable() {
        for (unsigned bits = 0; bits < 256; ++bits)
            for (int span = 1; span <= 5; ++span) {
                const unsigned window = (1u << span) - 1;
                int most = 0;
                // For bits 10110 and span 3, the window over bits 1 to 3 holds two, and no other
                // holds more.
                for (int first = 0; first + span <= 8; ++first)
                    most = std::max(most, std::popcount(bits & (window << first)));
                Most[bits][static_cast<size_t>(span)] = static_cast<uint8_t>(most);
            }
    }
};
constexpr WithinTable kWithin{};

int mostWithin(unsigned bits, int span) {
    return kWithin.Most[bits & 0xFFu][static_cast<size_t>(span)];
}

}  // namespace

// An upper bound, as no single placement need reach it. The multiplication moves flag 8r to bit 56
// + r: row 2's bit 16 is shifted by 42 to 58, which the final shift brings to 2.
int MostLinesCompleted(Mask filled, const ShortLines& lines, const Shape& shape) {
    // Bit 8·r of the row flags gathered into bit r.
    const unsigned fullRows =
        static_cast<unsigned>((FullRowFlags(filled) * 0x0102040810204080ull) >> 56);
    const unsigned fullColumns = static_cast<unsigned>(FullColumnFlags(filled));
    // Full lines are counted once and taken out of the windows. With row 0 full, rows 0, 3 and 5
    // listed and height 2, the row part is 1 + 1 = 2.
    return std::popcount(fullRows) + mostWithin(lines.RowBits & ~fullRows, shape.Height) +
           std::popcount(fullColumns) + mostWithin(lines.ColumnBits & ~fullColumns, shape.Width);
}

Mask LineCompletingAnchors(Mask filled, int type, const ShortLines& lines, Mask& completable) {
    int mostLines = 0;
    return LineCompletingAnchors(filled, type, lines, ~Mask{0}, completable, mostLines);
}

Mask LineCompletingAnchors(Mask filled, int type, const ShortLines& lines, Mask fitting,
                           Mask& completable, int& mostLines) {
    const Tables& t = GetTables();
    const Shape& s = t.Shapes[static_cast<size_t>(type)];
    const auto& covering = t.Covering[static_cast<size_t>(type)];
    SlicedCounts linesCompleted;
    Mask result = 0;
    completable = 0;
    for (int i = 0; i < lines.Count; ++i) {
        const Mask line = lines.Cells[static_cast<size_t>(i)];
        const Mask lineEmpty = ~filled & line;
        const int limit =
            lines.IsRow[static_cast<size_t>(i)] ? s.MaxCellsInRow : s.MaxCellsInColumn;
        // One placement cannot fill more gaps in a line than the shape has cells in its densest
        // row or column.
        if (std::popcount(lineEmpty) > limit)
            continue;
        const Mask anchors = coveringAll(covering, s.ValidAnchors & fitting, lineEmpty);
        if (anchors == 0)
            continue;
        result |= anchors;
        completable |= line;
        // At most 16 lines are added, within the 31 a sliced count can hold.
        linesCompleted.Add(anchors);
    }
    mostLines = 0;
    // Most needs a non-empty set, so without any anchor the count stays 0.
    if (result)
        linesCompleted.Most(result, mostLines);
    return result;
}

// Needs no prepared list: it tests all 16 lines, and a full one lets in every valid anchor.
Mask LineCompletingAnchors(Mask filled, int type) {
    const Tables& t = GetTables();
    const Shape& s = t.Shapes[static_cast<size_t>(type)];
    const auto& covering = t.Covering[static_cast<size_t>(type)];
    const Mask empty = ~filled;
    Mask result = 0;
    for (int r = 0; r < 8; ++r) {
        const Mask lineEmpty = empty & (Row0 << (8 * r));
        if (std::popcount(lineEmpty) <= s.MaxCellsInRow)
            result |= coveringAll(covering, s.ValidAnchors, lineEmpty);
    }
    for (int c = 0; c < 8; ++c) {
        const Mask lineEmpty = empty & (Column0 << c);
        if (std::popcount(lineEmpty) <= s.MaxCellsInColumn)
            result |= coveringAll(covering, s.ValidAnchors, lineEmpty);
    }
    return result;
}

}  // namespace BoardBits
