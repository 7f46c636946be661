#pragma once
// The value tables and result records of the hint search.
#include <array>
#include <cstdint>
#include <vector>

enum class HintType : int32_t {
    Puttable = 0,
    Puttable_Combos = 1,
    Puttable_Combos_WellArranged = 2,
    Puttable_WellArranged_Combos = 3,
};

// One value table: what placing a block, failing to place it, clearing lines and keeping room
// for two-cell blocks are worth.
struct QValueData {
    std::array<float, 3> QValueOfPuttableBlock{};
    std::array<float, 3> QValueOfUnputtableBlock{};
    std::array<float, 7> QValueOfCombos{};
    float QValueOfEmptySlotForBlock2x1 = 0.0f;
};

// The four tables, indexed by HintType value.
inline const std::array<QValueData, 4>& DefaultQValueData() {
    static const std::array<QValueData, 4> tables = {{
        {{4, 4, 4}, {-1, 0, 0}, {0, 0, 0, 0, 0, 0, 0}, 0.0f},
        {{4, 4, 4}, {-6, -5, -4}, {0, 0.5f, 1.25f, 1.75f, 2, 2.25f, 2.5f}, 0.0005f},
        {{4, 4, 4}, {-6, -5, -4}, {0, 0.5f, 1.25f, 1.75f, 2, 2.25f, 2.5f}, 0.01f},
        {{4, 4, 4}, {-6, -5, -4}, {0, 0.5f, 0.65f, 0.75f, 0.85f, 0.85f, 0.85f}, 0.05f},
    }};
    return tables;
}

struct HintData {
    int32_t BlockType = 0;
    int32_t BoardIndex = -1;  // cell index of the anchor chosen for the block; -1 for none
    explicit HintData(int32_t blockType) : BlockType(blockType) {}
    HintData(int32_t blockType, int32_t boardIndex)
        : BlockType(blockType), BoardIndex(boardIndex) {}
    bool operator==(const HintData&) const = default;
};

// One order in which the remaining blocks are tried, and the best total found for it.
struct HintSet {
    std::vector<HintData> Hints;
    float QValue = 0.0f;
    HintSet() = default;
    explicit HintSet(const std::vector<int>& blockTypes) {
        for (int t : blockTypes)
            Hints.emplace_back(t);
    }
};
