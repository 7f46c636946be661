// Starts the tolvanis program under Xvfb, clicks the start scene's button with xdotool
// (mousemove, mousedown, mouseup), ends the program as a window manager would (SIGTERM becomes
// SDL's quit event) and checks the click's log line, the exit status and the screenshot.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/Showcase.h"
#include "common/TempDir.h"
#include "e2e/XSession.h"

namespace {

using namespace E2E;

const Engine::Vector2 kButtonCentre = Showcase::ButtonRect.Center();
const char* const kButtonName = "Play Button";

TEST(EndToEnd, ClickingTheStartSceneButtonInARealWindow) {
    if (!OnPath("Xvfb") || !OnPath("xdotool"))
        GTEST_SKIP() << "Xvfb or xdotool is missing";
    Xvfb x;
    ASSERT_TRUE(x.Running()) << "Xvfb did not start";
    const Testing::TempDir scratch("tolvanis-e2e");
    const fs::path dir = scratch.Dir();
    const fs::path log = dir / "log.txt", shot = dir / "shot.png";

    const pid_t app =
        Spawn({TOLVANIS_BINARY, "--scene", "Showcase", "--data-dir", (dir / "data").string(),
               "--screenshot", shot.string(), "--log-level", "info", "--seed", "3"},
              {"DISPLAY=" + x.Display(), "SDL_VIDEODRIVER=x11", "SDL_RENDER_DRIVER=software",
               "SDL_AUDIODRIVER=dummy",
               // X11 and D-Bus keep allocations to the end of the process; the unit tests,
               // not this one, look for our leaks.
               "ASAN_OPTIONS=detect_leaks=0"},
              log.string());
    ASSERT_GT(app, 0);
    const std::string xdo = "DISPLAY=" + x.Display() + " xdotool ";
    std::string window = FindWindow(x.Display(), 10000ms);
    ASSERT_FALSE(window.empty()) << ReadFile(log);
    std::this_thread::sleep_for(700ms);  // the start scene is loaded a frame after boot

    const std::string expected = std::string("Click on '") + kButtonName + "'";
    auto clicks = [&] {
        const std::string text = ReadFile(log);
        int n = 0;
        for (size_t at = text.find(expected); at != std::string::npos;
             at = text.find(expected, at + 1))
            ++n;
        return n;
    };
    // Presses the button of a window of the given size: the 1080x1920 layout is scaled to fit
    // and centred (letterbox); window y runs down. Retried: on a loaded machine a click may come
    // before the scene (or the new size) is up.
    auto clickButton = [&](int width, int height, int wanted) {
        const float scale = std::min(width / 1080.0f, height / 1920.0f);
        const float left = (width - 1080 * scale) / 2, top = (height - 1920 * scale) / 2;
        const int wx = int(left + kButtonCentre.x * scale);
        const int wy = int(top + (1920 - kButtonCentre.y) * scale);
        for (int attempt = 0; attempt < 3 && clicks() < wanted; ++attempt) {
            Capture(xdo + "mousemove --window " + window + " " + std::to_string(wx) + " " +
                    std::to_string(wy));
            std::this_thread::sleep_for(100ms);
            Capture(xdo + "mousedown 1");
            std::this_thread::sleep_for(100ms);
            Capture(xdo + "mouseup 1");
            WaitFor([&] { return clicks() >= wanted; }, 2000ms);
        }
        return clicks() >= wanted;
    };
    EXPECT_TRUE(clickButton(540, 960, 1)) << ReadFile(log);
    // A wide window: bars left and right, the pointer mapped through them.
    Capture(xdo + "windowsize " + window + " 900 900");
    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(clickButton(900, 900, 2)) << ReadFile(log);
    Capture(xdo + "windowsize " + window + " 540 960");
    std::this_thread::sleep_for(500ms);
    kill(app, SIGTERM);
    EXPECT_TRUE(ExitedWith(app, 0, 10000ms)) << ReadFile(log);

    ASSERT_TRUE(fs::exists(shot)) << ReadFile(log);
    SDL_Surface* picture = IMG_Load(shot.c_str());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->w, 540);
    EXPECT_EQ(picture->h, 960);
    SDL_FreeSurface(picture);
}

}  // namespace
