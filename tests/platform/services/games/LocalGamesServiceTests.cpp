/*
 * Exercises sign-in, score submission, score loading and the leaderboard list of a games service
 * that keeps its scores in a local file. The service is one instance for the whole process, so the
 * fixture gives it a new directory and scheduler and resets its settings around each test. Answers
 * arrive through the scheduler: a test makes its calls, advances the clock past the latency and
 * only then looks at what the callbacks stored. Reporting and loading need a sign-in first, while
 * StoredScore and TopScores read the file's content without one.
 */
#include "platform/services/games/LocalGamesService.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "platform/core/Log.h"
#include "platform/storage/Storage.h"
#include "platform/storage/TestFiles.h"

using Engine::Games::LocalGamesService;

namespace {

constexpr const char* Board = "board";

class LocalGamesServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Storage::SetDataDirectory(_dir.Path());
        // The instance outlives each test, so a sign-in left by the one before has to be dropped.
        games().ResetSession();
        games().SetOffline(false);
        games().SetScheduler(&_scheduler);
        // Every answer takes 0.25: advancing by 0.1 is too early, and the usual 0.5 is well past
        // it.
        games().SetLatency(0.25f);
        games().SetLeaderboardScreen(nullptr);
    }
    // The scheduler is a member that dies with the fixture, so the longer-lived service must let
    // go of it here.
    void TearDown() override {
        games().ResetSession();
        games().SetScheduler(nullptr);
    }
    LocalGamesService& games() { return LocalGamesService::Instance(); }
    // Activates, signs in and advances past the latency, so the callback has run before the local
    // it writes to goes out of scope. If no callback came, the answer is false.
    bool signIn() {
        games().Activate();
        std::optional<bool> result;
        games().Authenticate([&](bool ok) { result = ok; });
        _scheduler.Advance(0.5);
        return result.value_or(false);
    }

    // A new directory for each test, so no score file carries over.
    TestFiles::TempDir _dir;
    Engine::Scheduler _scheduler;
};

}  // namespace

TEST_F(LocalGamesServiceTest, SignInCompletesLaterOnTheMainLoop) {
    games().Activate();
    // An optional tells "not answered yet" apart from "answered false".
    std::optional<bool> result;
    games().Authenticate([&](bool ok) { result = ok; });
    EXPECT_FALSE(result.has_value());
    EXPECT_FALSE(games().IsAuthenticated());
    _scheduler.Advance(0.1);
    EXPECT_FALSE(result.has_value());
    // 0.1 + 0.2 = 0.3 passes the latency of 0.25, so the answer arrives in this step.
    _scheduler.Advance(0.2);
    EXPECT_EQ(result, true);
    EXPECT_TRUE(games().IsAuthenticated());
    EXPECT_EQ(games().UserId(), LocalGamesService::LocalUserId);
}

TEST_F(LocalGamesServiceTest, OfflineOrInactiveSignInFails) {
    games().SetOffline(true);
    EXPECT_FALSE(signIn());
    EXPECT_FALSE(games().IsAuthenticated());
    EXPECT_EQ(games().UserId(), "");
    // Also undoes the activation made by signIn. With offline switched off again, the missing
    // Activate is the only reason left for the second failure.
    games().ResetSession();
    games().SetOffline(false);
    std::optional<bool> result;
    games().Authenticate([&](bool ok) { result = ok; });  // not activated
    _scheduler.Advance(0.5);
    EXPECT_EQ(result, false);
}

TEST_F(LocalGamesServiceTest, TheLeaderboardKeepsTheBestScoreInAFile) {
    ASSERT_TRUE(signIn());
    std::vector<bool> results;
    games().ReportScore(3000, Board, [&](bool ok) { results.push_back(ok); });
    // The lower score is accepted as a submission and answers true, but the stored best stays
    // 3000.
    games().ReportScore(1200, Board, [&](bool ok) { results.push_back(ok); });
    _scheduler.Advance(0.5);
    EXPECT_EQ(results, (std::vector<bool>{true, true}));
    EXPECT_EQ(games().StoredScore(Board, LocalGamesService::LocalUserId), 3000);

    std::optional<int64_t> loaded;
    games().LoadScore(Board, games().UserId(), [&](bool ok, int64_t score) {
        EXPECT_TRUE(ok);
        loaded = score;
    });
    _scheduler.Advance(0.5);
    EXPECT_EQ(loaded, 3000);
    // The two parts are joined without a separator, so one of them has to carry the slash.
    EXPECT_TRUE(Engine::Storage::Exists(_dir.Path() + LocalGamesService::FileName));
}

TEST_F(LocalGamesServiceTest, ANewPlayerLoadsZero) {
    ASSERT_TRUE(signIn());
    std::optional<int64_t> loaded;
    games().LoadScore(Board, games().UserId(), [&](bool ok, int64_t score) {
        // Having no score yet counts as a successful load of 0, not as a failure.
        EXPECT_TRUE(ok);
        loaded = score;
    });
    _scheduler.Advance(0.5);
    EXPECT_EQ(loaded, 0);
}

TEST_F(LocalGamesServiceTest, SignedOutCallsFail) {
    std::optional<bool> reported, loaded;
    games().ReportScore(10, Board, [&](bool ok) { reported = ok; });
    games().LoadScore(Board, "someone", [&](bool ok, int64_t) { loaded = ok; });
    _scheduler.Advance(0.5);
    EXPECT_EQ(reported, false);
    EXPECT_EQ(loaded, false);
    // A refused submission must not even create the file.
    EXPECT_FALSE(Engine::Storage::Exists(_dir.Path() + LocalGamesService::FileName));
}

TEST_F(LocalGamesServiceTest, ADamagedScoreFileIsKeptAsideAndTheBoardStartsEmpty) {
    TestFiles::WriteFile(_dir.Path() + LocalGamesService::FileName, "{broken");
    ASSERT_TRUE(signIn());
    // Capturing starts after the sign-in, so the warning has to come from the load, which is when
    // the damage is noticed.
    Engine::LogCapture log;
    std::optional<int64_t> loaded;
    games().LoadScore(Board, games().UserId(), [&](bool, int64_t score) { loaded = score; });
    _scheduler.Advance(0.5);
    EXPECT_EQ(loaded, 0);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "damaged"));
    // The damaged file survives under a new name, exactly once, so its content can still be looked
    // at.
    EXPECT_EQ(TestFiles::FilesStartingWith(_dir.Path(), "games_service.json.damaged-").size(), 1u);
}

TEST_F(LocalGamesServiceTest, APlayerEntryThatCannotHoldScoresIsReplacedOnSubmission) {
    // All four are valid JSON, but none is an object that could hold a score for each board.
    for (const char* entry : {"5", "\"x\"", "[1,2]", "null"}) {
        SCOPED_TRACE(entry);
        // For the first entry the file reads {"other":{"board":9},"local_player":5}.
        TestFiles::WriteFile(
            _dir.Path() + LocalGamesService::FileName,
            std::string("{\"other\":{\"board\":9},\"local_player\":") + entry + "}");
        ASSERT_TRUE(signIn());
        Engine::LogCapture log;
        std::optional<bool> reported;
        games().ReportScore(700, Board, [&](bool ok) { reported = ok; });
        _scheduler.Advance(0.5);
        EXPECT_EQ(reported, true);
        EXPECT_EQ(games().StoredScore(Board, LocalGamesService::LocalUserId), 700);
        // Only the unusable entry is replaced; the other player's score in the same file must
        // survive the write.
        EXPECT_EQ(games().StoredScore(Board, "other"), 9);
        EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0u);
        // A null entry is replaced without a warning, so the text must be present for the other
        // three and absent for null.
        EXPECT_EQ(log.Contains(Engine::LogLevel::Warning, "is damaged; replaced"),
                  std::string(entry) != "null");
    }
}

TEST_F(LocalGamesServiceTest, TheLeaderboardScreenIsLoggedUntilTheGameHasOne) {
    Engine::LogCapture log;
    games().ShowLeaderboardUI(Board);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Info, "would open the leaderboard screen"));
    std::string opened;
    games().SetLeaderboardScreen([&](const std::string& id) { opened = id; });
    games().ShowLeaderboardUI(Board);
    EXPECT_EQ(opened, Board);
}

TEST_F(LocalGamesServiceTest, WithoutASchedulerCompletionsRunAtOnce) {
    games().SetScheduler(nullptr);
    games().Activate();
    bool done = false;
    // With no scheduler the callback runs inside the call itself, so done is checked without
    // advancing any clock.
    games().Authenticate([&](bool ok) { done = ok; });
    EXPECT_TRUE(done);
}

// A stored score of 2^63 or more does not fit: it is refused (read as 0), where it wrapped to a
// negative value and let any lower score replace it. A negative one (found by the fuzz target)
// is refused the same way.
TEST_F(LocalGamesServiceTest, AStoredScoreBeyondTheRangeIsRefused) {
    // The first value is one above the largest int64_t, the second is the largest unsigned 64-bit
    // number, which would turn into -1 if converted, and the third is plainly negative.
    for (const char* stored : {"9223372036854775808", "18446744073709551615", "-2"}) {
        TestFiles::WriteFile(_dir.Path() + LocalGamesService::FileName,
                             std::string("{\"") + LocalGamesService::LocalUserId + "\":{\"" +
                                 Board + "\":" + stored + "}}");
        EXPECT_EQ(games().StoredScore(Board, LocalGamesService::LocalUserId), 0) << stored;
    }
}

// Anything but a regular file in the score file's place is damage; one that may not be read is
// kept as it is and never written over.
TEST_F(LocalGamesServiceTest, OddOrUnreadableScoreFilesAreHandledSafely) {
    const std::string path = _dir.Path() + LocalGamesService::FileName;
    // The directory is not empty, so it can be neither removed by a plain rmdir nor replaced by
    // renaming a file over it; it has to be moved aside whole.
    std::filesystem::create_directories(path + "/inside");
    ASSERT_TRUE(signIn());
    std::optional<bool> reported;
    games().ReportScore(40, Board, [&](bool ok) { reported = ok; });
    _scheduler.Advance(0.5);
    EXPECT_EQ(reported, true);
    EXPECT_TRUE(std::filesystem::is_regular_file(path));
    EXPECT_EQ(TestFiles::FilesStartingWith(_dir.Path(), "games_service.json.damaged-").size(), 1u);

    // Read now, while the permissions still allow it, to compare with after the refused write.
    const std::string before = TestFiles::ReadFile(path);
    ::chmod(path.c_str(), 0);
    {
        // Root can read a file whatever its mode says, so permissions are made to count for this
        // block only; the mode is restored after it ends.
        const TestFiles::PermissionsApply asAnOrdinaryUser;
        // Cleared so that the old true cannot stand in for the second answer.
        reported.reset();
        games().ReportScore(90, Board, [&](bool ok) { reported = ok; });
        _scheduler.Advance(0.5);
    }
    ::chmod(path.c_str(), 0644);
    EXPECT_EQ(reported, false);
    EXPECT_EQ(TestFiles::ReadFile(path), before);
}

// The leaderboard screen's list: each best score once, highest first, with the day it was
// reached, at most MaxEntries rows; a best score from a file written before the table existed
// still shows, without a day, and rows damaged by hand are skipped.
TEST_F(LocalGamesServiceTest, TopScoresListTheBestScoresWithTheirDay) {
    ASSERT_TRUE(signIn());
    // Five submissions make three rows: the second 300 is a duplicate and 0 is not listed. The
    // callback may be null.
    for (int64_t score : {100, 300, 200, 300, 0})
        games().ReportScore(score, Board, nullptr);
    _scheduler.Advance(0.5);
    auto rows = games().TopScores(Board);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].Score, 300);
    EXPECT_EQ(rows[1].Score, 200);  // lower than the best, still among the best scores
    EXPECT_EQ(rows[2].Score, 100);
    EXPECT_EQ(rows[0].UserId, LocalGamesService::LocalUserId);
    // The day depends on when the test runs, so only the length of a year-month-day text is
    // checked.
    EXPECT_EQ(rows[0].Date.size(), 10u);
    EXPECT_EQ(games().StoredScore(Board, LocalGamesService::LocalUserId), 300);

    // Twenty rising scores overflow the table: 1019 down to 1010 stay, and the earlier 300, 200
    // and 100 are pushed out.
    for (int64_t score = 1000; score < 1020; ++score)
        games().ReportScore(score, Board, nullptr);
    _scheduler.Advance(0.5);
    rows = games().TopScores(Board);
    ASSERT_EQ(rows.size(), LocalGamesService::MaxEntries);
    EXPECT_EQ(rows.front().Score, 1019);
    EXPECT_EQ(rows.back().Score, 1010);
}

TEST_F(LocalGamesServiceTest, TopScoresKeepOlderFilesAndSkipDamagedRows) {
    // The best score sits under "board" and the table under "board/top". The best, 700, has no row
    // in the table, so it is added without a day; the 500 row is kept, the three malformed rows
    // are skipped, and the other player's 900 comes first.
    TestFiles::WriteFile(
        _dir.Path() + LocalGamesService::FileName,
        R"({"local_player": {"board": 700, "board/top": [{"score": 500, "date": "2026-12-01"},
                         {"score": "x"}, 7, {"date": "2026-12-02"}]},
                         "other_player": {"board": 900}})");
    const auto rows = games().TopScores(Board);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].UserId, "other_player");
    EXPECT_EQ(rows[0].Score, 900);
    EXPECT_EQ(rows[1].Score, 700);
    EXPECT_EQ(rows[1].Date, "");
    EXPECT_EQ(rows[2].Score, 500);
    EXPECT_EQ(rows[2].Date, "2026-12-01");
}
