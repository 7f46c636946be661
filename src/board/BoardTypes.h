#pragma once
// Small value types of the board code, free of any engine type so the rules build headless.
#include <cstdint>

// Two floats. As a board position: x is the row, y the column (always whole numbers). As a block
// size: x is the width, y the height.
struct Float2 {
    float x = 0.0f;
    float y = 0.0f;
    bool operator==(const Float2&) const = default;
};

// An RGBA colour, components 0..1.
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;
    bool operator==(const Color&) const = default;
    static constexpr Color White() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
};

// The overlay sets drawn over the board cells.
enum class ShadowType : int32_t { Shadow = 0, Hint = 1 };

namespace BoardSize {
inline constexpr int Rows = 8;
inline constexpr int Columns = 8;
inline constexpr int Cells = Rows * Columns;
inline constexpr int CellIndex(int row, int col) {
    return row * Columns + col;
}
inline constexpr bool Contains(int row, int col) {
    return row >= 0 && row < Rows && col >= 0 && col < Columns;
}
}  // namespace BoardSize
