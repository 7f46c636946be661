/*
 * Drives LeaderboardManager against the local games service, from sign-in through loading the
 * player's score to bringing it together with the profile's best score. Replies of the service run
 * on the test host's scheduler, so a test must call Advance before it can see them. A board score
 * is put in the service's file, loaded after sign-in, compared by the sync, and then shows up in
 * the profile, in the published events and in the submitted scores. The service, the profiles and
 * the loaded score are global state that the fixture resets around each test. A last, separate
 * test covers the toasts and country queries of NativeHelper.
 */
#include "services/leaderboard/Leaderboard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "persistence/GameProfiles.h"
#include "persistence/RoutineExtensions.h"
#include "persistence/TestHost.h"
#include "platform/core/Log.h"
#include "platform/services/games/LocalGamesService.h"
#include "platform/storage/FilePreferenceStore.h"
#include "platform/storage/Storage.h"
#include "platform/storage/TestFiles.h"

using Engine::Games::LocalGamesService;
using Profile::GameProfiles;

namespace {

// Keeps the published best scores in order, so tests can check both their values and how many
// there were. Get returns null when the event carries no int32_t under that key, and such an event
// is ignored.
class BestScoreEvents : public ZMBus::Subscriber {
public:
    void OnEvent(const ZMBus::Event& e) override {
        if (const int32_t* score = e.Get<int32_t>(ZMBus::PayloadKeys::BestScore)) {
            Scores.push_back(*score);
        }
    }
    std::vector<int32_t> Scores;
};

// A fresh install with the data services started and the games service answering through the
// test's scheduler.
class LeaderboardTest : public ::testing::Test {
protected:
    // The data directory is set first, so that the steps after it work on this test's own empty
    // directory. The loaded score is static and would otherwise carry over from the previous test.
    // Init is a routine that finishes only as the host advances, hence the check of IsDone before
    // the profile is used. The subscription comes last, so events published during Init are not
    // recorded.
    void SetUp() override {
        Engine::Storage::SetDataDirectory(_dir.Path());
        Engine::Storage::SetPreferences(nullptr);
        games().ResetSession();
        games().SetOffline(false);
        games().SetScheduler(&_host.Scheduler);
        GamesServiceManager::score = 0;
        auto result = ZUserData::RoutineExtensions<>::StartRoutine(_host.Scheduler, this,
                                                                   GameProfiles::Init(_host));
        _host.Advance(0.1);
        ASSERT_TRUE(result->IsDone());
        GameProfiles::MessageBus()->Subscribe(ZMBus::Topic::BEST_SCORE_UPDATED, &_events);
    }
    // The games service outlives the fixture while _host is one of its members, so the scheduler
    // pointer has to be cleared here, before _host is destroyed.
    void TearDown() override {
        GameProfiles::Reset();
        games().ResetSession();
        games().SetScheduler(nullptr);
        Engine::Storage::SetPreferences(nullptr);
    }
    LocalGamesService& games() { return LocalGamesService::Instance(); }
    // Sign-in and the score load that follows it, completed.
    void signIn() {
        LeaderboardManager::Authenticate();
        _host.Advance(1.0);
    }
    int64_t storedScore() {
        return games().StoredScore(GamesServiceManager::LeaderboardId,
                                   LocalGamesService::LocalUserId);
    }
    // Another device put this score on the leaderboard.
    void scoreFromAnotherDevice(int64_t score) {
        // Writes the service's file directly and replaces all of it, so the score does not appear
        // in SubmittedScores. Call it before signing in, because the score is loaded right after
        // sign-in.
        TestFiles::WriteFile(_dir.Path() + LocalGamesService::FileName,
                             std::string("{\"local_player\":{\"") +
                                 GamesServiceManager::LeaderboardId +
                                 "\":" + std::to_string(score) + "}}");
    }
    Profile::ProfileService& profile() { return *GameProfiles::ProfileService(); }

    TestFiles::TempDir _dir;
    TestHost _host;
    BestScoreEvents _events;
};

}  // namespace

TEST_F(LeaderboardTest, AutomaticSignInOnlyAfterTheFirstSuccessfulOne) {
    EXPECT_FALSE(LeaderboardManager::ShouldAutoAuthenticate());
    EXPECT_FALSE(LeaderboardManager::IsSignedIn());  // not signed in: writes nothing
    EXPECT_FALSE(Engine::Storage::Preferences().HasKey(LeaderboardManager::kAutoSignIn));

    signIn();
    EXPECT_TRUE(LeaderboardManager::IsSignedIn());
    EXPECT_TRUE(LeaderboardManager::ShouldAutoAuthenticate());
    // Flushed: the next start reads it from the preference file.
    Engine::Storage::WaitForPreferenceWrites();
    // A second store built from the file proves that the value reached the disk; the live store
    // could answer from memory. Waiting for the writes first keeps this read from racing them.
    Engine::FilePreferenceStore nextStart(_dir.Path() + Engine::FilePreferenceStore::FileName);
    EXPECT_EQ(nextStart.GetInt(LeaderboardManager::kAutoSignIn), 1);
}

TEST_F(LeaderboardTest, OfflineSignInFailsAndNothingIsSent) {
    games().SetOffline(true);
    signIn();
    EXPECT_FALSE(LeaderboardManager::IsSignedIn());
    EXPECT_FALSE(LeaderboardManager::ShouldAutoAuthenticate());
    // Capturing starts after the failed sign-in, so just the two calls below are observed. The
    // clock then advances to give a delayed submission time to appear.
    Engine::LogCapture log;
    LeaderboardManager::SendScore(100);
    LeaderboardManager::ShowLeaderboard();
    _host.Advance(1.0);
    EXPECT_TRUE(games().SubmittedScores().empty());
    EXPECT_EQ(storedScore(), 0);
    EXPECT_FALSE(log.Contains("leaderboard screen"));
}

TEST_F(LeaderboardTest, SignInLoadsThePlayersScore) {
    scoreFromAnotherDevice(5000);
    signIn();
    EXPECT_EQ(LeaderboardManager::GetScore(), 5000);
}

// The play screen's sync on a signed-in player, with the player's leaderboard score loaded.
struct SyncCase {
    const char* Name;
    int64_t Leaderboard;  // on the board from another device; 0: no entry
    int32_t LocalBest;
    int32_t BestAfter;
    std::vector<int32_t> Events;     // best-score events published by the sync
    std::vector<int64_t> Submitted;  // scores the sync sent to the games service
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SyncCase. Failures then show the case's name in place of its raw bytes.
void PrintTo(const SyncCase& c, std::ostream* os) {
    *os << c.Name;
}

class LeaderboardSyncTest : public LeaderboardTest,
                            public ::testing::WithParamInterface<SyncCase> {};

TEST_P(LeaderboardSyncTest, BringsTheBestScoreAndTheLeaderboardTogether) {
    const SyncCase& c = GetParam();
    profile().SetBestScore(c.LocalBest);  // not signed in yet: not submitted
    // Storing the local best published an event of its own, which must not be counted as one of
    // the sync's.
    _events.Scores.clear();
    if (c.Leaderboard > 0) {
        scoreFromAnotherDevice(c.Leaderboard);
    }
    signIn();
    // Sign-in itself submits nothing, so whatever is in the list later was sent by the sync.
    ASSERT_TRUE(games().SubmittedScores().empty());

    LeaderboardManager::SyncBestScore();
    _host.Advance(1.0);
    EXPECT_EQ(profile().BestScore(), c.BestAfter);
    EXPECT_EQ(_events.Scores, c.Events);
    EXPECT_EQ(games().SubmittedScores(), c.Submitted);
    // The board keeps the higher score. In the oversized case the sync submits 2147483647, but the
    // entry stays at 5'000'000'000.
    EXPECT_EQ(storedScore(), std::max<int64_t>(c.Leaderboard, c.BestAfter));
}

constexpr int32_t Int32Max = std::numeric_limits<int32_t>::max();

// When the board is ahead, the sync stores its score as the new best, and storing a best while
// signed in submits it; that is why 5000 appears among the submitted scores too. The names become
// part of the test names, so they must be unique and hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, LeaderboardSyncTest,
    ::testing::Values(
        SyncCase{"HigherBoardScoreBecomesTheBest", 5000, 3000, 5000, {5000}, {5000}},
        SyncCase{"LowerBoardScoreIsOverwritten", 1000, 3000, 3000, {}, {3000}},
        SyncCase{"NoBoardEntryGetsTheBest", 0, 3000, 3000, {}, {3000}},
        SyncCase{"EqualScoresAreLeftAlone", 3000, 3000, 3000, {}, {}},
        // A board score beyond 32 bits is narrowed to the largest one, never to a negative.
        SyncCase{
            "OversizedBoardScoreIsClamped", 5'000'000'000, 3000, Int32Max, {Int32Max}, {Int32Max}}),
    [](const ::testing::TestParamInfo<SyncCase>& info) { return info.param.Name; });

TEST_F(LeaderboardTest, BeforeTheLoadEndsTheOldScoreIsCompared) {
    scoreFromAnotherDevice(9000);
    profile().SetBestScore(3000);
    LeaderboardManager::Authenticate();
    _host.Advance(0.3);  // signed in, score load still on its way
    ASSERT_TRUE(LeaderboardManager::IsSignedIn());
    EXPECT_EQ(LeaderboardManager::GetScore(), 0);
    // Compares 3000 with the 0 left by SetUp, not with the 9000 still being loaded. The best score
    // stays at 3000 afterwards, because the finished load does not start another sync.
    LeaderboardManager::SyncBestScore();  // sends 3000, which the board ignores
    _host.Advance(1.0);
    EXPECT_EQ(profile().BestScore(), 3000);
    EXPECT_EQ(LeaderboardManager::GetScore(), 9000);
    EXPECT_EQ(storedScore(), 9000);
}

// SyncBestScore is not called here: storing the best score in the profile is enough to submit it.
TEST_F(LeaderboardTest, EveryStoredBestScoreIsSubmittedWhenSignedIn) {
    signIn();
    profile().SetBestScore(1200);
    _host.Advance(1.0);
    EXPECT_EQ(storedScore(), 1200);
}

TEST_F(LeaderboardTest, TheLeaderboardScreenOpensOnlyWhenSignedIn) {
    std::vector<std::string> opened;
    games().SetLeaderboardScreen([&](const std::string& id) { opened.push_back(id); });
    LeaderboardManager::ShowLeaderboard();
    signIn();
    LeaderboardManager::ShowLeaderboard();
    // Exactly one entry, so the call made before sign-in was dropped and not held back until
    // later.
    EXPECT_EQ(opened, (std::vector<std::string>{GamesServiceManager::LeaderboardId}));
    // The callback refers to the local vector, and the service lives on after this test, so it
    // must be removed here.
    games().SetLeaderboardScreen(nullptr);
}

TEST(NativeHelperTest, ToastsKeepTheirTextAndTheRestDoNothing) {
    std::string shown;
    NativeHelper::SetToastSink([&](const std::string& text) { shown = text; });
    NativeHelper::ShowToast("Saved");
    EXPECT_EQ(shown, "Saved");
    EXPECT_EQ(NativeHelper::toastString, "Saved");
    // Removed for the same reason: the sink holds a reference to the local string.
    NativeHelper::SetToastSink(nullptr);
    EXPECT_EQ(NativeHelper::GetCountryCode(), "");
    EXPECT_EQ(NativeHelper::GetCountry(), "");
}
