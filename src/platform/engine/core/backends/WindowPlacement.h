#pragma once
// Where a desktop window sits and how large it is, in window points of the desktop (the origin at
// the top left of the first display), and the checks a remembered window must pass before it is
// opened again: big enough to play in, and still on one of the displays the desktop has now.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

struct WindowRect {
    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;
    bool operator==(const WindowRect&) const = default;
};

// A remembered window narrower or lower than this is not reopened at that size.
inline constexpr int MinRememberedWindowSide = 240;
// How much of a remembered window must lie on one display for it to count as on screen: a piece
// large enough to grab and drag back.
inline constexpr int VisibleWindowPart = 100;

// "540x960+120+40": width x height + left + top; the left and top may be negative ("+-300").
std::string FormatWindowRect(const WindowRect& rect);
// Strict: the whole text, four whole numbers; anything else gives nothing.
std::optional<WindowRect> ParseWindowRect(std::string_view text);

// Why the remembered window cannot be reopened on these displays (display bounds in the same
// points), or empty text when it can. With no display known only its size is checked.
std::string WindowRectProblem(const WindowRect& rect, const std::vector<WindowRect>& displays);

// `size` centred on the display.
WindowRect CentredOn(const WindowRect& display, int width, int height);

}  // namespace Engine
