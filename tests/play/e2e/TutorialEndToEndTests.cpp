// The real program in a real X server with a fresh data directory: the tutorial starts, xdotool
// drags each of its five blocks onto its target as a player would (each step announced in the
// analytics log), the first game follows and takes a drop of its own; minimising the window saves
// it, and the decrypted files show the tutorial passed and the first game's moves counted on.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "board/BlockHelper.h"
#include "common/TempDir.h"
#include "e2e/XSession.h"
#include "persistence/EncryptionUtil.h"
#include "persistence/GameDataFormat.h"
#include "persistence/ProfileData.h"
#include "play/e2e/PlayWindow.h"
#include "support/core/Constants.h"

namespace {

using namespace E2E;

template <class Record>
bool readRecord(const fs::path& file, Record& record) {
    if (!fs::exists(file))
        return false;
    const std::string text = ZUserData::EncryptionUtil::Decrypt(ReadFile(file));
    if (text.empty())
        return false;
    ZUserData::Json::Reader::Read(nlohmann::json::parse(text), record, "");
    return true;
}

fs::path recordFile(const fs::path& dataDir, const char* name) {
    return dataDir / std::string(name).substr(1);
}

// How many analytics events of that name (and step, when given) the log holds.
int countEvents(const fs::path& log, const std::string& name, const std::string& step = "") {
    std::ifstream file(log);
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

// Window pixels of the play screen in the default 540 x 960 window: 50 px per world unit, the
// board's centre 1.1 units above the window's, cells 1.1615 apart, slot origins 3.4 units apart
// and 7.6 units below the centre, a held block floating 0.55 x (height + 2) cells above the
// pointer.
using PlayE2E::Pitch;
using PlayE2E::Unit;
float cellX(float col) {
    return 270 + Unit * (col - 3.5f) * Pitch;
}
float cellY(float row) {
    return 480 - Unit * (1.1f + (3.5f - row) * Pitch);
}
int slotX(int slot) {
    return int(270 + Unit * 3.4f * float(slot - 1));
}
constexpr int SlotY = int(480 + Unit * 7.6f) - 20;  // just above the slot's lower edge

struct Point {
    int X, Y;
};
// Where the pointer goes so that a block of this type has its top-left cell on (row, col).
Point pointerFor(int type, int row, int col) {
    const Float2 size = BlockHelper::GetBlockSize(type);
    const float w = size.x, h = size.y;
    return {int(cellX(float(col) + (w - 1) / 2)),
            int(cellY(float(row) + (h - 1) / 2) + Unit * Pitch * 0.55f * (h + 2))};
}

class Session {
public:
    Session(const std::string& display, std::string window)
        : _xdo("DISPLAY=" + display + " xdotool "), _window(std::move(window)) {}
    std::string Run(const std::string& args) const { return Capture(_xdo + args); }
    void MoveTo(int x, int y) const {
        Run("mousemove --window " + _window + " " + std::to_string(x) + " " + std::to_string(y));
        std::this_thread::sleep_for(40ms);
    }
    // Press on the slot, glide to the target in small steps, hold still, release.
    void Drag(int slot, Point to) const {
        const int fx = slotX(slot), fy = SlotY;
        MoveTo(fx, fy);
        Run("mousedown 1");
        std::this_thread::sleep_for(100ms);
        for (int i = 1; i <= 10; ++i)
            MoveTo(fx + (to.X - fx) * i / 10, fy + (to.Y - fy) * i / 10);
        std::this_thread::sleep_for(150ms);
        Run("mouseup 1");
    }
    const std::string& Window() const { return _window; }

private:
    std::string _xdo, _window;
};

}  // namespace

TEST(TutorialEndToEnd, AFreshStartIsTaughtInFiveDragsThenPlaysItsFirstGame) {
    if (!OnPath("Xvfb") || !OnPath("xdotool"))
        GTEST_SKIP() << "Xvfb or xdotool is missing";
    Xvfb x;
    ASSERT_TRUE(x.Running()) << "Xvfb did not start";
    const Testing::TempDir scratch("tolvanis-tutorial-e2e");
    const fs::path dir = scratch.Dir();
    fs::create_directories(dir);
    const fs::path data = dir / "data", log = dir / "log.txt", events = dir / "events.jsonl";

    const pid_t app = Spawn({TOLVANIS_BINARY, "--data-dir", data.string(), "--analytics-log",
                             events.string(), "--log-level", "info", "--seed", "11"},
                            {"DISPLAY=" + x.Display(), "SDL_VIDEODRIVER=x11",
                             "SDL_RENDER_DRIVER=software", "SDL_AUDIODRIVER=dummy"},
                            log.string());
    ASSERT_GT(app, 0);
    const std::string window = FindWindow(x.Display(), 10000ms);
    ASSERT_FALSE(window.empty()) << ReadFile(log);
    const Session session(x.Display(), window);

    // The five steps: the block each one teaches and where its top-left cell goes.
    struct Step {
        int Slot, Type, Row, Col;
    };
    const Step steps[5] = {{1, Block2x1_2, 4, 3},
                           {1, Block2x3Z_2, 3, 3},
                           {0, Block2x2L_2, 1, 3},
                           {1, Block3x2L_1, 5, 3},
                           {2, Block2x2, 3, 3}};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE("step " + std::to_string(i + 1));
        ASSERT_TRUE(WaitFor(
            [&] { return countEvents(events, "TUTO_STEP", std::to_string(i + 1)) == 1; }, 15000ms))
            << ReadFile(log);
        std::this_thread::sleep_for(400ms);  // the tray's blocks have grown into place
        session.Drag(steps[i].Slot, pointerFor(steps[i].Type, steps[i].Row, steps[i].Col));
    }
    ASSERT_TRUE(WaitFor([&] { return countEvents(events, "TUTO_COMPLETE") == 1; }, 5000ms))
        << ReadFile(log);
    EXPECT_EQ(countEvents(events, "TUTO_STEP"), 5);
    EXPECT_EQ(countEvents(events, "NEW_GAME_START"), 1);

    // Into the background: the first game and the profile are written.
    const fs::path gameFile = recordFile(data, Constants::FilePaths::DataGame);
    const fs::path profileFile = recordFile(data, Constants::FilePaths::Profile);
    auto savedGame = [&] {
        ZUserData::GameData record;
        readRecord(gameFile, record);
        return record;
    };
    auto minimise = [&] {
        session.Run("windowminimize " + window);
        if (!WaitFor([&] { return savedGame().HasSaved; }, 1500ms))
            session.Run("windowunmap " + window);
        return WaitFor([&] { return savedGame().HasSaved; }, 5000ms);
    };
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(minimise()) << ReadFile(log);
    ZUserData::GameData first = savedGame();
    EXPECT_EQ(first.Moves, 5) << "the first game counts on from the tutorial";
    EXPECT_EQ(first.Score, 0);
    ASSERT_TRUE(first.Grid);
    for (const auto& row : first.Grid->Cells)
        for (const auto& cell : row.Cells)
            EXPECT_LT(cell.ColorIndex, 0) << "the board is empty for the first game";
    ASSERT_TRUE(first.Blocks);
    ASSERT_EQ(first.Blocks->size(), 3u);
    Profile::ProfileData profile;
    ASSERT_TRUE(readRecord(profileFile, profile));
    EXPECT_EQ(profile.TutorialPlayTimes, 1);

    // Back, and the first game takes a real drop: slot 0's block in the top-left corner.
    session.Run("windowmap " + window + " 2>/dev/null");
    session.Run("windowactivate " + window + " 2>/dev/null");
    std::this_thread::sleep_for(800ms);
    session.Drag(0, pointerFor((*first.Blocks)[0].Type, 0, 0));
    std::this_thread::sleep_for(1200ms);
    // The restore cleared nothing here (the game never left the screen), so the next save is
    // told apart by its move count.
    session.Run("windowminimize " + window);
    if (!WaitFor([&] { return savedGame().Moves == 6; }, 1500ms))
        session.Run("windowunmap " + window);
    ASSERT_TRUE(WaitFor([&] { return savedGame().Moves == 6; }, 5000ms)) << ReadFile(log);
    const ZUserData::GameData second = savedGame();
    EXPECT_GT(second.Score, 0) << "a first-game drop scores";
    ASSERT_TRUE(second.Blocks);
    EXPECT_TRUE((*second.Blocks)[0].IsEmpty);
    EXPECT_EQ(countEvents(events, "TUTO_STEP"), 5) << "no tutorial step after the first game";

    kill(app, SIGTERM);
    int status = 0;
    EXPECT_TRUE(WaitFor([&] { return waitpid(app, &status, WNOHANG) == app; }, 10000ms));
    ASSERT_TRUE(readRecord(profileFile, profile));
    EXPECT_EQ(profile.TutorialPlayTimes, 1);
}
