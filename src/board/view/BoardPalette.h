#pragma once
// The board's colour table: the six block colours that colour indexes select and the grey of a
// tray block that fits nowhere. Shared by the board cells, the tray cells and the overlays.
#include <array>

#include "platform/engine/core/Math.h"

class BoardPalette {
public:
    static constexpr std::array<Engine::Color, 6> Colors = {
        Engine::Color::FromHex(0xF2545B),  // coral red
        Engine::Color::FromHex(0xFFB627),  // amber
        Engine::Color::FromHex(0x3DD68C),  // green
        Engine::Color::FromHex(0x2D9CFF),  // sky blue
        Engine::Color::FromHex(0xA66CFF),  // violet
        Engine::Color::FromHex(0xFF6FCF),  // pink
    };
    static constexpr Engine::Color DisabledColor = Engine::Color::FromHex(0x59607A);

    // Colors[index mod count]; a negative index gives the first colour.
    static Engine::Color GetColor(int index) {
        if (index < 0)
            return Colors[0];
        return Colors[static_cast<size_t>(index) % Colors.size()];
    }
};
