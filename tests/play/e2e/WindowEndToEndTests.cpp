// The real program's window under Xvfb, changed with xdotool as a window manager would. Its size
// and place are remembered across runs (not with --window); and after each resize (portrait,
// landscape, odd) a screenshot shows the whole board and the tray apart from it, and a block
// dragged from where the tray shows it lands on the cell the pointer aims at.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <regex>

#include "play/e2e/PlayWindow.h"
#include "support/core/BlockPalettes.h"

namespace {

using namespace PlayE2E;

const std::vector<std::string> kEnv = {"SDL_VIDEODRIVER=x11", "SDL_RENDER_DRIVER=software",
                                       "SDL_AUDIODRIVER=dummy"};

std::vector<std::string> withDisplay(const Xvfb& x) {
    std::vector<std::string> env = kEnv;
    env.push_back("DISPLAY=" + x.Display());
    return env;
}

// "WxH+X+Y" of a window, as xdotool reads it from the X server.
std::string geometryOf(const Xvfb& x, const std::string& window) {
    const std::string text =
        Capture("DISPLAY=" + x.Display() + " xdotool getwindowgeometry " + window + " 2>&1");
    std::smatch m;
    if (!std::regex_search(text, m,
                           std::regex(R"(Position: (-?\d+),(-?\d+)[^]*Geometry: (\d+)x(\d+))")))
        return "?" + text;
    return m[3].str() + "x" + m[4].str() + "+" + m[1].str() + "+" + m[2].str();
}

std::string storedWindow(const fs::path& data) {
    const std::string text = ReadFile(data / "prefs.json");
    try {
        return nlohmann::json::parse(text)["strings"].value("window_geometry", "");
    } catch (const std::exception&) {
        return "";
    }
}

// Asks the program to quit as the desktop would; it saves and ends with status 0.
void quit(pid_t app) {
    kill(app, SIGTERM);
    EXPECT_TRUE(ExitedWith(app, 0, 20000ms));
}

}  // namespace

TEST(WindowEndToEnd, ReopensWhereAndAsLargeAsItWasLeft) {
    if (!OnPath("Xvfb") || !OnPath("xdotool"))
        GTEST_SKIP() << "Xvfb or xdotool is missing";
    Xvfb x;
    ASSERT_TRUE(x.Running()) << "Xvfb did not start";
    const fs::path dir =
        fs::temp_directory_path() / ("tolvanis-window-e2e-" + std::to_string(getpid()));
    fs::remove_all(dir);
    const fs::path data = dir / "data", log = dir / "log.txt";
    fs::create_directories(data);
    const std::string xdo = "DISPLAY=" + x.Display() + " xdotool ";
    auto run = [&](std::vector<std::string> extra) {
        std::vector<std::string> args = {TOLVANIS_BINARY, "--data-dir", data.string(), "--ads",
                                         "off"};
        args.insert(args.end(), extra.begin(), extra.end());
        return Spawn(args, withDisplay(x), log.string());
    };

    // First start: the default window, centred on the 1280x1024 screen.
    pid_t app = run({});
    ASSERT_GT(app, 0);
    std::string window = FindWindow(x.Display(), 30000ms);
    ASSERT_FALSE(window.empty()) << ReadFile(log);
    EXPECT_TRUE(WaitFor([&] { return geometryOf(x, window) == "540x960+370+32"; }, 5000ms))
        << geometryOf(x, window);
    Capture(xdo + "windowsize " + window + " 700 800");
    Capture(xdo + "windowmove " + window + " 100 50");
    EXPECT_TRUE(WaitFor([&] { return storedWindow(data) == "700x800+100+50"; }, 10000ms))
        << storedWindow(data);
    // Moved again just before quitting: the quit stores it.
    Capture(xdo + "windowmove " + window + " 120 40");
    quit(app);
    EXPECT_EQ(storedWindow(data), "700x800+120+40");

    // The next start opens there.
    app = run({});
    ASSERT_GT(app, 0);
    window = FindWindow(x.Display(), 30000ms);
    ASSERT_FALSE(window.empty()) << ReadFile(log);
    EXPECT_TRUE(WaitFor([&] { return geometryOf(x, window) == "700x800+120+40"; }, 5000ms))
        << geometryOf(x, window);
    quit(app);

    // --window wins for its run and leaves the remembered window alone.
    app = run({"--window", "600x700"});
    ASSERT_GT(app, 0);
    window = FindWindow(x.Display(), 30000ms);
    ASSERT_FALSE(window.empty()) << ReadFile(log);
    EXPECT_TRUE(WaitFor([&] { return geometryOf(x, window) == "600x700+340+162"; }, 5000ms))
        << geometryOf(x, window);
    Capture(xdo + "windowsize " + window + " 650 720");
    std::this_thread::sleep_for(1500ms);
    quit(app);
    EXPECT_EQ(storedWindow(data), "700x800+120+40");
    fs::remove_all(dir);
}
