// The real program in a real X server, for a player who has done the tutorial: a block dragged
// onto the board with xdotool, then Escape opens the pause menu, restart asks, NO keeps the game,
// sound goes off (and is written for the next start), Escape closes the menu; minimising saves
// the game with the move in it.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <thread>

#include "common/TempDir.h"
#include "e2e/XSession.h"
#include "persistence/EncryptionUtil.h"
#include "persistence/GameDataFormat.h"
#include "persistence/ProfileData.h"
#include "play/e2e/PlayWindow.h"
#include "support/core/Constants.h"

namespace {

using namespace E2E;

fs::path recordPath(const fs::path& dataDir, const char* file) {
    return dataDir / std::string(file).substr(1);
}

// A profile that has played the tutorial once: the game starts straight into a first game.
void writeProfileWithTutorialDone(const fs::path& dataDir) {
    Profile::ProfileData profile;
    profile.TutorialPlayTimes = 1;
    ZUserData::Json::Writer writer(false);
    writer.Value(profile);
    fs::create_directories(dataDir);
    std::ofstream(recordPath(dataDir, Constants::FilePaths::Profile))
        << ZUserData::EncryptionUtil::Encrypt(writer.Text());
}

ZUserData::GameData readSavedGameOrEmpty(const fs::path& dataDir) {
    ZUserData::GameData record;
    const std::string text = ReadFile(recordPath(dataDir, Constants::FilePaths::DataGame));
    if (text.empty())
        return record;
    ZUserData::Json::Reader::Read(nlohmann::json::parse(ZUserData::EncryptionUtil::Decrypt(text)),
                                  record, "");
    return record;
}

int filledCells(const ZUserData::GameData& record) {
    int n = 0;
    if (record.Grid)
        for (const auto& row : record.Grid->Cells)
            for (const auto& cell : row.Cells)
                n += cell.ColorIndex >= 0 ? 1 : 0;
    return n;
}

// Window pixels in the default 540 x 960 window: the 1080 x 1920 canvas at half size, 50 px per
// world unit.
constexpr int CentreX = 270, CentreY = 480;
using PlayE2E::Pitch;
using PlayE2E::Unit;

}  // namespace

TEST(PauseEndToEnd, EscapeRestartNoEscapeKeepsTheGameAndMinimisingSavesIt) {
    if (!OnPath("Xvfb") || !OnPath("xdotool"))
        GTEST_SKIP() << "Xvfb or xdotool is missing";
    Xvfb x;
    ASSERT_TRUE(x.Running()) << "Xvfb did not start";
    const Testing::TempDir scratch("tolvanis-pause-e2e");
    const fs::path dir = scratch.Dir();
    const fs::path data = dir / "data", log = dir / "log.txt";
    writeProfileWithTutorialDone(data);

    const pid_t app =
        Spawn({TOLVANIS_BINARY, "--data-dir", data.string(), "--log-level", "info", "--seed", "5"},
              {"DISPLAY=" + x.Display(), "SDL_VIDEODRIVER=x11", "SDL_RENDER_DRIVER=software",
               "SDL_AUDIODRIVER=dummy"},
              log.string());
    ASSERT_GT(app, 0);
    const std::string xdo = "DISPLAY=" + x.Display() + " xdotool ";
    std::string window = FindWindow(x.Display(), 10000ms);
    ASSERT_FALSE(window.empty()) << ReadFile(log);
    std::this_thread::sleep_for(3000ms);  // start-up, the loading screen, the fade in

    auto move = [&](int wx, int wy) {
        Capture(xdo + "mousemove --window " + window + " " + std::to_string(wx) + " " +
                std::to_string(wy));
        std::this_thread::sleep_for(60ms);
    };
    auto click = [&](int wx, int wy) {
        move(wx, wy);
        Capture(xdo + "click 1");
        std::this_thread::sleep_for(100ms);
    };
    auto escape = [&] {
        Capture(xdo + "windowfocus --sync " + window + " 2>/dev/null");
        Capture(xdo + "key Escape");
    };
    auto clicked = [&](const std::string& name) {
        return WaitFor(
            [&] { return ReadFile(log).find("Click on '" + name + "'") != std::string::npos; },
            2000ms);
    };

    // The middle tray block onto the middle of the empty board: a held block floats 0.55 x (its
    // rows + 2) cells above the pointer, so a pointer 2.75 cells below the board's centre puts
    // any block of one to five rows on the board.
    const int slotX = CentreX, slotY = int(CentreY + Unit * (7.6f - 0.5f));
    const int boardY = int(CentreY - Unit * 1.1f);
    const int targetY = int(boardY + Unit * Pitch * 2.75f);
    move(slotX, slotY);
    Capture(xdo + "mousedown 1");
    std::this_thread::sleep_for(100ms);
    for (int i = 1; i <= 8; ++i)
        move(slotX, slotY + (targetY - slotY) * i / 8);
    std::this_thread::sleep_for(150ms);
    Capture(xdo + "mouseup 1");
    std::this_thread::sleep_for(1500ms);

    // The pause panel rests 100 units above the centre; restart sits 10 units above its middle.
    escape();
    std::this_thread::sleep_for(1200ms);
    click(CentreX, CentreY - (100 + 10) / 2);
    ASSERT_TRUE(clicked("BtnRestart")) << ReadFile(log);
    std::this_thread::sleep_for(800ms);  // the question slides in
    // NO: 200 units right of and 230 below the question's centre.
    click(CentreX + 200 / 2, CentreY + 230 / 2);
    ASSERT_TRUE(clicked("NoBtn")) << ReadFile(log);
    std::this_thread::sleep_for(800ms);
    // Sound off, 350 units below the panel's middle: what the next start reads is on disk at once.
    click(CentreX, CentreY - (100 - 350) / 2);
    ASSERT_TRUE(clicked("BtnSound")) << ReadFile(log);
    const auto prefs = nlohmann::json::parse(ReadFile(data / "prefs.json"), nullptr, false);
    ASSERT_TRUE(prefs.is_object());
    EXPECT_EQ(prefs["ints"].value("is_enable_sound", -1), 0) << prefs.dump();
    EXPECT_EQ(prefs["ints"].value("is_enable_music", -1), 0) << prefs.dump();
    escape();
    std::this_thread::sleep_for(1000ms);
    // The menu has gone: where resume was, a click lands on the board.
    click(CentreX, CentreY - (100 + 190) / 2);
    EXPECT_FALSE(clicked("BtnResume")) << ReadFile(log);

    Capture(xdo + "windowminimize " + window);
    if (!WaitFor([&] { return readSavedGameOrEmpty(data).HasSaved; }, 1500ms))
        Capture(xdo + "windowunmap " + window);
    ASSERT_TRUE(WaitFor([&] { return readSavedGameOrEmpty(data).HasSaved; }, 5000ms))
        << ReadFile(log);
    const ZUserData::GameData saved = readSavedGameOrEmpty(data);
    EXPECT_EQ(saved.Moves, 1) << ReadFile(log);
    EXPECT_GT(filledCells(saved), 0);
    EXPECT_GT(saved.Score, 0);

    Capture(xdo + "windowmap " + window + " 2>/dev/null");
    kill(app, SIGTERM);
    int status = 0;
    EXPECT_TRUE(WaitFor([&] { return waitpid(app, &status, WNOHANG) == app; }, 10000ms));
}
