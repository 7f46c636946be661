// A full-screen picture shown in a window of another shape is cut to the window's shape around
// its centre, never stretched.
#include <gtest/gtest.h>

#include "screens/popups/ScreenPicture.h"

TEST(ScreenPicture, CutsTheCentredPartOfTheWindowsShape) {
    const struct {
        int Width, Height;  // the window
        int X, Y, W, H;     // the part of a 1080x1920 picture it shows
    } cases[] = {
        {540, 960, 0, 0, 1080, 1920},    // the picture's own shape: all of it
        {1280, 720, 0, 656, 1080, 607},  // landscape: full width, a band across the middle
        {800, 800, 0, 420, 1080, 1080},  // square
        {400, 1000, 156, 0, 768, 1920},  // narrower than the picture: full height
        {1, 8192, 539, 0, 1, 1920},      // never less than a pixel
    };
    Engine::Sprite full;
    full.Width = 1080;
    full.Height = 1920;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Width) + "x" + std::to_string(c.Height));
        const Engine::Sprite part = UiBuild::CoverRegion(full, c.Width, c.Height);
        EXPECT_EQ(part.X, c.X);
        EXPECT_EQ(part.Y, c.Y);
        EXPECT_EQ(part.Width, c.W);
        EXPECT_EQ(part.Height, c.H);
    }
    // A region already cut from a larger picture stays inside it.
    full.X = 100;
    full.Y = 50;
    const Engine::Sprite part = UiBuild::CoverRegion(full, 1920, 1080);
    EXPECT_EQ(part.X, 100);
    EXPECT_EQ(part.Y, 50 + (1920 - 607) / 2);
}
