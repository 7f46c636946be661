// The text a remembered window is kept in, and the checks it must pass before the window is
// reopened there.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/engine/core/backends/Backend.h"
#include "platform/engine/core/backends/WindowPlacement.h"

namespace {

using Engine::WindowRect;

TEST(WindowPlacement, ReadsOnlyWholeWellFormedTexts) {
    const struct {
        const char* Text;
        std::optional<WindowRect> Expected;
    } cases[] = {
        {"540x960+690+60", WindowRect{690, 60, 540, 960}},
        {"800x600+-300+-20", WindowRect{-300, -20, 800, 600}},
        {"", std::nullopt},
        {"540x960", std::nullopt},
        {"540x960+690", std::nullopt},
        {"540x960+690+60 ", std::nullopt},
        {"-540x960+0+0", std::nullopt},
        {"540X960+0+0", std::nullopt},
        {"540x960+1e3+0", std::nullopt},
        {"99999999999x960+0+0", std::nullopt},
        {"{\"w\":540}", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Engine::ParseWindowRect(c.Text), c.Expected) << c.Text;
    const WindowRect odd{-7, 13, 401, 959};
    EXPECT_EQ(Engine::ParseWindowRect(Engine::FormatWindowRect(odd)), odd);
}

TEST(WindowPlacement, AcceptsOnlyWindowsThatCanBePlayedAndReached) {
    // Two side-by-side displays, the second smaller and lower.
    const std::vector<WindowRect> desk = {{0, 0, 1920, 1080}, {1920, 200, 1280, 1024}};
    const struct {
        WindowRect Rect;
        const char* Problem;  // empty: reopened as it is
    } cases[] = {
        {{690, 60, 540, 960}, ""},
        {{2000, 300, 600, 800}, ""},  // on the second display
        {{1800, 100, 600, 800}, ""},  // across both
        {{-440, 40, 540, 960}, ""},   // mostly off the left edge, 100 points still showing
        {{-460, 40, 540, 960}, "off every display"},
        {{1920, -60, 540, 250}, "off every display"},  // right of the first, above the second
        {{5000, 5000, 540, 960}, "off every display"},
        {{0, 0, 239, 960}, "smaller than 240x240"},
        {{0, 0, 540, 100}, "smaller than 240x240"},
        {{0, 0, 2000, 900}, "larger than every display"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Engine::WindowRectProblem(c.Rect, desk), c.Problem)
            << Engine::FormatWindowRect(c.Rect);
}

TEST(WindowPlacement, OpensARefusedWindowAtTheConfiguredSizeCentredWithOneWarning) {
    const std::vector<WindowRect> desk = {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
    Engine::BackendConfig config;
    EXPECT_EQ(Engine::OpeningRect(config, desk), (WindowRect{690, 60, 540, 960}));
    config.Remembered = WindowRect{2000, 100, 700, 800};
    EXPECT_EQ(Engine::OpeningRect(config, desk), *config.Remembered);

    Engine::LogCapture log;
    config.Remembered = WindowRect{9000, 100, 700, 800};
    EXPECT_EQ(Engine::OpeningRect(config, desk), (WindowRect{690, 60, 540, 960}));
    ASSERT_EQ(log.Count(Engine::LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains("700x800+9000+100 is off every display"));
}

}  // namespace
