#pragma once
// The game's screen: the part of the window the game draws into. Content is laid out for a
// portrait reference resolution and scaled to fit the window whole, centred, with bars on the
// two remaining sides (letterbox). Screen coordinates are pixels of that area with the origin at
// its bottom-left corner and y up; window coordinates are SDL's (top-left origin, y down).
#include "platform/engine/core/math/Math.h"

namespace Engine {

class Screen {
public:
    static constexpr int ReferenceWidth = 1080;
    static constexpr int ReferenceHeight = 1920;
    // Width / height from which a window is laid out in landscape, and the widest area used.
    static constexpr float LandscapeMinAspect = 1.25f;
    static constexpr float LandscapeMaxAspect = 2.0f;

    // Called by the backend when the window (or offscreen surface) is created or resized.
    static void SetWindowSize(int width, int height);
    // Something drawn over the bottom `windowPixels` of the window (an ad banner): the area is
    // fitted so that no more than its lowest `freeReferencePixels` (the layout's empty band) lie
    // behind it, shrinking and moving up only as far as that needs. Applies from the next
    // SetWindowSize; 0 removes it.
    static void SetBottomObstruction(int windowPixels, float freeReferencePixels);
    static int WindowWidth();
    static int WindowHeight();

    // The game area in the window: x, y of its top-left corner, its size, in window pixels.
    static int Width();
    static int Height();
    static int OffsetX();
    static int OffsetY();
    // Screen pixels per reference pixel (of the reference height).
    static float Scale();
    // True when the area is wider than the portrait reference (a landscape window).
    static bool IsLandscape();

    static Vector2 WindowToScreen(Vector2 window);
    static Vector2 ScreenToWindow(Vector2 screen);
    // True when the window point lies on the game area (not on a bar).
    static bool ContainsWindowPoint(Vector2 window);
};

}  // namespace Engine
