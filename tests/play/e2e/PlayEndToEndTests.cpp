// The real program in a real X server: a stored game with one cell missing in the bottom row is
// restored, xdotool drags the tray's single cell into the gap, the row clears; minimising the
// window saves the game, and the decrypted saved-game file and the exit screenshot show it.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/TempDir.h"
#include "e2e/XSession.h"
#include "persistence/EncryptionUtil.h"
#include "persistence/GameDataFormat.h"
#include "persistence/ProfileData.h"
#include "play/e2e/PlayWindow.h"
#include "support/core/Constants.h"

namespace {

using namespace E2E;

// The stored game: the bottom row full but its last cell; the tray a single cell, a 2x2, a 3x3.
void writeSavedGame(const fs::path& dataDir) {
    ZUserData::GameData record;
    record.HasSaved = true;
    record.Score = 0;
    ZUserData::Board board;
    for (int r = 0; r < 8; ++r) {
        ZUserData::Row row;
        for (int c = 0; c < 8; ++c)
            row.Cells.push_back({r == 7 && c < 7 ? 1 : -1});
        board.Cells.push_back(row);
    }
    record.Grid = board;
    record.Blocks = std::vector<ZUserData::Block>{{0, 2, false}, {9, 4, false}, {18, 3, false}};
    ZUserData::Json::Writer writer(false);
    writer.Value(record);
    fs::create_directories(dataDir);
    std::ofstream(dataDir / std::string(Constants::FilePaths::DataGame).substr(1))
        << ZUserData::EncryptionUtil::Encrypt(writer.Text());
}

// A player who has passed the tutorial: the start goes to the stored game.
void writeProfilePastTheTutorial(const fs::path& dataDir) {
    Profile::ProfileData profile;
    profile.TutorialPlayTimes = 1;
    ZUserData::Json::Writer writer(false);
    writer.Value(profile);
    fs::create_directories(dataDir);
    std::ofstream(dataDir / std::string(Constants::FilePaths::Profile).substr(1))
        << ZUserData::EncryptionUtil::Encrypt(writer.Text());
}

ZUserData::GameData readSavedGame(const fs::path& dataDir) {
    const std::string text =
        ReadFile(dataDir / std::string(Constants::FilePaths::DataGame).substr(1));
    ZUserData::GameData record;
    ZUserData::Json::Reader::Read(nlohmann::json::parse(ZUserData::EncryptionUtil::Decrypt(text)),
                                  record, "");
    return record;
}

// Window pixels of the play screen's layout in the default 540 x 960 window (50 px per world
// unit; the board's centre 1.1 units above the screen's, cells 1.1615 apart; slot origins 7.6
// units below the centre).
using PlayE2E::Pitch;
using PlayE2E::Unit;
int cellX(int col) {
    return int(270 + Unit * (col - 3.5f) * Pitch);
}
int cellY(int row) {
    return int(480 - Unit * (1.1f + (3.5f - row) * Pitch));
}

}  // namespace

TEST(PlayEndToEnd, DragClearsALineAndMinimisingSavesTheGame) {
    if (!OnPath("Xvfb") || !OnPath("xdotool"))
        GTEST_SKIP() << "Xvfb or xdotool is missing";
    Xvfb x;
    ASSERT_TRUE(x.Running()) << "Xvfb did not start";
    const Testing::TempDir scratch("tolvanis-play-e2e");
    const fs::path dir = scratch.Dir();
    const fs::path data = dir / "data", log = dir / "log.txt", shot = dir / "shot.png";
    writeSavedGame(data);
    writeProfilePastTheTutorial(data);

    const pid_t app = Spawn({TOLVANIS_BINARY, "--data-dir", data.string(), "--screenshot",
                             shot.string(), "--log-level", "info", "--seed", "5"},
                            {"DISPLAY=" + x.Display(), "SDL_VIDEODRIVER=x11",
                             "SDL_RENDER_DRIVER=software", "SDL_AUDIODRIVER=dummy"},
                            log.string());
    ASSERT_GT(app, 0);
    const std::string xdo = "DISPLAY=" + x.Display() + " xdotool ";
    std::string window = FindWindow(x.Display(), 10000ms);
    ASSERT_FALSE(window.empty()) << ReadFile(log);
    // Start-up, the loading screen and the fade into the play screen; the restore clears the
    // stored game and writes it back once drawn, so the file changes: the play screen is up.
    const std::string written = ReadFile(data / "pa12ada");
    ASSERT_TRUE(WaitFor([&] { return ReadFile(data / "pa12ada") != written; }, 15000ms))
        << ReadFile(log);
    std::this_thread::sleep_for(800ms);

    auto move = [&](int wx, int wy) {
        Capture(xdo + "mousemove --window " + window + " " + std::to_string(wx) + " " +
                std::to_string(wy));
        std::this_thread::sleep_for(60ms);
    };
    // Slot 0 holds the single cell, resting a quarter cell above the slot origin.
    const int slotX = int(270 - Unit * 3.4f), slotY = int(480 + Unit * (7.6f - 0.2525f));
    // The held block floats 0.55 x 3 cell heights above the pointer.
    const int targetX = cellX(7), targetY = cellY(7) + int(Unit * Pitch * 0.55f * 3);
    move(slotX, slotY);
    Capture(xdo + "mousedown 1");
    std::this_thread::sleep_for(100ms);
    for (int i = 1; i <= 8; ++i)
        move(slotX + (targetX - slotX) * i / 8, slotY + (targetY - slotY) * i / 8);
    std::this_thread::sleep_for(150ms);
    Capture(xdo + "mouseup 1");
    std::this_thread::sleep_for(1500ms);  // the drop, the clear and the turn end

    // A window manager iconifies on request; bare Xvfb has none, and unmapping the window is
    // what reaches the program as the same minimise there.
    Capture(xdo + "windowminimize " + window);
    const auto savedAfterTheMove = [&] {
        const ZUserData::GameData record = readSavedGame(data);
        return record.HasSaved && record.Moves == 1;
    };
    if (!WaitFor(savedAfterTheMove, 1500ms))
        Capture(xdo + "windowunmap " + window);
    ASSERT_TRUE(WaitFor(savedAfterTheMove, 5000ms)) << ReadFile(log);
    const ZUserData::GameData saved = readSavedGame(data);
    EXPECT_EQ(saved.Score, 1 + 10);
    EXPECT_EQ(saved.Moves, 1);
    ASSERT_TRUE(saved.Grid);
    for (int c = 0; c < 8; ++c)
        EXPECT_LT(saved.Grid->Cells[7].Cells[size_t(c)].ColorIndex, 0) << c;
    ASSERT_TRUE(saved.Blocks);
    EXPECT_TRUE((*saved.Blocks)[0].IsEmpty);
    EXPECT_FALSE((*saved.Blocks)[1].IsEmpty);

    Capture(xdo + "windowmap " + window + " 2>/dev/null");
    std::this_thread::sleep_for(300ms);
    kill(app, SIGTERM);
    int status = 0;
    EXPECT_TRUE(WaitFor([&] { return waitpid(app, &status, WNOHANG) == app; }, 10000ms));
    ASSERT_TRUE(fs::exists(shot)) << ReadFile(log);
    SDL_Surface* picture = IMG_Load(shot.c_str());
    ASSERT_NE(picture, nullptr);
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(picture, SDL_PIXELFORMAT_RGBA32, 0);
    auto pixel = [&](int px, int py) {
        const auto* row = static_cast<const uint8_t*>(rgba->pixels) + py * rgba->pitch;
        return std::array<int, 3>{row[px * 4], row[px * 4 + 1], row[px * 4 + 2]};
    };
    // The bottom row is empty again (dark slots), the 2x2 in slot 1 shows its violet.
    const auto cleared = pixel(cellX(3), cellY(7));
    EXPECT_LT(cleared[0] + cleared[1] + cleared[2], 3 * 110)
        << cleared[0] << "," << cleared[1] << "," << cleared[2];
    const auto violet = pixel(270, int(480 + Unit * (7.6f - 0.505f)) - 6);
    EXPECT_GT(violet[2], violet[1] + 40) << violet[0] << "," << violet[1] << "," << violet[2];
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(picture);
}
