// The real program in a real X server with the test ad network: the banner strip appears at the
// bottom shortly after start; a replay after game over shows the full-screen test advert, and the
// next game starts once the player has closed it; with an ad network that never fills, the next
// game starts at once.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "common/TempDir.h"
#include "e2e/XSession.h"
#include "persistence/EncryptionUtil.h"
#include "persistence/GameDataFormat.h"
#include "persistence/ProfileData.h"
#include "support/core/Constants.h"

namespace {

using namespace E2E;

// A stored game that is already lost: every other cell filled and three 2x2 blocks in the tray,
// none of which fits anywhere, so the restore ends in the game over popup.
void writeLostGame(const fs::path& dataDir) {
    ZUserData::GameData record;
    record.HasSaved = true;
    record.Score = 120;
    ZUserData::Board board;
    for (int r = 0; r < 8; ++r) {
        ZUserData::Row row;
        for (int c = 0; c < 8; ++c)
            row.Cells.push_back({(r + c) % 2 == 0 ? 2 : -1});
        board.Cells.push_back(row);
    }
    record.Grid = board;
    record.Blocks = std::vector<ZUserData::Block>{{9, 1, false}, {9, 2, false}, {9, 3, false}};
    ZUserData::Json::Writer writer(false);
    writer.Value(record);
    fs::create_directories(dataDir);
    std::ofstream(dataDir / std::string(Constants::FilePaths::DataGame).substr(1))
        << ZUserData::EncryptionUtil::Encrypt(writer.Text());
    // Past the tutorial, and a player the rating prompt leaves alone.
    Profile::ProfileData profile;
    profile.TutorialPlayTimes = 1;
    profile.NeedShowRating = false;
    ZUserData::Json::Writer profileWriter(false);
    profileWriter.Value(profile);
    std::ofstream(dataDir / std::string(Constants::FilePaths::Profile).substr(1))
        << ZUserData::EncryptionUtil::Encrypt(profileWriter.Text());
}

size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

class AdsEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (!OnPath("Xvfb") || !OnPath("xdotool"))
            GTEST_SKIP() << "Xvfb or xdotool is missing";
    }
    void TearDown() override {
        if (_app > 0) {
            kill(_app, SIGTERM);
            int status = 0;
            WaitFor([&] { return waitpid(_app, &status, WNOHANG) == _app; }, 10000ms);
        }
    }
    void launch(const std::string& ads) {
        _app = Spawn({TOLVANIS_BINARY, "--data-dir", (_dir / "data").string(), "--ads", ads,
                      "--analytics-log", analytics().string(), "--screenshot",
                      (_dir / "shot.png").string(), "--seed", "3"},
                     {"DISPLAY=" + _x->Display(), "SDL_VIDEODRIVER=x11",
                      "SDL_RENDER_DRIVER=software", "SDL_AUDIODRIVER=dummy"},
                     log().string());
        _started = std::chrono::steady_clock::now();
        ASSERT_GT(_app, 0);
        _window = FindWindow(_x->Display(), 10000ms);
        ASSERT_FALSE(_window.empty()) << ReadFile(log());
    }
    std::string xdo() const { return "DISPLAY=" + _x->Display() + " xdotool "; }
    fs::path log() const { return _dir / "log.txt"; }
    fs::path analytics() const { return _dir / "events.jsonl"; }
    void click(int x, int y) {
        Capture(xdo() + "mousemove --window " + _window + " " + std::to_string(x) + " " +
                std::to_string(y));
        std::this_thread::sleep_for(80ms);
        Capture(xdo() + "click 1");
    }
    bool logged(const std::string& text, std::chrono::milliseconds limit) {
        return WaitFor([&] { return ReadFile(log()).find(text) != std::string::npos; }, limit);
    }
    // Taps the replay button of the game over popup (540 x 960 window) until `reacted`: the
    // popup takes taps only once it has faded in, which a loaded machine makes slower.
    bool replayUntil(const std::function<bool()>& reacted) {
        for (int attempt = 0; attempt < 10; ++attempt) {
            click(270, 690);
            if (WaitFor(reacted, 1500ms))
                return true;
        }
        return false;
    }
    // Taps the advert's close button until it has closed.
    bool closeAdvert() {
        for (int attempt = 0; attempt < 10; ++attempt) {
            click(495, 45);
            if (logged("Ads: interstitial closed", 1000ms))
                return true;
        }
        return false;
    }

    std::unique_ptr<Xvfb> _x = std::make_unique<Xvfb>();
    Testing::TempDir _scratch{"tolvanis-ads-e2e"};
    fs::path _dir = _scratch.Dir();
    pid_t _app = -1;
    std::string _window;
    std::chrono::steady_clock::time_point _started;
};

TEST_F(AdsEndToEnd, BannerShowsAndTheInterstitialHoldsTheNextGameUntilClosed) {
    ASSERT_TRUE(_x->Running());
    writeLostGame(_dir / "data");
    launch("fill");
    ASSERT_TRUE(logged("Ads: banner on screen", 8000ms)) << ReadFile(log());
    const double bannerAfter =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - _started).count();
    // 0.3 s to the remote values, then 1 s before the banner shows, after the window opened.
    EXPECT_GT(bannerAfter, 1.2);
    EXPECT_LT(bannerAfter, 5.0);
    EXPECT_NE(ReadFile(log()).find("size 540x84"), std::string::npos) << ReadFile(log());

    ASSERT_TRUE(WaitFor([&] { return count(ReadFile(analytics()), "\"GAMEOVER\"") >= 1; }, 15000ms))
        << ReadFile(log());
    ASSERT_TRUE(replayUntil([&] {
        return ReadFile(log()).find("Ads: interstitial on screen") != std::string::npos;
    })) << ReadFile(log());
    const size_t startsBefore = count(ReadFile(analytics()), "NEW_GAME_START");
    click(495, 45);  // the close button still counts down (3 s from the advert's start)
    EXPECT_FALSE(logged("Ads: interstitial closed", 300ms));
    click(270, 690);  // taps on the advert do not reach the game
    std::this_thread::sleep_for(1500ms);
    EXPECT_EQ(count(ReadFile(analytics()), "NEW_GAME_START"), startsBefore);
    ASSERT_TRUE(closeAdvert()) << ReadFile(log());
    EXPECT_TRUE(WaitFor(
        [&] { return count(ReadFile(analytics()), "NEW_GAME_START") > startsBefore; }, 5000ms))
        << ReadFile(analytics());

    kill(_app, SIGTERM);
    int status = 0;
    ASSERT_TRUE(WaitFor([&] { return waitpid(_app, &status, WNOHANG) == _app; }, 10000ms));
    _app = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadFile(log());
    // The exit picture: the labelled strip across the bottom, below the tray.
    SDL_Surface* picture = IMG_Load((_dir / "shot.png").c_str());
    ASSERT_NE(picture, nullptr);
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(picture, SDL_PIXELFORMAT_RGBA32, 0);
    const auto* row = static_cast<const uint8_t*>(rgba->pixels) + 950 * rgba->pitch;
    EXPECT_GT(row[10 * 4] + row[10 * 4 + 1] + row[10 * 4 + 2], 3 * 220);
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(picture);
}

TEST_F(AdsEndToEnd, WithoutFillTheNextGameStartsAtOnce) {
    ASSERT_TRUE(_x->Running());
    writeLostGame(_dir / "data");
    launch("nofill");
    ASSERT_TRUE(WaitFor([&] { return count(ReadFile(analytics()), "\"GAMEOVER\"") >= 1; }, 15000ms))
        << ReadFile(log());
    const size_t startsBefore = count(ReadFile(analytics()), "NEW_GAME_START");
    EXPECT_TRUE(replayUntil([&] {
        return count(ReadFile(analytics()), "NEW_GAME_START") > startsBefore;
    })) << ReadFile(log());
    const std::string text = ReadFile(log());
    EXPECT_EQ(text.find("Ads: interstitial on screen"), std::string::npos);
    EXPECT_EQ(text.find("Ads: banner on screen"), std::string::npos);
    EXPECT_NE(text.find("can not show, now force load interstitial"), std::string::npos);
}

}  // namespace
