#include "board/BoardBits.h"

#include <algorithm>

#include "board/BlockHelper.h"

namespace BoardBits {
namespace {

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
    for (int row = 0; row + s.Height <= 8; ++row)
        for (int col = 0; col + s.Width <= 8; ++col)
            s.ValidAnchors |= Bit(row * 8 + col);
    return s;
}

Tables buildTables() {
    Tables t;
    for (int type = 0; type < BlockCount; ++type) {
        const size_t ti = static_cast<size_t>(type);
        t.Shapes[ti] = buildShape(type);
        const Shape& s = t.Shapes[ti];
        for (int a = 0; a < 64; ++a) {
            if ((s.ValidAnchors & Bit(a)) == 0)
                continue;
            const Mask cells = s.Cells << a;
            const size_t ai = static_cast<size_t>(a);
            t.Placed[ti][ai] = cells;
            t.VerticalPairsHit[ti][ai] = cells | (cells >> 8);
            t.HorizontalPairsHit[ti][ai] = cells | (cells >> 1);
            for (Mask rest = cells; rest; rest &= rest - 1)
                t.Covering[ti][static_cast<size_t>(std::countr_zero(rest))] |= Bit(a);
        }
    }
    return t;
}

// Anchors covering every empty cell of one line; all valid anchors for a full line.
Mask coveringAll(const std::array<Mask, 64>& covering, Mask valid, Mask lineEmpty) {
    Mask anchors = valid;
    for (; lineEmpty && anchors; lineEmpty &= lineEmpty - 1)
        anchors &= covering[static_cast<size_t>(std::countr_zero(lineEmpty))];
    return anchors;
}

}  // namespace

const Tables& GetTables() {
    static const Tables tables = buildTables();
    return tables;
}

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
