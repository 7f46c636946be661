#pragma once

#include <array>
#include <string_view>

#include "Color.h"

namespace Assetgen {

// The game's shared palette. The block colours are meant to be multiplied with the neutral cell
// picture, so they are a little brighter than the colour the player finally sees.
namespace Palette {

struct NamedColor {
    std::string_view Name;
    Rgba Value;
};

inline constexpr std::array<NamedColor, 6> BlockColors{{
    {"red", Rgba::Hex(0xFF5A5F)},
    {"orange", Rgba::Hex(0xFFA233)},
    {"yellow", Rgba::Hex(0xFFD93D)},
    {"green", Rgba::Hex(0x4CD97B)},
    {"blue", Rgba::Hex(0x3D9BFF)},
    {"purple", Rgba::Hex(0xA66BFF)},
}};
inline constexpr NamedColor DisabledColor{"disabled", Rgba::Hex(0x9AA3B5)};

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
