/*
 * Fits the game area into the window and converts points between the two coordinate systems.
 * SetWindowSize computes the whole layout into one static Area, which the getters and conversions
 * then read. SetBottomObstruction only stores its values, so the layout changes at the next
 * SetWindowSize.
 */
#include "platform/engine/render/Screen.h"

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {

struct Area {
    // Until the first SetWindowSize the area fills a window of half the reference size, so Scale()
    // is 0.5.
    int WindowWidth = Screen::ReferenceWidth / 2;
    int WindowHeight = Screen::ReferenceHeight / 2;
    int X = 0, Y = 0;
    int Width = Screen::ReferenceWidth / 2;
    int Height = Screen::ReferenceHeight / 2;
    int Obstruction = 0;
    float FreeBand = 0;
    bool Landscape = false;
};

// The area's size for a window: the reference aspect letterboxed, or a wide window's full height.
void fitArea(Area& a) {
    const double aspect = double(a.WindowWidth) / a.WindowHeight;
    a.Landscape = aspect >= Screen::LandscapeMinAspect;
    if (a.Landscape) {
        a.Height = a.WindowHeight;
        // Too wide a window gets side bars: 2400x1000 has aspect 2.4, so the area is 2000x1000.
        a.Width = std::min(a.WindowWidth,
                           int(std::lround(a.WindowHeight * double(Screen::LandscapeMaxAspect))));
        return;
    }
    // The tighter axis decides. A 900x1920 window gives min(0.833, 1), so the area is 900x1600
    // with 160-pixel bars above and below.
    const double scale = std::min(double(a.WindowWidth) / Screen::ReferenceWidth,
                                  double(a.WindowHeight) / Screen::ReferenceHeight);
    a.Width = std::max(1, int(std::lround(Screen::ReferenceWidth * scale)));
    a.Height = std::max(1, int(std::lround(Screen::ReferenceHeight * scale)));
}

Area& area() {
    static Area a;
    return a;
}

}  // namespace

void Screen::SetWindowSize(int width, int height) {
    Area& a = area();
    a.WindowWidth = width > 0 ? width : 1;
    a.WindowHeight = height > 0 ? height : 1;
    // Starts again from the window size each time, so an earlier shrink for an obstruction does
    // not accumulate.
    fitArea(a);
    a.Width = std::min(a.Width, a.WindowWidth);
    a.Height = std::min(a.Height, a.WindowHeight);
    a.X = (a.WindowWidth - a.Width) / 2;
    a.Y = (a.WindowHeight - a.Height) / 2;
    if (a.Obstruction <= 0)
        return;
    // Distance from the window's bottom to the top of the area's free band.
    auto clearance = [&](double s, int bottom) { return bottom + a.FreeBand * s; };
    double s = double(a.Height) / ReferenceHeight;
    int bottom = a.WindowHeight - a.Y - a.Height;
    // The bar below the area may already clear the obstruction, and then the centred layout stays.
    if (clearance(s, bottom) >= a.Obstruction)
        return;
    // Largest scale at which everything above the free band fits over the obstruction. For a
    // 1080x1920 window, obstruction 150 and band 100, s is 1770 / 1820 = 0.9725, giving an area of
    // 1050x1867.
    s = std::min(s, double(a.WindowHeight - a.Obstruction) / (ReferenceHeight - a.FreeBand));
    const double aspect = double(a.Width) / a.Height;
    a.Width = std::max(
        1, int(std::floor(a.Landscape ? ReferenceHeight * s * aspect : ReferenceWidth * s)));
    a.Height = std::max(1, int(std::floor(ReferenceHeight * s)));
    // Stays centred unless the obstruction needs more room. In the same example the centred gap is
    // 26, but ceil(150 - 97.25) = 53 wins, so Y becomes 0.
    bottom =
        std::max((a.WindowHeight - a.Height) / 2, int(std::ceil(a.Obstruction - a.FreeBand * s)));
    a.X = (a.WindowWidth - a.Width) / 2;
    a.Y = std::max(0, a.WindowHeight - bottom - a.Height);
}

void Screen::SetBottomObstruction(int windowPixels, float freeReferencePixels) {
    area().Obstruction = std::max(0, windowPixels);
    // Capping the band at half the reference height keeps the divisor in SetWindowSize at 960 or
    // more.
    area().FreeBand = std::clamp(freeReferencePixels, 0.0f, float(ReferenceHeight) / 2);
}

int Screen::WindowWidth() {
    return area().WindowWidth;
}
int Screen::WindowHeight() {
    return area().WindowHeight;
}
int Screen::Width() {
    return area().Width;
}
int Screen::Height() {
    return area().Height;
}
int Screen::OffsetX() {
    return area().X;
}
int Screen::OffsetY() {
    return area().Y;
}
bool Screen::IsLandscape() {
    return area().Landscape;
}
float Screen::Scale() {
    return float(area().Height) / float(ReferenceHeight);
}

Vector2 Screen::WindowToScreen(Vector2 window) {
    const Area& a = area();
    // y flips about the area's bottom edge: with Y 160 and Height 1600, window y 1760 maps to 0
    // and 160 maps to 1600.
    return {window.x - float(a.X), float(a.Y + a.Height) - window.y};
}

Vector2 Screen::ScreenToWindow(Vector2 screen) {
    const Area& a = area();
    return {screen.x + float(a.X), float(a.Y + a.Height) - screen.y};
}

bool Screen::ContainsWindowPoint(Vector2 window) {
    const Area& a = area();
    // The right and bottom edges are exclusive, so the first pixel of a bar there is not counted
    // as inside.
    return window.x >= float(a.X) && window.y >= float(a.Y) && window.x < float(a.X + a.Width) &&
           window.y < float(a.Y + a.Height);
}

}  // namespace Engine
