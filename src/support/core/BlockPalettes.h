#pragma once
// The block colours in every palette the player can choose, the grey of a tray block that fits
// nowhere, and the shape mark each colour index carries on its cells so that colour is never the
// only cue. One table for the game and for the build-time picture tool.
//
// The colour-safe palette keeps every pair of its colours apart by at least
// ColourSafeMinimumDifference (CIEDE2000) in normal vision and under simulated protanopia,
// deuteranopia and tritanopia (full-severity simulation on linear RGB); a test checks it.
#include <array>
#include <cstdint>
#include <string_view>

namespace Palettes {

inline constexpr int BlockColorCount = 6;

struct BlockPalette {
    std::string_view Name;
    std::array<uint32_t, BlockColorCount> Colors;  // 0xRRGGBB, by colour index
    std::array<std::string_view, BlockColorCount> ColorNames;
};

enum class PaletteId : int32_t { Standard = 0, ColourSafe = 1 };

inline constexpr std::array<BlockPalette, 2> All{{
    {"Standard",
     {0xF2545B, 0xFFB627, 0x3DD68C, 0x2D9CFF, 0xA66CFF, 0xFF6FCF},
     {"coral red", "amber", "green", "sky blue", "violet", "pink"}},
    {"Colour-safe",
     {0xFF2A1A, 0xFFEE00, 0x229977, 0x11EEBB, 0x9966EE, 0xBBBBFF},
     {"red", "yellow", "teal", "mint", "violet", "lavender"}},
}};

inline constexpr double ColourSafeMinimumDifference = 15.0;

inline constexpr uint32_t DisabledColor = 0x59607A;

// The palette of a stored choice; an unknown one gives the standard palette.
inline const BlockPalette& Get(int32_t id) {
    return id >= 0 && id < static_cast<int32_t>(All.size()) ? All[static_cast<size_t>(id)] : All[0];
}

// The mark on the cells of each colour index, the same in every palette.
enum class Mark { Circle, Triangle, Square, Diamond, Plus, Star };
inline constexpr std::array<Mark, BlockColorCount> Marks{
    Mark::Circle, Mark::Triangle, Mark::Square, Mark::Diamond, Mark::Plus, Mark::Star};

}  // namespace Palettes
