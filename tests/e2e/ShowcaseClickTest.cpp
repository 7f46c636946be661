// Starts the tolvanis program under Xvfb, clicks the start scene's button with xdotool
// (mousemove, mousedown, mouseup), ends the program as a window manager would (SIGTERM becomes
// SDL's quit event) and checks the click's log line, the exit status and the screenshot.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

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

#ifdef TOLVANIS_HAS_SHOWCASE
#include "app/Showcase.h"
#else
#include "app/FallbackShowcase.h"
#endif

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

#ifdef TOLVANIS_HAS_SHOWCASE
const Engine::Vector2 kButtonCentre = Showcase::ButtonRect.Center();
const char* const kButtonName = "Play Button";
#else
const Engine::Vector2 kButtonCentre = App::FallbackButtonCentre;
const char* const kButtonName = "Button";
#endif

bool onPath(const std::string& tool) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (!dir.empty() && access((fs::path(dir) / tool).c_str(), X_OK) == 0)
            return true;
    return false;
}

// Starts a program with extra environment entries; its output goes to `logFile` (or nowhere).
pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv,
            const std::string& logFile = "/dev/null") {
    std::vector<std::string> envStrings(extraEnv);
    for (char** e = environ; *e; ++e)
        envStrings.emplace_back(*e);
    std::vector<char*> argv, envp;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const auto& e : envStrings)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                     0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Runs a command to its end and returns its standard output.
std::string capture(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
            out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

template <class Pred>
bool waitFor(Pred pred, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (pred())
            return true;
        std::this_thread::sleep_for(50ms);
    }
    return pred();
}

bool exitedWith(pid_t pid, int expected, std::chrono::milliseconds limit) {
    int status = 0;
    const bool ended = waitFor([&] { return waitpid(pid, &status, WNOHANG) == pid; }, limit);
    return ended && WIFEXITED(status) && WEXITSTATUS(status) == expected;
}

class Xvfb {
public:
    Xvfb() {
        for (int n = 91; n < 140 && _pid < 0; ++n) {
            if (fs::exists("/tmp/.X11-unix/X" + std::to_string(n)) ||
                fs::exists("/tmp/.X" + std::to_string(n) + "-lock"))
                continue;
            // Appended, not ":" + ...: g++ 12 at -O3 reports a false -Wrestrict on the latter.
            _display = std::string(":").append(std::to_string(n));
            _pid =
                spawn({"Xvfb", _display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"}, {});
            const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
            if (_pid > 0 && !waitFor([&] { return fs::exists(socket); }, 5000ms))
                stop();
        }
    }
    ~Xvfb() { stop(); }
    bool Running() const { return _pid > 0; }
    const std::string& Display() const { return _display; }

private:
    void stop() {
        if (_pid <= 0)
            return;
        kill(_pid, SIGTERM);
        waitpid(_pid, nullptr, 0);
        _pid = -1;
    }
    pid_t _pid = -1;
    std::string _display;
};

TEST(EndToEnd, ClickingTheStartSceneButtonInARealWindow) {
    if (!onPath("Xvfb") || !onPath("xdotool"))
        GTEST_SKIP() << "Xvfb or xdotool is missing";
    Xvfb x;
    ASSERT_TRUE(x.Running()) << "Xvfb did not start";
    const fs::path dir = fs::temp_directory_path() / ("tolvanis-e2e-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path log = dir / "log.txt", shot = dir / "shot.png";

    const pid_t app =
        spawn({TOLVANIS_BINARY, "--scene", "Showcase", "--data-dir", (dir / "data").string(),
               "--screenshot", shot.string(), "--log-level", "info", "--seed", "3"},
              {"DISPLAY=" + x.Display(), "SDL_VIDEODRIVER=x11", "SDL_RENDER_DRIVER=software",
               "SDL_AUDIODRIVER=dummy",
               // X11 and D-Bus keep allocations to the end of the process; the unit tests,
               // not this one, look for our leaks.
               "ASAN_OPTIONS=detect_leaks=0"},
              log.string());
    ASSERT_GT(app, 0);
    const std::string xdo = "DISPLAY=" + x.Display() + " xdotool ";
    std::string window;
    waitFor(
        [&] {
            window = capture(xdo + "search --onlyvisible --name '^Tolvanis$' 2>/dev/null");
            return !window.empty();
        },
        10000ms);
    window = window.substr(0, window.find('\n'));
    ASSERT_FALSE(window.empty()) << readFile(log);
    std::this_thread::sleep_for(700ms);  // the start scene is loaded a frame after boot

    const std::string expected = std::string("Click on '") + kButtonName + "'";
    auto clicks = [&] {
        const std::string text = readFile(log);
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
            capture(xdo + "mousemove --window " + window + " " + std::to_string(wx) + " " +
                    std::to_string(wy));
            std::this_thread::sleep_for(100ms);
            capture(xdo + "mousedown 1");
            std::this_thread::sleep_for(100ms);
            capture(xdo + "mouseup 1");
            waitFor([&] { return clicks() >= wanted; }, 2000ms);
        }
        return clicks() >= wanted;
    };
    EXPECT_TRUE(clickButton(540, 960, 1)) << readFile(log);
    // A wide window: bars left and right, the pointer mapped through them.
    capture(xdo + "windowsize " + window + " 900 900");
    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(clickButton(900, 900, 2)) << readFile(log);
    capture(xdo + "windowsize " + window + " 540 960");
    std::this_thread::sleep_for(500ms);
    kill(app, SIGTERM);
    EXPECT_TRUE(exitedWith(app, 0, 10000ms)) << readFile(log);

    ASSERT_TRUE(fs::exists(shot)) << readFile(log);
    SDL_Surface* picture = IMG_Load(shot.c_str());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->w, 540);
    EXPECT_EQ(picture->h, 960);
    SDL_FreeSurface(picture);
    std::error_code ignored;
    fs::remove_all(dir, ignored);
}

}  // namespace
