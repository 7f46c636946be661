/*
 * Holds the block shapes and picks the random trio of blocks offered for a score. The text table
 * is parsed into matrices, from which size and cell count are worked out. For a pick,
 * GetRandomBlocks finds the weight range of the score, gets a generator for that range and draws
 * until it has enough different shapes. Shapes, weights and cached sizes are shared by the whole
 * process, while the generator belongs to the current GameContext.
 */
#include "board/BlockHelper.h"

#include <algorithm>
#include <string>

#include "platform/core/GameContext.h"
#include "platform/core/Log.h"

namespace {

// Rows of each shape's bounding box from the top, as text, so the table reads like the shapes.
constexpr std::array<const char*, BlockCount> kShapeRows = {
    "1",           "1/1",         "1/1/1",       "1/1/1/1",     "1/1/1/1/1",   "11",
    "111",         "1111",        "11111",       "11/11",       "11/01",       "10/11",
    "11/10",       "01/11",       "11/10/10",    "111/001",     "01/01/11",    "100/111",
    "111/111/111", "011/110",     "10/11/01",    "111/010",     "01/11/01",    "010/111",
    "10/11/10",    "111/001/001", "001/001/111", "100/100/111", "111/100/100",
};

// A slash starts the next row at column 0, and cells the text does not name stay 0. "11/01" gives
// a first row of 1, 1 and a second of 0, 1, the rest empty. The text must fit the matrix, as no
// bounds are checked.
constexpr BlockMatrix parseShape(const char* rows) {
    BlockMatrix m{};
    int r = 0, c = 0;
    for (const char* p = rows; *p; ++p) {
        if (*p == '/') {
            ++r;
            c = 0;
        } else {
            m[static_cast<size_t>(r)][static_cast<size_t>(c++)] = *p == '1' ? 1 : 0;
        }
    }
    return m;
}

constexpr std::array<BlockMatrix, BlockCount> buildBlockData() {
    std::array<BlockMatrix, BlockCount> data{};
    // A shape's position in the table is its type number, so reordering the table changes what
    // each type means.
    for (size_t t = 0; t < data.size(); ++t)
        data[t] = parseShape(kShapeRows[t]);
    return data;
}

int wrapType(int type) {
    // The remainder keeps the sign of `type`, so negatives need the shift: -1 becomes BlockCount -
    // 1, and BlockCount becomes 0.
    const int m = type % BlockCount;
    return m < 0 ? m + BlockCount : m;
}

}  // namespace

const std::array<BlockMatrix, BlockCount> BlockHelper::BlockData = buildBlockData();

std::optional<BlockWeightData> BlockHelper::_blockWeightData;
bool BlockHelper::_blockDataLoaded = false;
BlockWeightByScoreRange BlockHelper::_defaultBlockWeight;

// The picker belongs to the run: a new run draws its first trio from a picker of its own, built
// after the run's seed (building one takes a draw).
struct BlockHelper::Picker {
    // Not owned: points at the range the generator was built from, and serves only to tell whether
    // the range has changed.
    const BlockWeightByScoreRange* CurrentBlockWeight = nullptr;
    std::unique_ptr<PrioritisedRandomGenerator<BlockType>> CurrentRandomGenerator;
    int Builds = 0;
};

BlockHelper::Picker& BlockHelper::picker() {
    return Engine::GameContext::Current().Get<Picker>();
}

int BlockHelper::PickerBuildCount() {
    return picker().Builds;
}

const BlockMatrix& BlockHelper::GetBlockMatrix(int type) {
    return BlockData[static_cast<size_t>(wrapType(type))];
}

BlockMatrix BlockHelper::CloneBlockMatrix(int type) {
    return GetBlockMatrix(type);
}

std::map<int, Float2>& BlockHelper::blockSizes() {
    static std::map<int, Float2> sizes;
    return sizes;
}

// Returns width in x and height in y, cached under the type as passed in, before wrapping. Width
// is the rightmost filled column plus one, and height counts the rows with a filled cell. For
// "010/111" the rows end at columns 1 and 2, so the size is 3 by 2.
Float2 BlockHelper::GetBlockSize(int blockType) {
    auto& sizes = blockSizes();
    auto it = sizes.find(blockType);
    if (it != sizes.end())
        return it->second;
    const BlockMatrix& m = GetBlockMatrix(blockType);
    int width = 0, height = 0;
    for (const auto& row : m) {
        int last = -1;
        for (int c = 0; c < 5; ++c)
            if (row[static_cast<size_t>(c)] == 1)
                last = c;
        width = std::max(width, last + 1);
        if (last >= 0)
            ++height;
    }
    const Float2 size{static_cast<float>(width), static_cast<float>(height)};
    sizes.emplace(blockType, size);
    return size;
}

int BlockHelper::GetCellCount(int type) {
    int count = 0;
    for (const auto& row : GetBlockMatrix(type))
        for (int v : row)
            count += v != 0;
    return count;
}

void BlockHelper::loadBlockData() {
    if (_blockDataLoaded)
        return;
    // Set before parsing, so the table is read once even if it does not parse. Loading once also
    // keeps the addresses of the ranges stable, which getRandomGenerator relies on.
    _blockDataLoaded = true;
    _blockWeightData = ParseBlockWeightData(BlockWeightJson);
    _defaultBlockWeight = BlockWeightByScoreRange{0, 0, {}};
    // The fallback gives each shape the same weight.
    for (int t = 0; t < BlockCount; ++t)
        _defaultBlockWeight.BlockWeights.push_back({t, 1});
}

const BlockWeightByScoreRange& BlockHelper::getBlockWeightByScore(int score) {
    loadBlockData();
    if (_blockWeightData) {
        // The first matching range wins, and both ends are inclusive. A MaxScore of 0 or less
        // means no upper limit: a range of 100 to 0 takes any score from 100 up.
        for (const auto& range : _blockWeightData->Data)
            if (score >= range.MinScore && (score <= range.MaxScore || range.MaxScore <= 0))
                return range;
    }
    Engine::Log::Error("Cannot get BlockWeight for score: " + std::to_string(score));
    return _defaultBlockWeight;
}

PrioritisedRandomGenerator<BlockType>& BlockHelper::getRandomGenerator(
    const BlockWeightByScoreRange& blockWeight) {
    Picker& p = picker();
    // Ranges are compared by address, so scores within one range share a generator. Rebuilding
    // only on a change matters because each build uses up a random draw.
    if (!p.CurrentRandomGenerator || &blockWeight != p.CurrentBlockWeight) {
        std::vector<std::pair<BlockType, int>> weights;
        for (const BlockWeight& w : blockWeight.BlockWeights)
            if (w.Weight > 0)
                weights.emplace_back(static_cast<BlockType>(wrapType(w.Type)), w.Weight);
        p.CurrentRandomGenerator = std::make_unique<PrioritisedRandomGenerator<BlockType>>(weights);
        p.CurrentBlockWeight = &blockWeight;
        ++p.Builds;
    }
    return *p.CurrentRandomGenerator;
}

// Makes the next pick build a new generator even if the score stays in the same range. The build
// count is kept.
void BlockHelper::ResetPicker() {
    Picker& p = picker();
    p.CurrentRandomGenerator.reset();
    p.CurrentBlockWeight = nullptr;
}

std::vector<BlockType> BlockHelper::GetRandomBlocks(int currentScore) {
    PrioritisedRandomGenerator<BlockType>& picker =
        getRandomGenerator(getBlockWeightByScore(currentScore));
    std::vector<BlockType> result;
    // Every range holds more than three shapes, so this ends; the guard keeps a damaged table
    // with fewer distinct shapes from spinning forever.
    std::vector<BlockType> distinct = picker.Pool();
    // Sorted first because unique only drops neighbouring duplicates; this works on a copy, so the
    // generator's pool keeps its order.
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    const size_t wanted = std::min<size_t>(3, distinct.size());
    while (result.size() < wanted) {
        const BlockType t = picker.GetRandom();
        // A repeat is thrown away and drawn again: draws of 4, 4, 9, 4, 0 give 4, 9, 0.
        if (std::find(result.begin(), result.end(), t) == result.end())
            result.push_back(t);
    }
    return result;
}
