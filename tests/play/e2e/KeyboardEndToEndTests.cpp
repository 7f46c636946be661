// The real program in a real X server played with xdotool key presses alone: a stored game's
// single cell is picked with 1, moved with the arrow keys into the gap of the bottom row and
// dropped with Enter; the row clears and the turn-end save shows the move. Tab, WASD and Space
// place the next block; Escape puts a picked block back. Then the pause menu, the settings and
// back, by keys; and a first start's tutorial done with keys alone.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "common/TempDir.h"
#include "play/e2e/PlayWindow.h"

namespace {

using namespace PlayE2E;

std::optional<ZUserData::GameData> waitForMoves(const fs::path& data, int moves) {
    std::optional<ZUserData::GameData> seen;
    WaitFor(
        [&] {
            seen = ReadSavedGame(data);
            return seen && seen->HasSaved && seen->Moves == moves;
        },
        6000ms);
    return seen && seen->HasSaved && seen->Moves == moves ? seen : std::nullopt;
}

// How many times the program's log says that button was clicked (a key press logs it as a tap
// does).
int clicks(const fs::path& log, const std::string& button) {
    const std::string text = ReadFile(log), line = "Click on '" + button + "'";
    int n = 0;
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
        ++n;
    return n;
}

// Analytics events of that name in the log (TUTO_STEP by default; with a step, only that one).
int tutorialSteps(const fs::path& events, const std::string& step,
                  const std::string& name = "TUTO_STEP") {
    std::ifstream file(events);
    int n = 0;
    for (std::string line; std::getline(file, line);) {
        const auto entry = nlohmann::json::parse(line, nullptr, false);
        if (entry.is_discarded() || entry.value("name", "") != name)
            continue;
        if (!step.empty() &&
            (!entry.contains("parameters") || entry["parameters"].value("STEP_INDEX", "") != step))
            continue;
        ++n;
    }
    return n;
}

}  // namespace

TEST(KeyboardEndToEnd, AMoveMadeWithKeysAloneClearsTheRow) {
    if (!OnPath("Xvfb") || !OnPath("xdotool"))
        GTEST_SKIP() << "Xvfb or xdotool is missing";
    Xvfb x;
    ASSERT_TRUE(x.Running()) << "Xvfb did not start";
    const Testing::TempDir scratch("tolvanis-keys-e2e");
    const fs::path dir = scratch.Dir();
    const fs::path data = dir / "data", log = dir / "log.txt";
    // The bottom row full but its last cell; a single cell, a 2x2 and a 3x3 in the tray.
    WriteSavedGame(data, Record({"........", "........", "........", "........", "........",
                                 "........", "........", "1111111."},
                                {{0, 2, false}, {9, 4, false}, {18, 3, false}}));
    const std::string written = ReadFile(SavedGamePath(data));
    const pid_t app = Spawn({TOLVANIS_BINARY, "--data-dir", data.string(), "--log-level", "info"},
                            {"DISPLAY=" + x.Display(), "SDL_VIDEODRIVER=x11",
                             "SDL_RENDER_DRIVER=software", "SDL_AUDIODRIVER=dummy"},
                            log.string());
    ASSERT_GT(app, 0);
    const std::string window = FindWindow(x.Display(), 30000ms);
    ASSERT_FALSE(window.empty()) << ReadFile(log);
    // The restore clears the stored game and writes it back once drawn: the file changes.
    ASSERT_TRUE(WaitFor([&] { return ReadFile(SavedGamePath(data)) != written; }, 45000ms))
        << ReadFile(log);
    std::this_thread::sleep_for(800ms);
    const Pointer keys(x.Display(), window);
    Capture("DISPLAY=" + x.Display() + " xdotool windowfocus --sync " + window + " 2>/dev/null");

    // 1 picks the single cell, held over the first cell it fits (the top-left one); the arrows
    // take it to the bottom row's gap.
    keys.Key("1");
    keys.Key("Escape");  // put back
    keys.Key("1");
    for (int i = 0; i < 7; ++i)
        keys.Key("Right");
    for (int i = 0; i < 7; ++i)
        keys.Key("Down");
    keys.Key("Return");
    const auto first = waitForMoves(data, 1);
    ASSERT_TRUE(first) << ReadFile(log);
    EXPECT_EQ(first->Score, 1 + 10);
    for (int c = 0; c < 8; ++c)
        EXPECT_LT(first->Grid->Cells[7].Cells[size_t(c)].ColorIndex, 0) << c;
    EXPECT_TRUE((*first->Blocks)[0].IsEmpty);

    // Tab picks the 2x2 (the next block left), WASD moves it, Space drops it.
    keys.Key("Tab");
    keys.Key("d");
    keys.Key("s");
    keys.Key("space");
    const auto second = waitForMoves(data, 2);
    ASSERT_TRUE(second) << ReadFile(log);
    EXPECT_TRUE((*second->Blocks)[1].IsEmpty);
    for (const auto& [r, c] : {std::pair{1, 1}, {1, 2}, {2, 1}, {2, 2}})
        EXPECT_GE(second->Grid->Cells[size_t(r)].Cells[size_t(c)].ColorIndex, 0) << r << c;

    // The menus by keys alone: Escape opens the pause menu (the ring on RESUME), Down goes to
    // SETTINGS and Return opens it; Down to "Reduced motion" and Return switches it; Escape goes
    // back to the menu, Up to RESUME and Return resumes, and 3 and Return place the last block.
    keys.Key("Escape");
    std::this_thread::sleep_for(1200ms);  // the menu's wait and slide
    for (int i = 0; i < 4; ++i)
        keys.Key("Down");
    keys.Key("Return");
    ASSERT_TRUE(WaitFor([&] { return clicks(log, "BtnSettings") == 1; }, 5000ms)) << ReadFile(log);
    std::this_thread::sleep_for(700ms);  // the dialog's slide
    for (int i = 0; i < 3; ++i)
        keys.Key("Down");
    keys.Key("space");
    ASSERT_TRUE(WaitFor([&] { return clicks(log, "MotionBtn") == 1; }, 5000ms)) << ReadFile(log);
    EXPECT_TRUE(WaitFor(
        [&] {
            const auto prefs = nlohmann::json::parse(ReadFile(data / "prefs.json"), nullptr, false);
            return prefs.is_object() && prefs.contains("ints") &&
                   prefs["ints"].value("reduced_motion", 0) == 1;
        },
        5000ms))
        << ReadFile(data / "prefs.json");
    keys.Key("Escape");
    std::this_thread::sleep_for(700ms);
    for (int i = 0; i < 4; ++i)
        keys.Key("Up");
    keys.Key("Return");
    ASSERT_TRUE(WaitFor([&] { return clicks(log, "BtnResume") == 1; }, 5000ms)) << ReadFile(log);
    std::this_thread::sleep_for(800ms);  // the slide out
    keys.Key("3");
    keys.Key("Return");
    const auto third = waitForMoves(data, 3);
    ASSERT_TRUE(third) << ReadFile(log);
    // The last block of the trio went down: a new trio fills the tray.
    for (const auto& block : *third->Blocks)
        EXPECT_FALSE(block.IsEmpty);
    EXPECT_EQ(clicks(log, "BtnSettings"), 1);
    EXPECT_EQ(clicks(log, "BtnResume"), 1);

    kill(app, SIGTERM);
    EXPECT_TRUE(ExitedWith(app, 0, 10000ms));
}

TEST(KeyboardEndToEnd, TheTutorialIsDoneWithKeysAlone) {
    if (!OnPath("Xvfb") || !OnPath("xdotool"))
        GTEST_SKIP() << "Xvfb or xdotool is missing";
    Xvfb x;
    ASSERT_TRUE(x.Running()) << "Xvfb did not start";
    const Testing::TempDir scratch("tolvanis-keys-tutorial-e2e");
    const fs::path dir = scratch.Dir();
    fs::create_directories(dir);
    const fs::path data = dir / "data", log = dir / "log.txt", events = dir / "events.jsonl";
    const pid_t app = Spawn({TOLVANIS_BINARY, "--data-dir", data.string(), "--analytics-log",
                             events.string(), "--log-level", "info"},
                            {"DISPLAY=" + x.Display(), "SDL_VIDEODRIVER=x11",
                             "SDL_RENDER_DRIVER=software", "SDL_AUDIODRIVER=dummy"},
                            log.string());
    ASSERT_GT(app, 0);
    const std::string window = FindWindow(x.Display(), 30000ms);
    ASSERT_FALSE(window.empty()) << ReadFile(log);
    const Pointer keys(x.Display(), window);
    Capture("DISPLAY=" + x.Display() + " xdotool windowfocus --sync " + window + " 2>/dev/null");

    // Each step: the key of the block it teaches and its target. The arrows first push the
    // block into the top-left corner (the board's edges hold it), then count out the target.
    struct Step {
        const char* Key;
        int Row, Col;
    };
    const Step steps[5] = {{"2", 4, 3}, {"2", 3, 3}, {"1", 1, 3}, {"2", 5, 3}, {"3", 3, 3}};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE("step " + std::to_string(i + 1));
        ASSERT_TRUE(
            WaitFor([&] { return tutorialSteps(events, std::to_string(i + 1)) == 1; }, 45000ms))
            << ReadFile(log);
        std::this_thread::sleep_for(400ms);  // the tray's blocks have grown into place
        keys.Key(steps[i].Key);
        for (int k = 0; k < 8; ++k)
            keys.Key("Up Left");
        for (int r = 0; r < steps[i].Row; ++r)
            keys.Key("Down");
        for (int c = 0; c < steps[i].Col; ++c)
            keys.Key("Right");
        keys.Key("Return");
    }
    ASSERT_TRUE(WaitFor([&] { return tutorialSteps(events, "", "TUTO_COMPLETE") == 1; }, 5000ms))
        << ReadFile(log);
    EXPECT_EQ(tutorialSteps(events, ""), 5);

    kill(app, SIGTERM);
    EXPECT_TRUE(ExitedWith(app, 0, 10000ms));
}
