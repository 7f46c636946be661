#pragma once
// The board as a 64-bit mask (bit i = cell i = row·8 + column, set = filled) and per-shape tables,
// for the availability scans and the hint search: a fit test for all 64 anchors is a handful of
// shifts, line detection and clearing are a few more, and nothing allocates.
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "board/BlockType.h"

namespace BoardBits {

using Mask = uint64_t;

inline constexpr Mask Bit(int i) {
    return Mask{1} << i;
}
inline constexpr Mask Column0 = 0x0101010101010101ull;
inline constexpr Mask Row0 = 0xFFull;
inline constexpr Mask NotColumn7 = ~(Column0 << 7);

struct Shape {
    Mask Cells = 0;         // the shape's cells with its anchor at cell 0
    Mask ValidAnchors = 0;  // anchors at which the bounding box lies on the board
    int Width = 0;
    int Height = 0;
    int CellCount = 0;
    int OffsetCount = 0;
    std::array<int, 9> Offsets{};  // r·8 + c of each cell, row-major
    bool TopLeftEmpty = false;
    int MaxCellsInRow = 0;
    int MaxCellsInColumn = 0;
    // Offsets, relative to the anchor, of the vertical and horizontal two-cell-block anchors that
    // a placement covers (a pair is covered when either of its cells is).
    std::array<int, 18> VerticalPairOffsets{};
    std::array<int, 18> HorizontalPairOffsets{};
    int VerticalPairOffsetCount = 0;
    int HorizontalPairOffsetCount = 0;
};

struct Tables {
    std::array<Shape, BlockCount> Shapes{};
    // The shape's cells at each anchor; 0 where the anchor is not valid.
    std::array<std::array<Mask, 64>, BlockCount> Placed{};
    // Per covered cell q: the valid anchors whose placement covers q.
    std::array<std::array<Mask, 64>, BlockCount> Covering{};
    // Per anchor: the anchors of vertical / horizontal two-cell blocks that the placement blocks.
    std::array<std::array<Mask, 64>, BlockCount> VerticalPairsHit{};
    std::array<std::array<Mask, 64>, BlockCount> HorizontalPairsHit{};
};

Tables BuildTables();
inline const Tables& GetTables() {
    static const Tables tables = BuildTables();
    return tables;
}

inline const Shape& ShapeOf(int type) {
    return GetTables().Shapes[static_cast<size_t>(type)];
}

// Every anchor at which the shape fits on `filled`, as a mask (ascending bit order = the
// row-major scan order).
inline Mask Fits(Mask filled, int type) {
    const Shape& s = ShapeOf(type);
    Mask blocked = 0;
    for (int k = 0; k < s.OffsetCount; ++k)
        blocked |= filled >> s.Offsets[static_cast<size_t>(k)];
    return s.ValidAnchors & ~blocked;
}

inline bool FitsAt(Mask filled, int type, int anchor) {
    const Mask cells = GetTables().Placed[static_cast<size_t>(type)][static_cast<size_t>(anchor)];
    return cells != 0 && (cells & filled) == 0;
}

// Bit 8·r set for each full row r; bit c set for each full column c.
inline Mask FullRowFlags(Mask f) {
    f &= f >> 4;
    f &= f >> 2;
    f &= f >> 1;
    return f & Column0;
}
inline Mask FullColumnFlags(Mask f) {
    f &= f >> 32;
    f &= f >> 16;
    f &= f >> 8;
    return f & Row0;
}

// Empties every full row and column of `filled` (judged on the same state) and returns the number
// of lines cleared.
inline int ClearFullLines(Mask& filled) {
    const Mask rows = FullRowFlags(filled);
    const Mask cols = FullColumnFlags(filled);
    if ((rows | cols) == 0)
        return 0;
    filled &= ~(rows * Row0 | cols * Column0);
    return std::popcount(rows) + std::popcount(cols);
}

// Anchors of the vertical and horizontal two-cell blocks on the empty cells.
inline Mask VerticalPairs(Mask filled) {
    const Mask e = ~filled;
    return e & (e >> 8);
}
inline Mask HorizontalPairs(Mask filled) {
    const Mask e = ~filled;
    return e & (e >> 1) & NotColumn7;
}
inline int PairCount(Mask filled) {
    return std::popcount(VerticalPairs(filled)) + std::popcount(HorizontalPairs(filled));
}

// A count for each of the 64 anchors at once, bit-sliced: plane k holds bit k of every count
// (counts up to 31).
struct SlicedCounts {
    static constexpr int Largest = 31;
    std::array<Mask, 5> Plane{};
    // Adds one to the count of every anchor in `anchors`.
    void Add(Mask anchors) {
        for (size_t k = 0; k < Plane.size() && anchors; ++k) {
            const Mask carry = Plane[k] & anchors;
            Plane[k] ^= anchors;
            anchors = carry;
        }
    }
    // The anchors of `among` (not empty) with the smallest count; `count` receives it.
    Mask Least(Mask among, int& count) const {
        count = 0;
        for (int k = static_cast<int>(Plane.size()) - 1; k >= 0; --k) {
            const Mask zero = among & ~Plane[static_cast<size_t>(k)];
            if (zero)
                among = zero;
            else
                count |= 1 << k;
        }
        return among;
    }
    // The anchors of `among` (not empty) with the largest count; `count` receives it.
    Mask Most(Mask among, int& count) const {
        count = 0;
        for (int k = static_cast<int>(Plane.size()) - 1; k >= 0; --k) {
            const Mask ones = among & Plane[static_cast<size_t>(k)];
            if (ones) {
                among = ones;
                count |= 1 << k;
            }
        }
        return among;
    }
    // The anchors of `among` whose count is at most `limit` (none for a negative limit).
    Mask AtMost(Mask among, int limit) const {
        if (limit < 0)
            return 0;
        if (limit >= Largest)
            return among;
        // Compared from the highest bit down: an anchor is decided at its first bit that differs.
        Mask undecided = among, greater = 0;
        for (int k = static_cast<int>(Plane.size()) - 1; k >= 0; --k) {
            const Mask plane = Plane[static_cast<size_t>(k)];
            if ((limit >> k) & 1) {
                undecided &= plane;
            } else {
                greater |= undecided & plane;
                undecided &= ~plane;
            }
        }
        return among & ~greater;
    }
    // The anchors of `among` whose count is `count`.
    Mask Equal(Mask among, int count) const {
        for (size_t k = 0; k < Plane.size(); ++k)
            among &= (count >> k) & 1 ? Plane[k] : ~Plane[k];
        return among;
    }
};

// For every anchor, how many of the two-cell-block places in `vertical` and `horizontal` a
// placement of the shape there covers (a place is covered when either of its cells is).
inline SlicedCounts PairsCovered(Mask vertical, Mask horizontal, const Shape& shape) {
    SlicedCounts counts;
    for (int i = 0; i < shape.VerticalPairOffsetCount; ++i) {
        const int d = shape.VerticalPairOffsets[static_cast<size_t>(i)];
        counts.Add(d >= 0 ? vertical >> d : vertical << -d);
    }
    for (int i = 0; i < shape.HorizontalPairOffsetCount; ++i) {
        const int d = shape.HorizontalPairOffsets[static_cast<size_t>(i)];
        counts.Add(d >= 0 ? horizontal >> d : horizontal << -d);
    }
    return counts;
}

// The board flipped about its main diagonal: rows become columns.
inline Mask Transposed(Mask x) {
    constexpr Mask k1 = 0x5500550055005500ull, k2 = 0x3333000033330000ull,
                   k4 = 0x0f0f0f0f00000000ull;
    Mask t = k4 & (x ^ (x << 28));
    x ^= t ^ (t >> 28);
    t = k2 & (x ^ (x << 14));
    x ^= t ^ (t >> 14);
    t = k1 & (x ^ (x << 7));
    x ^= t ^ (t >> 7);
    return x;
}

// Bit 7 of each byte set when that byte holds at most `limit` (0..100) set bits.
inline Mask BytesWithAtMost(Mask x, int limit) {
    constexpr Mask ones = 0x0101010101010101ull;
    x = x - ((x >> 1) & 0x5555555555555555ull);
    x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
    x = (x + (x >> 4)) & 0x0f0f0f0f0f0f0f0full;
    return ((static_cast<Mask>(0x80 + limit) * ones) - x) & (ones << 7);
}

// Whether some row or column has at most `cells` empty cells: only then can placing that many
// cells complete a line.
inline bool AnyLineWithEmptiesAtMost(Mask filled, int cells) {
    const Mask empty = ~filled;
    return (BytesWithAtMost(empty, cells) | BytesWithAtMost(Transposed(empty), cells)) != 0;
}

// The rows and columns that some placements of a few more blocks might complete: at most
// `rowCells` (`columnCells`) empty cells, in at most `groups` separate runs. Every shape covers one
// run of each row and column it touches, so a line with more runs than blocks left, or more empty
// cells than those blocks can put into it, stays incomplete whatever is placed.
struct ShortLines {
    int Count = 0;
    // Entries past Count are never read, and are left unset where the lines are worked out: the
    // search makes several of these per placement it tries.
    std::array<Mask, 16> Cells;  // the line's cells
    std::array<bool, 16> IsRow;
    Mask Union = 0;           // every cell of those lines
    int Rows = 0;             // how many of them are rows
    unsigned RowBits = 0;     // bit r for each row r among them
    unsigned ColumnBits = 0;  // bit c for each column c among them
};
ShortLines ShortLinesOf(Mask filled, int rowCells, int columnCells, int groups);

// The most lines among `lines` that one placement of the shape can leave full on `filled`: the
// lines already full, plus the most of the others that fit within the shape's height (rows) and
// width (columns), since a placement can complete only lines it covers.
int MostLinesCompleted(Mask filled, const ShortLines& lines, const Shape& shape);

// Anchors among the shape's valid ones whose placement completes one of `lines` (judged on
// `filled`; a line that is already full counts for every anchor).
// The lines of `outer` that one placement of the shape might complete on `filled`: at most the
// shape's cells per row (column) empty, in one run.
ShortLines NarrowShortLines(Mask filled, const ShortLines& outer, int type);

// `completable` receives the cells of the lines some anchor completes.
Mask LineCompletingAnchors(Mask filled, int type, const ShortLines& lines, Mask& completable);

// The same among the anchors of `fitting` only; `mostLines` receives the most lines one of them
// completes.
Mask LineCompletingAnchors(Mask filled, int type, const ShortLines& lines, Mask fitting,
                           Mask& completable, int& mostLines);

// Anchors whose placement would complete at least one line (exactly those, among the fitting
// ones): a line is completed when the shape covers all of its empty cells.
Mask LineCompletingAnchors(Mask filled, int type);

}  // namespace BoardBits
