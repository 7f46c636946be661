#pragma once
// The numbers of one drop, kept apart from the objects that use them so they read as rules and
// test without a window: where a dragged block's anchor lands, how far above the pointer the block
// floats, how long a block takes to fly back to its slot and how long a turn waits after a clear.
#include <algorithm>
#include <cmath>

namespace Play::DropRules {

// Rounds to the nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
inline int RoundToInt(float value) {
    return static_cast<int>(std::nearbyint(value));
}

// Where the block's top-left shape cell lands, from the fractional board position (row, col) of
// the block's centre. The centre sits half a block right and below the top-left cell, so it is
// shifted back; the -0.1 leans towards the upper and left cell when the block sits between two.
struct Anchor {
    int Row = -1;
    int Col = -1;
    bool operator==(const Anchor&) const = default;
};
inline int AnchorAxis(float centre, int size) {
    const int half = size / 2;  // whole cells: the centre of an odd block is its middle cell
    const float evenShift = size % 2 == 0 ? 0.5f : 0.0f;
    return RoundToInt(centre - static_cast<float>(half) + evenShift - 0.1f);
}
inline Anchor FinalBlockIndex(float row, float col, int width, int height) {
    return {AnchorAxis(row, height), AnchorAxis(col, width)};
}

// How far above the pointer a held block floats, in screen pixels: taller blocks float higher so
// the finger never hides them.
inline float DeltaMoveForBlock(float cellScreenDistanceY, int rowCount) {
    return cellScreenDistanceY * 0.55f * static_cast<float>(rowCount + 2);
}

// Local y of a block's centre resting in its slot: half its height at tray scale, so its lower
// edge sits on the slot origin whatever its height.
inline float DefaultBlockY(int height, float cellDistance = 1.01f, float trayScale = 0.5f) {
    return static_cast<float>(height) * 0.5f * cellDistance * trayScale;
}

// Put-back flight time: distance over speed, capped so a far drop still returns briskly.
inline float PutBackDuration(float distance, float speed = 10.0f, float maximum = 0.2f) {
    return std::min(distance / speed, maximum);
}

// Pause after a placement's cells appear before the tray refills and availability is checked:
// longer when lines cleared so the bursts and banners can play.
inline float TurnEndWait(int removedLines) {
    if (removedLines <= 0)
        return 0.1f;
    if (removedLines <= 2)
        return 0.5f;
    return 1.5f;
}

// Delay between release and the placed cells appearing on the board.
inline constexpr float CellFlightTime = 0.01f;
inline constexpr float ShowPlacedCellsDelay = 0.02f;

}  // namespace Play::DropRules
