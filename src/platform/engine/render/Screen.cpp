#include "platform/engine/render/Screen.h"

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {

struct Area {
    int WindowWidth = Screen::ReferenceWidth / 2;
    int WindowHeight = Screen::ReferenceHeight / 2;
    int X = 0, Y = 0;
    int Width = Screen::ReferenceWidth / 2;
    int Height = Screen::ReferenceHeight / 2;
};

Area& area() {
    static Area a;
    return a;
}

}  // namespace

void Screen::SetWindowSize(int width, int height) {
    Area& a = area();
    a.WindowWidth = width > 0 ? width : 1;
    a.WindowHeight = height > 0 ? height : 1;
    // The largest area of the reference aspect that fits, centred.
    const double scale =
        std::min(double(a.WindowWidth) / ReferenceWidth, double(a.WindowHeight) / ReferenceHeight);
    a.Width = std::max(1, int(std::lround(ReferenceWidth * scale)));
    a.Height = std::max(1, int(std::lround(ReferenceHeight * scale)));
    a.Width = std::min(a.Width, a.WindowWidth);
    a.Height = std::min(a.Height, a.WindowHeight);
    a.X = (a.WindowWidth - a.Width) / 2;
    a.Y = (a.WindowHeight - a.Height) / 2;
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
float Screen::Scale() {
    return float(area().Height) / float(ReferenceHeight);
}

Vector2 Screen::WindowToScreen(Vector2 window) {
    const Area& a = area();
    return {window.x - float(a.X), float(a.Y + a.Height) - window.y};
}

Vector2 Screen::ScreenToWindow(Vector2 screen) {
    const Area& a = area();
    return {screen.x + float(a.X), float(a.Y + a.Height) - screen.y};
}

bool Screen::ContainsWindowPoint(Vector2 window) {
    const Area& a = area();
    return window.x >= float(a.X) && window.y >= float(a.Y) && window.x < float(a.X + a.Width) &&
           window.y < float(a.Y + a.Height);
}

}  // namespace Engine
