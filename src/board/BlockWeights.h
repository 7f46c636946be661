#pragma once
// The records of the block weight table: score ranges and, for each, the weight of every shape
// that may be drawn in it.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

struct BlockWeight {
    int32_t Type = 0;    // a BlockType value
    int32_t Weight = 0;  // relative frequency; 0 or less excludes the shape
};

struct BlockWeightByScoreRange {
    int32_t MinScore = 0;  // inclusive
    int32_t MaxScore = 0;  // inclusive; 0 or less means no upper bound
    std::vector<BlockWeight> BlockWeights;
};

struct BlockWeightData {
    std::vector<BlockWeightByScoreRange> Data;  // in table order
};

// The weight table as compact JSON text, a constant of the program.
extern const char* const BlockWeightJson;

// Parses a weight table; nothing (and an error line in the log) when the text is not one.
std::optional<BlockWeightData> ParseBlockWeightData(std::string_view json);
