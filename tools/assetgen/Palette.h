#pragma once

#include <array>
#include <string_view>

#include "Color.h"
#include "support/core/BlockPalettes.h"

namespace Assetgen {

// The game's shared palette. The block colours are the game's own standard palette (one table for
// both, in support/core/BlockPalettes.h).
namespace Palette {

struct NamedColor {
    std::string_view Name;
    Rgba Value;
};

inline constexpr std::array<NamedColor, Palettes::BlockColorCount> BlockColors = [] {
    std::array<NamedColor, Palettes::BlockColorCount> colors{};
    const Palettes::BlockPalette& standard = Palettes::All[0];
    for (std::size_t i = 0; i < colors.size(); ++i)
        colors[i] = {standard.ColorNames[i], Rgba::Hex(standard.Colors[i])};
    return colors;
}();
inline constexpr NamedColor DisabledColor{"disabled", Rgba::Hex(Palettes::DisabledColor)};

// Interface colours.
inline constexpr Rgba Night = Rgba::Hex(0x141B3C);   // deepest background
inline constexpr Rgba Indigo = Rgba::Hex(0x232D63);  // panels
inline constexpr Rgba Slate = Rgba::Hex(0x2F3B7A);   // slots, raised areas
inline constexpr Rgba Ink = Rgba::Hex(0x0B1030);     // outlines and shadows
inline constexpr Rgba White = Rgba::Hex(0xFFFFFF);
inline constexpr Rgba Gold = Rgba::Hex(0xFFC83D);
inline constexpr Rgba GoldDeep = Rgba::Hex(0xF08A1C);
inline constexpr Rgba Mint = Rgba::Hex(0x3EE0A8);
inline constexpr Rgba MintDeep = Rgba::Hex(0x18A77A);
inline constexpr Rgba Coral = Rgba::Hex(0xFF5A6E);
inline constexpr Rgba CoralDeep = Rgba::Hex(0xC92F4A);
inline constexpr Rgba Sky = Rgba::Hex(0x48B4FF);
inline constexpr Rgba SkyDeep = Rgba::Hex(0x2167D8);
inline constexpr Rgba Violet = Rgba::Hex(0x9C6BFF);
inline constexpr Rgba VioletDeep = Rgba::Hex(0x5B35C9);
inline constexpr Rgba Magenta = Rgba::Hex(0xFF4FD8);
inline constexpr Rgba Cyan = Rgba::Hex(0x3FF0FF);

}  // namespace Palette
}  // namespace Assetgen
