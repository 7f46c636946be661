// The real program in a real X server played with xdotool key presses alone: a stored game's
// single cell is picked with 1, moved with the arrow keys into the gap of the bottom row and
// dropped with Enter; the row clears and the turn-end save shows the move. Tab, WASD and Space
// place the next block; Escape puts a picked block back.
#include <gtest/gtest.h>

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

}  // namespace

TEST(KeyboardEndToEnd, AMoveMadeWithKeysAloneClearsTheRow) {
    if (!OnPath("Xvfb") || !OnPath("xdotool"))
        GTEST_SKIP() << "Xvfb or xdotool is missing";
    Xvfb x;
    ASSERT_TRUE(x.Running()) << "Xvfb did not start";
    const fs::path dir =
        fs::temp_directory_path() / ("tolvanis-keys-e2e-" + std::to_string(getpid()));
    fs::remove_all(dir);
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

    kill(app, SIGTERM);
    EXPECT_TRUE(ExitedWith(app, 0, 10000ms));
    std::error_code ignored;
    fs::remove_all(dir, ignored);
}
