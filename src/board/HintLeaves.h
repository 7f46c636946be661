#pragma once
// The hint search's leaves in bulk: one block placed at each of its anchors on one board, each
// board's full lines cleared, and for every placement the entry of a value table of eight rows of
// 113 that values it (row: lines cleared, seven and more sharing the last; column: two-cell-block
// places left). On x86-64 processors with AVX2, four placements are worked out at once; elsewhere
// one after the other, with the same results.
#include <bit>
#include <cstdint>

#include "board/BoardBits.h"

namespace HintLeaves {

using Mask = BoardBits::Mask;

inline constexpr int RowLength = 113;  // two-cell-block places: 0..112
inline constexpr int Rows = 8;

// The entry for the board a placement leaves before its full lines are cleared.
[[gnu::always_inline]] inline int IndexOf(Mask board) {
    const Mask rows =
        ((board & 0x7F7F7F7F7F7F7F7Full) + 0x0101010101010101ull) & board & 0x8080808080808080ull;
    const Mask cols = BoardBits::FullColumnFlags(board);
    int row = 0;
    if (rows | cols) {
        board &= ~((rows >> 7) * BoardBits::Row0 | cols * BoardBits::Column0);
        const int lines = std::popcount(rows) + std::popcount(cols);
        row = (lines < Rows - 1 ? lines : Rows - 1) * RowLength;
    }
    return row + BoardBits::PairCount(board);
}

// The entries of the placements `placed[a]` on `board` for every anchor a of `anchors`, lowest
// anchor first, into out[0..popcount(anchors)); out must hold three more entries than that.
void Indexes(Mask board, const Mask* placed, Mask anchors, int32_t* out);

// The same one placement after the other, whatever the processor (the reference of the fast
// form, and its stand-in where there is none).
void IndexesOneByOne(Mask board, const Mask* placed, Mask anchors, int32_t* out);

}  // namespace HintLeaves
