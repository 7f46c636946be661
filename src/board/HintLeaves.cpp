#include "board/HintLeaves.h"

#include <algorithm>
#include <atomic>
#include <bit>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace HintLeaves {

void IndexesOneByOne(Mask board, const Mask* placed, Mask anchors, int32_t* out) {
    for (; anchors; anchors &= anchors - 1)
        *out++ = IndexOf(board | placed[std::countr_zero(anchors)]);
}

#if defined(__x86_64__)  // AVX2 where the processor has it, picked at the first call

namespace {

// The set bits of each byte, counted a nibble at a time from a table.
[[gnu::always_inline]] inline __attribute__((target("avx2"))) __m256i byteBitsAvx2(__m256i x) {
    const __m256i nibbleBits = _mm256_setr_epi8(0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4, 0,
                                                1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4);
    const __m256i lowNibble = _mm256_set1_epi8(0x0F);
    const __m256i low = _mm256_shuffle_epi8(nibbleBits, _mm256_and_si256(x, lowNibble));
    const __m256i high =
        _mm256_shuffle_epi8(nibbleBits, _mm256_and_si256(_mm256_srli_epi64(x, 4), lowNibble));
    return _mm256_add_epi8(low, high);
}

// Four boards, one per 64-bit lane, worked as IndexOf works one. A row is full when its byte of
// the empty cells is zero; a column when no byte of them has its bit.
[[gnu::always_inline]] inline __attribute__((target("avx2"))) __m256i leafIndexesAvx2(
    __m256i board) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i empty = _mm256_xor_si256(board, _mm256_set1_epi64x(-1));
    const __m256i rowCells = _mm256_cmpeq_epi8(empty, zero);
    __m256i anyEmpty = _mm256_or_si256(empty, _mm256_srli_epi64(empty, 32));
    anyEmpty = _mm256_or_si256(anyEmpty, _mm256_srli_epi64(anyEmpty, 16));
    anyEmpty = _mm256_or_si256(anyEmpty, _mm256_srli_epi64(anyEmpty, 8));
    const __m256i columnBits = _mm256_andnot_si256(anyEmpty, _mm256_set1_epi64x(0xFF));
    // Every byte of a lane takes its lowest byte: the full columns' cells.
    const __m256i lowByte = _mm256_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 8, 8, 8, 8, 8, 8, 8, 8, 0, 0,
                                             0, 0, 0, 0, 0, 0, 8, 8, 8, 8, 8, 8, 8, 8);
    const __m256i columnCells = _mm256_shuffle_epi8(columnBits, lowByte);
    const __m256i left = _mm256_or_si256(empty, _mm256_or_si256(rowCells, columnCells));

    const __m256i ones = _mm256_set1_epi8(1);
    const __m256i rows = _mm256_sad_epu8(_mm256_and_si256(rowCells, ones), zero);
    const __m256i bitOfByte = _mm256_set1_epi64x(static_cast<long long>(0x8040201008040201ull));
    const __m256i columnHit =
        _mm256_cmpeq_epi8(_mm256_and_si256(columnCells, bitOfByte), bitOfByte);
    const __m256i columns = _mm256_sad_epu8(_mm256_and_si256(columnHit, ones), zero);
    const __m256i row =
        _mm256_min_epu32(_mm256_add_epi64(rows, columns), _mm256_set1_epi64x(Rows - 1));

    const __m256i vertical = _mm256_and_si256(left, _mm256_srli_epi64(left, 8));
    const __m256i horizontal =
        _mm256_and_si256(_mm256_and_si256(left, _mm256_srli_epi64(left, 1)),
                         _mm256_set1_epi64x(static_cast<long long>(BoardBits::NotColumn7)));
    const __m256i pairs =
        _mm256_sad_epu8(_mm256_add_epi8(byteBitsAvx2(vertical), byteBitsAvx2(horizontal)), zero);
    return _mm256_add_epi64(_mm256_mul_epu32(row, _mm256_set1_epi64x(RowLength)), pairs);
}

__attribute__((target("avx2"))) void indexesAvx2(Mask board, const Mask* placed, Mask anchors,
                                                 int32_t* out) {
    const __m256i filled = _mm256_set1_epi64x(static_cast<long long>(board));
    // The low halves of the four lanes, in order, into the low 128 bits.
    const __m256i lowHalves = _mm256_setr_epi32(0, 2, 4, 6, 0, 0, 0, 0);
    while (anchors) {
        // Four anchors, the last repeated when fewer are left (its extra entries are not kept),
        // their cells moved into the lanes straight from registers.
        const int taken = std::min(std::popcount(anchors), 4);
        int a = std::countr_zero(anchors);
        const Mask c0 = placed[a];
        anchors &= anchors - 1;
        a = anchors ? std::countr_zero(anchors) : a;
        const Mask c1 = placed[a];
        anchors &= anchors - 1;
        a = anchors ? std::countr_zero(anchors) : a;
        const Mask c2 = placed[a];
        anchors &= anchors - 1;
        a = anchors ? std::countr_zero(anchors) : a;
        const Mask c3 = placed[a];
        anchors &= anchors - 1;
        const __m128i low = _mm_insert_epi64(_mm_cvtsi64_si128(static_cast<long long>(c0)),
                                             static_cast<long long>(c1), 1);
        const __m128i high = _mm_insert_epi64(_mm_cvtsi64_si128(static_cast<long long>(c2)),
                                              static_cast<long long>(c3), 1);
        const __m256i boards =
            _mm256_or_si256(filled, _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1));
        const __m256i indexes = _mm256_permutevar8x32_epi32(leafIndexesAvx2(boards), lowHalves);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(indexes));
        out += taken;
    }
}

using IndexesFn = void (*)(Mask, const Mask*, Mask, int32_t*);

void indexesOnFirstUse(Mask board, const Mask* placed, Mask anchors, int32_t* out);

// The form this processor runs, picked at the first call.
std::atomic<IndexesFn> g_indexes{indexesOnFirstUse};

bool hasAvx2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

void indexesOnFirstUse(Mask board, const Mask* placed, Mask anchors, int32_t* out) {
    const IndexesFn chosen = hasAvx2() ? indexesAvx2 : IndexesOneByOne;
    g_indexes.store(chosen, std::memory_order_relaxed);
    chosen(board, placed, anchors, out);
}

}  // namespace

void Indexes(Mask board, const Mask* placed, Mask anchors, int32_t* out) {
    g_indexes.load(std::memory_order_relaxed)(board, placed, anchors, out);
}

#else

void Indexes(Mask board, const Mask* placed, Mask anchors, int32_t* out) {
    IndexesOneByOne(board, placed, anchors, out);
}

#endif

}  // namespace HintLeaves
