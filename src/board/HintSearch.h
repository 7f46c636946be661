#pragma once
// The hint search on its scratch board: a copy of the logic board on which blocks are placed and
// lines cleared without touching the game. The scratch operations keep the names the board
// exposes them under (fakeBoard_*); the search tries every distinct order of the remaining
// blocks, every anchor of each, and scores each complete sequence with a value table.
//
// The board is a 64-bit mask. Exact float totals are kept so that ties, and the random draws
// they trigger, fall where the plain formulation puts them; the speed comes from evaluating the
// last block of an order in bulk and, on open boards, skipping placements when no total can beat
// the best. Crowded boards, with few placements, are walked in full.
#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "board/BoardBits.h"
#include "board/HintLeaves.h"
#include "board/HintTypes.h"
#include "platform/core/Random.h"

class HintSearch {
public:
    using Mask = BoardBits::Mask;
    static constexpr int BLOCK1_INDEX = 0;
    static constexpr int BLOCK2_INDEX = 1;
    static constexpr int BLOCK3_INDEX = 2;
    static constexpr int DefaultEmptySlotCount = 20;
    // Two-block orders with at most this many placements of both blocks, and three-block orders
    // with at most this many placements of two of their blocks (summed over the three pairs of
    // blocks), counted on the board the search starts from, are walked in full; larger ones
    // with bounds.
    static constexpr int FullWalkPlacements = 1000;
    // The same for three-block orders where two-cell places are worth something: a full walk then
    // pays for every path the bounds would cut, and on boards at the crowding limit the bounded
    // walk is faster from about this many placements on.
    static constexpr int FullWalkPlacementsWithPairs = 600;

    // ---- scratch board ----
    void Setup(Mask logicBoard);  // the scratch board becomes a copy of the logic board
    Mask Board() const { return _board; }
    bool CanPutBlockAt(int blockType, int index) const;
    // Full search over the 64 anchors; returns the count, also kept in AvailableIndexesCounter.
    int GetAvailableIndexes(int blockType, std::array<int, 64>& indexes);
    // Search over the anchors listed in `slots` (in list order, duplicates included).
    int GetAvailableIndexesBySlot(int blockType, const std::array<int, 64>& slots,
                                  std::array<int, 64>& indexes);
    // The empty-cell list: entry i holds i when cell i is empty now or was at an earlier call (the
    // list is never cleared), 0 otherwise.
    const std::array<int, 64>& GetEmptySlots();
    static bool HaveEmptyCellAtTopLeft(int blockType);
    // Places the shape at `index` and clears full lines; false (0 lines) for a negative index.
    bool PutBlockAt(int blockType, int index, int& removedLines);
    int CheckGrid(std::vector<int>& filledRows, std::vector<int>& filledColumns) const;
    bool IsEmptyAt(int row, int col) const;
    const std::vector<int>& FilledRows() const { return _filledRows; }
    const std::vector<int>& FilledColumns() const { return _filledColumns; }
    int AvailableIndexesCounter() const { return _availableIndexesCounter; }
    int AvailableIndexesCounterForSlots() const { return _availableIndexesCounterForSlots; }

    // ---- search ----
    void SelectQValues(HintType type);
    HintType CurrentHintType() const { return _type; }
    // Anchors where the shape fits on the scratch board (the crowding test counts Block2x2).
    int CountAnchors(int blockType) const;
    // Candidate orders for 1, 2 or 3 blocks; nothing for any other count.
    static std::optional<std::vector<HintSet>> CandidateOrders(const std::vector<int>& blocks);
    // Takes the empty-cell list for the first blocks of the orders.
    void BeginOrders() {
        refreshEmptySlots(_board);
        _settledCount = 0;
        _evaluatedCount = 0;
        _fullWalk = -1;
        _sibling.Types = {-1, -1, -1};
        forgetFinals();
    }
    // Best total of one order on the scratch board (left as it was found), with the anchors that
    // reach it. `random` decides ties between placements of a one-block order.
    void EvaluateOrder(HintSet& set, Engine::Random& random);
    // Sorts the orders by total (highest first, stable) and picks one of the best uniformly.
    static const HintData* Choose(std::vector<HintSet>& sets, Engine::Random& random);

    enum class Outcome { Roomy, InvalidCount, Chosen };
    struct Result {
        Outcome Kind = Outcome::Roomy;
        std::vector<HintSet> Sets;
        std::optional<HintData> Chosen;  // the first entry of the chosen order
    };
    // The whole search at once, in the same steps as the board's routine, without its frame waits.
    Result SearchNow(Mask logicBoard, const std::vector<int>& blocks, HintType type,
                     Engine::Random& random, int defaultEmptySlotCount = DefaultEmptySlotCount);
    // The same into `result`, reusing the storage it holds: a caller that keeps one Result for
    // every search allocates nothing once it has held as many orders.
    void SearchInto(Mask logicBoard, const std::vector<int>& blocks, HintType type,
                    Engine::Random& random, Result& result,
                    int defaultEmptySlotCount = DefaultEmptySlotCount);

private:
    // The block types of each candidate order (-1 past the block count); the number of orders, or
    // -1 for a count other than 1, 2 or 3.
    using OrderList = std::array<std::array<int, 3>, 6>;
    static int orderTypes(const std::vector<int>& blocks, OrderList& orders);
    static bool fillOrders(const std::vector<int>& blocks, std::vector<HintSet>& sets);
    void refreshEmptySlots(Mask board) { _everEmpty |= ~board; }
    Mask anchorsFor(Mask board, int blockType) const;
    float combo(int lines) const;
    float wellArranged(int pairs) const;
    float wellArrangedNonFinal(int pairs) const;
    float putNonFinal(int j, int lines, int pairs) const;
    float unputNonFinal(int j, int pairs) const;
    float finalValue(int k, int lines, int pairs) const;  // the last block of a k-block order
    float finalUnputtable(int k, int pairs) const;
    // A board of the search with its two-cell-block anchors.
    struct Node {
        Mask Board = 0;
        Mask Vertical = 0;
        Mask Horizontal = 0;
        int Pairs = 0;
    };
    static Node nodeOf(Mask board);
    int mostContacts(int first, int second);
    void bestOneByOne(Mask board, Mask anchors, int blockType, int k, float prefix,
                      float& bestTotal, int& bestAnchor) const;
    bool bestFinal(const Node& node, int blockType, int k, float prefix, float best,
                   const BoardBits::ShortLines& shortLines, int plainPairsBound, float& total,
                   int& anchor) const;
    // bestFinal for the last block of a three-block order, remembered by board, block and prefix:
    // sibling orders that differ only in the order of their first two blocks, and different
    // placements of the same two blocks, reach the same boards with the same prefix.
    bool rememberedFinal(const Node& node, int blockType, float prefix, float best,
                         const BoardBits::ShortLines* shortLines, int plainPairsBound, float& total,
                         int& anchor);
    void forgetFinals();
    float maximumTotal(int k) const;
    bool subtreeBeaten(const Node& node1, float q1, const BoardBits::ShortLines& shortLines, int b2,
                       int b3, float best) const;
    Mask newLinesWinners(const Node& node1, Mask candidates, const BoardBits::ShortLines& lines,
                         int b2, int b3, Mask fits3, float q1, float best) const;
    Mask secondsBeaten(const Node& node1, const BoardBits::SlicedCounts& covered2, Mask candidates,
                       int b2, int b3, const BoardBits::ShortLines& thirdLines, Mask fits3,
                       const Mask* completing3, int bestPairsAfter3, int leastLoss3, int contacts,
                       float ceiling2, float best, bool plainBeaten) const;
    void refreshAfterSecond(Mask board1, int b2);
    void searchOne(Mask logicBoard, int blockType, HintType type, Engine::Random& random,
                   Result& result, int defaultEmptySlotCount);
    void evaluateOne(HintSet& set, Engine::Random& random);
    static bool oneBlockTieWins(Engine::Random& random);
    float manyLinesValue(int k, int lines, int pairs) const;
    void evaluateTwo(HintSet& set);
    void walkTwoEverywhere(HintSet& set);
    static std::vector<HintSet>& freshOrders(std::vector<HintSet>& sets, size_t orders,
                                             size_t blocks);
    void evaluateTwoOrders(HintSet& ab, HintSet& ba);  // the two orders of two different blocks
    void walkTwoOrders(HintSet& ab, HintSet& ba, Mask fitsA, Mask fitsB);
    void evaluateThree(HintSet& set);
    void evaluateThreeAfresh(HintSet& set);
    // One walk over an order's paths, recording those that beat `floor`; returns the best total.
    // A probe tries only a few promising paths.
    float walkThree(HintSet& set, float floor, bool probe);

    Mask _board = 0;
    Mask _everEmpty = 0;  // cells whose entry of the empty-cell list holds their index
    std::array<int, 64> _emptySlotsIndexes{};
    std::vector<int> _filledRows, _filledColumns;
    int _availableIndexesCounter = 0;
    int _availableIndexesCounterForSlots = 0;

    HintType _type = HintType::Puttable;
    QValueData _q = DefaultQValueData()[0];
    // Final-block values of one-, two- and three-block orders by lines cleared (0..6) and
    // two-cell-block count after the placement: the valuations and the bounds read them at every
    // board.
    std::array<std::array<std::array<float, 113>, 7>, 4> _final{};
    int _tabledType = -1;        // the value table _final was filled for
    bool _oneBlockFlat = false;  // every one-block placement is worth _final[1][0][0]
    float tabledFinal(int k, int lines, int pairs) const {
        return lines <= 6 ? _final[static_cast<size_t>(k)][static_cast<size_t>(lines)]
                                  [static_cast<size_t>(pairs)]
                          : finalValue(k, lines, pairs);
    }
    // The placements the three-block orders evaluated so far in this search settled on: the same
    // blocks at the same anchors are often a path of a later order too, and what they total there
    // is a total that order reaches.
    struct Settled {
        std::array<int, 3> Types{};
        std::array<int, 3> Anchors{};
    };
    std::array<Settled, 6> _settled{};
    // The three-block orders evaluated so far in this search, with their results.
    struct Evaluated {
        std::array<int, 3> Types{};
        std::array<int, 3> Anchors{};
        float QValue = 0.0f;
    };
    std::array<Evaluated, 6> _evaluated{};
    int _evaluatedCount = 0;
    // What the last bounded walk of a three-block order found below each first placement: no
    // path there totals more than Best[a] (for the anchors in Known). Its sibling order, the
    // same first block with the other two swapped, reads it.
    struct SiblingBounds {
        std::array<int, 3> Types{-1, -1, -1};
        Mask Known = 0;
        std::array<float, 64> Best{};
    };
    SiblingBounds _sibling;
    enum class SiblingUse { None, Read, Write };
    SiblingUse siblingUse(int b1, int b2, int b3, bool probe);
    static constexpr float NoPlainBound = std::numeric_limits<float>::infinity();
    // The most a path can total whose last block fits nowhere after two that clear nothing.
    float _lastUnplaced = 0.0f;
    // Per pair of shapes, the most two-cell-block places running from one to the other when both
    // are placed apart; -1 until first needed.
    std::array<int8_t, BlockCount* BlockCount> _mostContacts = [] {
        std::array<int8_t, BlockCount * BlockCount> unknown{};
        unknown.fill(-1);
        return unknown;
    }();
    int _settledCount = 0;
    bool _equalBlocks = false;  // two of this search's three blocks are the same shape
    int _fullWalk = -1;  // whether this search's three-block orders are walked in full; -1 unknown
    // What bestFinal found for a board: the exact best total and its anchor, or only that no total
    // exceeds `Total`. Only the last three-block search's entries count (`Generation`); a slot
    // holds one board, the latest to land there.
    struct RememberedFinal {
        Mask Board = 0;
        float Prefix = 0.0f;
        float Total = 0.0f;
        uint32_t Generation = 0;
        int8_t Type = -1;
        int8_t Anchor = -1;
        bool Exact = false;
    };
    static constexpr int RememberedFinalBits = 14;
    std::vector<RememberedFinal> _finals;
    uint32_t _finalsGeneration = 0;
    float replayedTotal(const HintSet& set, const Settled& path) const;
    void lastBlock(Mask board, int pairs, int blockType, int k, float prefix, float& total,
                   int& anchor) const;
    void lastBlockOutOfLine(Mask board, int pairs, int blockType, int k, float prefix, float& total,
                            int& anchor) const;
    void lastBlockInBulk(Mask board, int pairs, int blockType, int k, float prefix, Mask anchors,
                         float& total, int& anchor) const;
    void rememberedLast(Mask board, int pairs, int blockType, float prefix, float& total,
                        int& anchor);
    void rememberedLastAnyPrefix(Mask board, int pairs, int blockType, float prefix, float& total,
                                 int& anchor);
    struct LastValues {
        float Best;   // the best value of the last block of a three-block order on the board
        float Below;  // no other value lies above this one and below Best (minus infinity: none)
        int Anchor;   // the lowest anchor reaching Best; -1 when the block fits nowhere
    };
    LastValues lastValues(Mask board, int pairs, int blockType) const;
    RememberedFinal& finalSlot(Mask board, int blockType, uint32_t prefixBits);
    bool holds(const RememberedFinal& slot, Mask board, int blockType, uint32_t prefixBits) const;
    // Every path of a three-block order, the last block valued in bulk: on crowded boards
    // the bounds of walkThree cost more than the placements they would save.
    // Twins: whether the first two blocks are of one shape, and worth the same in either turn.
    static constexpr int NoTwins = 0, TwinsSkipped = 1, TwinsReused = 2;
    static constexpr int TwinRanks = 24;  // the most first placements of twins valued from a mirror
    template <int Twins>
    float walkThreeEverywhere(HintSet& set, float floor);

    // The final-block values again as HintLeaves' entries index them (a row more: seven lines and
    // more, which earn no combo bonus), read at every leaf of a crowded board's walk, then the
    // value of a last block that fits nowhere by the board's two-cell count, for k = 0..3. Held
    // apart from the object, whose layout the open boards' walk is tuned to.
    static constexpr size_t LeafTableSize = HintLeaves::Rows * HintLeaves::RowLength;
    std::vector<float> _leafTables = std::vector<float>(5 * LeafTableSize);
    const float* leafValues(int k) const {
        return _leafTables.data() + static_cast<size_t>(k) * LeafTableSize;
    }
    float finalUnputtableOf(int k, int pairs) const {
        return _leafTables[4 * LeafTableSize +
                           static_cast<size_t>(k * HintLeaves::RowLength + pairs)];
    }
};
