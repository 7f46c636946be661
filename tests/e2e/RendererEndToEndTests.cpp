// The real program under Xvfb with SDL's OpenGL renderer (what a desktop with a GPU gets; here
// Mesa's software GL) and with the software renderer: the same seed and data folder must give
// the same play screen, so whatever the window's renderer is set up with, it draws the game.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "common/TempDir.h"
#include "e2e/XSession.h"
#include "persistence/EncryptionUtil.h"
#include "persistence/ProfileData.h"
#include "support/core/Constants.h"

namespace {

using namespace E2E;

// A player past the tutorial: the start opens a new game, the same one for the same seed.
void writeProfilePastTheTutorial(const fs::path& dataDir) {
    Profile::ProfileData profile;
    profile.TutorialPlayTimes = 1;
    ZUserData::Json::Writer writer(false);
    writer.Value(profile);
    fs::create_directories(dataDir);
    std::ofstream(dataDir / std::string(Constants::FilePaths::Profile).substr(1))
        << ZUserData::EncryptionUtil::Encrypt(writer.Text());
}

struct GameRun {
    bool Exited = false;
    std::string Log;
};

std::vector<std::string> gameEnvironment(const std::string& display,
                                         const std::vector<std::string>& setup) {
    std::vector<std::string> env = {"DISPLAY=" + display, "SDL_VIDEODRIVER=x11",
                                    "SDL_AUDIODRIVER=dummy",
                                    // Mesa and X11 keep allocations to the end of the process;
                                    // the unit tests, not this one, look for our leaks.
                                    "ASAN_OPTIONS=detect_leaks=0"};
    env.insert(env.end(), setup.begin(), setup.end());
    return env;
}

std::vector<std::string> gameArguments(const fs::path& data, const fs::path& shot) {
    return {TOLVANIS_BINARY, "--data-dir",  data.string(), "--seed",       "5",          "--ads",
            "off",           "--log-level", "info",        "--screenshot", shot.string()};
}

// Runs the game to its 150th frame (the play screen is up well before) and takes its picture
// ("shot-NAME.png"). `setup` holds the environment that picks the renderer.
GameRun runGame(const std::string& display, const std::string& name,
                const std::vector<std::string>& setup, const fs::path& dir) {
    const fs::path data = dir / ("data-" + name), log = dir / ("log-" + name + ".txt");
    writeProfilePastTheTutorial(data);
    std::vector<std::string> args = gameArguments(data, dir / ("shot-" + name + ".png"));
    args.insert(args.end(), {"--frames", "150"});
    const pid_t app = Spawn(args, gameEnvironment(display, setup), log.string());
    GameRun run;
    run.Exited = app > 0 && ExitedWith(app, 0, 60000ms);
    run.Log = ReadFile(log);
    return run;
}

// Plays the game as a player would: opens the pause menu (Escape), moves to its sound switch
// and presses it (Tab three times, Enter), so the switch's label changes while it is on screen.
// The window as shown then is grabbed from the X server ("live-NAME.png"): the frame the game
// presented, not one drawn again for a screenshot. Ended with SIGTERM, the game then writes its
// own picture of the last frame ("shot-NAME.png").
bool pressSoundSwitch(const std::string& display, const std::string& window,
                      const fs::path& analytics, const fs::path& log, const fs::path& grab) {
    const auto logged = [](const fs::path& file, const std::string& text) {
        return [file, text] { return ReadFile(file).find(text) != std::string::npos; };
    };
    const std::string key = "DISPLAY=" + display + " xdotool key --window " + window + " ";
    // Each step waits for the game to have taken the one before, then for its animation to end.
    if (!WaitFor(logged(analytics, R"("name":"Gameplay")"), 30000ms))
        return false;
    std::this_thread::sleep_for(2s);
    if (std::system((key + "Escape").c_str()) != 0 ||
        !WaitFor(logged(analytics, "btn_actionphase_pause"), 10000ms))
        return false;
    std::this_thread::sleep_for(1500ms);
    if (std::system((key + "Tab Tab Tab Return").c_str()) != 0 ||
        !WaitFor(logged(log, "Click on 'BtnSound'"), 10000ms))
        return false;
    std::this_thread::sleep_for(1s);
    const std::string import =
        "DISPLAY=" + display + " import -window " + window + " png:" + grab.string();
    return std::system(import.c_str()) == 0;
}

GameRun playSoundSwitch(const std::string& display, const std::string& name,
                        const std::vector<std::string>& setup, const fs::path& dir) {
    const fs::path data = dir / ("data-" + name), log = dir / ("log-" + name + ".txt");
    const fs::path analytics = dir / ("analytics-" + name + ".jsonl");
    writeProfilePastTheTutorial(data);
    std::vector<std::string> args = gameArguments(data, dir / ("shot-" + name + ".png"));
    args.insert(args.end(), {"--analytics-log", analytics.string()});
    const pid_t app = Spawn(args, gameEnvironment(display, setup), log.string());
    const std::string window = app > 0 ? FindWindow(display, 30000ms) : "";
    const bool pressed = !window.empty() && pressSoundSwitch(display, window, analytics, log,
                                                             dir / ("live-" + name + ".png"));
    if (app > 0)
        kill(app, SIGTERM);
    GameRun run;
    run.Exited = app > 0 && ExitedWith(app, 0, 60000ms) && pressed;
    run.Log = ReadFile(log);
    return run;
}

struct Difference {
    double Mean = 0;       // per channel, 0..255
    double FarShare = 0;   // pixels with a channel more than 24 apart
    int DistinctRows = 0;  // rows unlike the first one: the picture is not one flat colour
};

Difference compare(SDL_Surface* a, SDL_Surface* b) {
    Difference d;
    uint64_t sum = 0, far = 0;
    const auto pixel = [](SDL_Surface* s, int x, int y) {
        const auto* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
        return row + x * 4;
    };
    for (int y = 0; y < a->h; ++y) {
        bool rowDiffers = false;
        for (int x = 0; x < a->w; ++x) {
            const uint8_t *p = pixel(a, x, y), *q = pixel(b, x, y);
            int worst = 0;
            for (int c = 0; c < 3; ++c) {
                const int delta = std::abs(int(p[c]) - int(q[c]));
                sum += uint64_t(delta);
                worst = std::max(worst, delta);
            }
            far += worst > 24 ? 1 : 0;
            rowDiffers = rowDiffers || std::memcmp(p, pixel(a, x, 0), 3) != 0;
        }
        d.DistinctRows += rowDiffers ? 1 : 0;
    }
    const double pixels = double(a->w) * a->h;
    d.Mean = double(sum) / (pixels * 3);
    d.FarShare = double(far) / pixels;
    return d;
}

// The OpenGL and the software picture of one moment must agree; either missing fails.
void expectSamePicture(const fs::path& glFile, const fs::path& softwareFile) {
    SDL_Surface* glShot = IMG_Load(glFile.c_str());
    SDL_Surface* softwareShot = IMG_Load(softwareFile.c_str());
    ASSERT_TRUE(glShot && softwareShot) << glFile << ": " << IMG_GetError();
    SDL_Surface* a = SDL_ConvertSurfaceFormat(glShot, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_Surface* b = SDL_ConvertSurfaceFormat(softwareShot, SDL_PIXELFORMAT_RGBA32, 0);
    ASSERT_TRUE(a && b);
    ASSERT_EQ(a->w, b->w);
    ASSERT_EQ(a->h, b->h);
    const Difference d = compare(a, b);
    // Filtering and blending round differently in GL; a missing or misplaced picture does not.
    EXPECT_LT(d.Mean, 1.5) << glFile;
    EXPECT_LT(d.FarShare, 0.002) << glFile;
    EXPECT_GT(d.DistinctRows, a->h / 2) << glFile;
    for (SDL_Surface* s : {glShot, softwareShot, a, b})
        SDL_FreeSurface(s);
}

// Both renderers play the same start: the pause menu opened over the play screen and its sound
// switch pressed, so a label is remade while it is shown (the picture of a new text is uploaded
// between the copies of the frame that first shows it).
TEST(RendererEndToEnd, TheOpenGlRendererDrawsThePlayScreenAsTheSoftwareOneDoes) {
    if (!OnPath("Xvfb") || !OnPath("xdotool") || !OnPath("import"))
        GTEST_SKIP() << "Xvfb, xdotool or ImageMagick's import is missing";
    Xvfb x;
    ASSERT_TRUE(x.Running()) << "Xvfb did not start";
    const Testing::TempDir scratch("tolvanis-renderer-e2e");
    const fs::path dir = scratch.Dir();

    const GameRun gl = playSoundSwitch(x.Display(), "opengl", {"SDL_RENDER_DRIVER=opengl"}, dir);
    ASSERT_TRUE(gl.Exited) << gl.Log;
    if (gl.Log.find("Renderer: opengl") == std::string::npos)
        GTEST_SKIP() << "no OpenGL on this machine: " << gl.Log;
    // A 2D game has no use for the window-sized depth buffer GL would otherwise keep.
    EXPECT_NE(gl.Log.find("depth buffer: 0 bits"), std::string::npos) << gl.Log;
    EXPECT_NE(gl.Log.find("through GLX"), std::string::npos) << gl.Log;
    // The driver was loaded on a worker while SDL connected to the display.
    EXPECT_NE(gl.Log.find("OpenGL driver loaded ahead"), std::string::npos) << gl.Log;
    const GameRun software =
        playSoundSwitch(x.Display(), "software", {"SDL_RENDER_DRIVER=software"}, dir);
    ASSERT_TRUE(software.Exited) << software.Log;
    ASSERT_NE(software.Log.find("Renderer: software"), std::string::npos) << software.Log;

    // The frame shown on the window, and the one each game drew again for its screenshot.
    expectSamePicture(dir / "live-opengl.png", dir / "live-software.png");
    expectSamePicture(dir / "shot-opengl.png", dir / "shot-software.png");
}

// The window is made for GL first; where GL cannot make one, SDL's software renderer draws the
// game in a plain window.
TEST(RendererEndToEnd, WithoutAnOpenGlLibraryTheGameStartsOnTheSoftwareRenderer) {
    if (!OnPath("Xvfb"))
        GTEST_SKIP() << "Xvfb is missing";
    Xvfb x;
    ASSERT_TRUE(x.Running()) << "Xvfb did not start";
    const Testing::TempDir scratch("tolvanis-renderer-e2e");
    // No renderer asked for (the suite may run with one set): SDL's default, OpenGL, first.
    const GameRun run = runGame(
        x.Display(), "no-gl", {"SDL_RENDER_DRIVER=", "SDL_OPENGL_LIBRARY=/nonexistent/libGL.so.1"},
        scratch.Dir());
    ASSERT_TRUE(run.Exited) << run.Log;
    EXPECT_NE(run.Log.find("No OpenGL window"), std::string::npos) << run.Log;
    EXPECT_NE(run.Log.find("Renderer: software"), std::string::npos) << run.Log;
    EXPECT_TRUE(fs::exists(scratch.Dir() / "shot-no-gl.png"));
}

}  // namespace
