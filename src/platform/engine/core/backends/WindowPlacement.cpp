/*
 * Turns a window's size and position into text and back, and picks the rectangle a window opens
 * at. OpeningRect ties the checks together: it passes the remembered rectangle to
 * WindowRectProblem, returns it unchanged when the answer is empty, and otherwise logs the reason
 * and centres the configured size on the first display. Nothing is kept between calls, so the
 * result depends on the display list the caller hands in.
 */
#include "platform/engine/core/backends/WindowPlacement.h"

#include <algorithm>
#include <charconv>

#include "platform/core/Log.h"
#include "platform/engine/core/backends/Backend.h"

namespace Engine {

namespace {

// One number at the front of `text`, a sign allowed; moves `text` past it.
bool takeNumber(std::string_view& text, int& out, bool signedValue) {
    // from_chars would read a minus sign into an int, so a negative size has to be refused before
    // the call.
    if (text.empty() || (!signedValue && text.front() == '-'))
        return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    if (ec != std::errc())
        return false;
    text.remove_prefix(size_t(end - text.data()));
    return true;
}

bool takeChar(std::string_view& text, char c) {
    if (text.empty() || text.front() != c)
        return false;
    text.remove_prefix(1);
    return true;
}

int overlap(int start1, int length1, int start2, int length2) {
    // Summed as long long, because a start near the int limit plus a length would overflow an int.
    const long long lo = std::max<long long>(start1, start2);
    const long long hi = std::min<long long>(static_cast<long long>(start1) + length1,
                                             static_cast<long long>(start2) + length2);
    return hi > lo ? int(hi - lo) : 0;
}

}  // namespace

std::string FormatWindowRect(const WindowRect& rect) {
    return std::to_string(rect.Width) + "x" + std::to_string(rect.Height) + "+" +
           std::to_string(rect.X) + "+" + std::to_string(rect.Y);
}

std::optional<WindowRect> ParseWindowRect(std::string_view text) {
    WindowRect rect;
    // The && chain eats the text from the left and stops at the first mismatch. For
    // "540x960+-300+40" the plus is taken as a separator, then -300 as X; trailing characters fail
    // the final empty() test.
    if (takeNumber(text, rect.Width, false) && takeChar(text, 'x') &&
        takeNumber(text, rect.Height, false) && takeChar(text, '+') &&
        takeNumber(text, rect.X, true) && takeChar(text, '+') && takeNumber(text, rect.Y, true) &&
        text.empty())
        return rect;
    return std::nullopt;
}

std::string WindowRectProblem(const WindowRect& rect, const std::vector<WindowRect>& displays) {
    if (rect.Width < MinRememberedWindowSide || rect.Height < MinRememberedWindowSide)
        return "smaller than " + std::to_string(MinRememberedWindowSide) + "x" +
               std::to_string(MinRememberedWindowSide);
    if (displays.empty())
        return {};
    // Tracked apart because the two answers may come from different displays: a window may fit a
    // large one while lying on a small one.
    bool fitsOne = false, showsOnOne = false;
    for (const WindowRect& d : displays) {
        fitsOne = fitsOne || (rect.Width <= d.Width && rect.Height <= d.Height);
        // With X = -300 and width 540 on a display spanning 0 to 1920, the overlap is 240 and
        // passes; with X = -450 it is 90, under 100, and fails.
        showsOnOne = showsOnOne || (overlap(rect.X, rect.Width, d.X, d.Width) >=
                                        std::min(rect.Width, VisibleWindowPart) &&
                                    overlap(rect.Y, rect.Height, d.Y, d.Height) >=
                                        std::min(rect.Height, VisibleWindowPart));
    }
    if (!fitsOne)
        return "larger than every display";
    if (!showsOnOne)
        return "off every display";
    return {};
}

WindowRect CentredOn(const WindowRect& display, int width, int height) {
    // A 540x960 window on a 1920x1080 display at the origin lands at 690, 60. A window larger than
    // the display gets a negative offset and sticks out equally on both sides.
    return {display.X + (display.Width - width) / 2, display.Y + (display.Height - height) / 2,
            width, height};
}

WindowRect OpeningRect(const BackendConfig& config, const std::vector<WindowRect>& displays) {
    const WindowRect first =
        displays.empty() ? WindowRect{0, 0, config.WindowWidth, config.WindowHeight} : displays[0];
    if (config.Remembered) {
        const std::string problem = WindowRectProblem(*config.Remembered, displays);
        if (problem.empty())
            return *config.Remembered;
        Log::Warning("The remembered window " + FormatWindowRect(*config.Remembered) + " is " +
                     problem + ": opening at " + std::to_string(config.WindowWidth) + "x" +
                     std::to_string(config.WindowHeight) + ", centred");
    }
    return CentredOn(first, config.WindowWidth, config.WindowHeight);
}

}  // namespace Engine
