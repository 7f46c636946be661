#pragma once
// The device's display as the game sees it: the window's size in pixels, its density, and the
// safe area (the part not covered by notches or system bars; the whole window on desktop).
// The backend keeps these up to date.
#include "platform/engine/core/math/Math.h"

namespace Engine {

class Display {
public:
    // Window (drawable) size in pixels.
    static Vector2 Size();
    static int Width() { return int(Size().x); }
    static int Height() { return int(Size().y); }
    // Dots per inch (160 when the system does not say).
    static float Dpi();
    // Density relative to a 160 dpi screen (1 on an ordinary desktop monitor).
    static float Density() { return Dpi() / 160.0f; }
    // The safe area in screen pixels (origin bottom-left).
    static Rect SafeArea();

    static void Set(Vector2 size, float dpi, Rect safeArea);
};

}  // namespace Engine
