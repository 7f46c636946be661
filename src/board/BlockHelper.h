#pragma once
// The 29 block shapes (5 by 5 matrices pushed into the top-left corner), their bounding boxes,
// and the score-weighted draw of three distinct shapes for a new tray.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "board/BlockType.h"
#include "board/BlockWeights.h"
#include "board/BoardTypes.h"
#include "board/PrioritisedRandomGenerator.h"

using BlockMatrix = std::array<std::array<int32_t, 5>, 5>;

class BlockHelper {
public:
    static int GetBlockCount() { return BlockCount; }
    // The shared matrix of `type` modulo 29 (negative types wrap too).
    static const BlockMatrix& GetBlockMatrix(int type);
    // An independent copy of the same matrix.
    static BlockMatrix CloneBlockMatrix(int type);
    // (width, height) of the shape's bounding box, computed once per type and cached.
    static Float2 GetBlockSize(int blockType);
    // Number of cells of the shape (1..9).
    static int GetCellCount(int type);

    // Three different types, drawn with the weights of the score's range, in draw order.
    static std::vector<BlockType> GetRandomBlocks(int currentScore);
    // The range that applies to `score`; the uniform fallback (and an error line) when none does.
    static const BlockWeightByScoreRange& getBlockWeightByScore(int score);
    // The picker for a range; the same picker while the range object stays the same.
    static PrioritisedRandomGenerator<BlockType>& getRandomGenerator(
        const BlockWeightByScoreRange& blockWeight);
    static void loadBlockData();

    // How many pickers have been built in this run (to observe the reuse rule).
    static int PickerBuildCount();
    // Forgets the current picker, so the next draw builds a new one (tests, new seeds).
    static void ResetPicker();

    static const std::array<BlockMatrix, BlockCount> BlockData;

private:
    static std::map<int, Float2>& blockSizes();

    static std::optional<BlockWeightData> _blockWeightData;
    static bool _blockDataLoaded;
    static BlockWeightByScoreRange _defaultBlockWeight;
    struct Picker;  // the run's picker, kept in the game context
    static Picker& picker();
};
