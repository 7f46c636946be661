#pragma once
// The board's colour table: the six block colours that colour indexes select, in the palette the
// player chose, and the grey of a tray block that fits nowhere. Shared by the board cells, the
// tray cells and the overlays; the colours themselves live in support/core/BlockPalettes.h.
#include <array>

#include "platform/engine/core/math/Math.h"
#include "support/core/BlockPalettes.h"

namespace BoardPaletteDetail {
using Table = std::array<Engine::Color, Palettes::BlockColorCount>;
constexpr Table TableOf(const Palettes::BlockPalette& palette) {
    Table table{};
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = Engine::Color::FromHex(palette.Colors[i]);
    return table;
}
}  // namespace BoardPaletteDetail

class BoardPalette {
public:
    using Table = BoardPaletteDetail::Table;
    static constexpr Table TableOf(const Palettes::BlockPalette& palette) {
        return BoardPaletteDetail::TableOf(palette);
    }

    // The standard palette, the default.
    static constexpr Table Colors = BoardPaletteDetail::TableOf(Palettes::All[0]);
    static constexpr Engine::Color DisabledColor = Engine::Color::FromHex(Palettes::DisabledColor);

    // Chooses the palette colour indexes select from now on (the board recolours its cells
    // itself); an unknown id gives the standard palette.
    static void Use(int32_t paletteId) { active() = TableOf(Palettes::Get(paletteId)); }
    static const Table& Active() { return active(); }

    // Active()[index mod count]; a negative index gives the first colour.
    static Engine::Color GetColor(int index) {
        const Table& table = active();
        if (index < 0)
            return table[0];
        return table[static_cast<size_t>(index) % table.size()];
    }
    // The colour index whose colour this is in the active palette, or -1.
    static int IndexOf(Engine::Color color) {
        const Table& table = active();
        for (size_t i = 0; i < table.size(); ++i)
            if (table[i] == color)
                return static_cast<int>(i);
        return -1;
    }

private:
    static Table& active() {
        static Table table = Colors;
        return table;
    }
};
