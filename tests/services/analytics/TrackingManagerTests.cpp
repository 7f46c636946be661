/*
 * Checks the names TrackingManager reports, the parameters it derives, its filter for screens and
 * its log of one JSON object per line, then the time and device values of StatisticHelper. The
 * manager is driven through static calls, so its log and first-launch source outlive a single
 * test, and the fixture puts both back afterwards. Log tests open a file in a scratch directory,
 * track, close, and only then read the file back. Tests whose expected values depend on the
 * current time pin the clock first.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "common/TempDir.h"
#include "services/analytics/StatisticHelper.h"
#include "services/analytics/TrackingManager.h"

using namespace Analytics;
using Engine::DateTime;

namespace {

// The factor shows that a tick is 100 ns: one second is 10'000'000 ticks. The parameter is 64-bit
// because a present-day value such as 1'780'000'000 s becomes 1.78e16 ticks, far beyond 32 bits.
DateTime fromUnixSeconds(int64_t seconds) {
    return DateTime::FromUnixTicks(seconds * 10'000'000);
}

// Parses each line as a JSON document of its own. A blank or broken line makes parse throw, which
// fails the calling test, while a file that can't be opened gives an empty vector, so callers
// check the line count first.
std::vector<nlohmann::json> readLines(const std::filesystem::path& path) {
    std::vector<nlohmann::json> lines;
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);)
        lines.push_back(nlohmann::json::parse(line));
    return lines;
}

// Resets the manager's first-launch source and log around each test.
class TrackingManagerTest : public ::testing::Test {
protected:
    // Runs before the fixture's members are destroyed, so the log is closed while its scratch
    // directory still exists. The empty source drops any lambda a test installed, which the test
    // without a tracking record relies on.
    void TearDown() override {
        TrackingManager::CloseLog();
        TrackingManager::SetFirstLaunchSource({});
    }
    // Must stay declared before _path, whose initializer calls _scratch.Dir(); members are
    // initialized in declaration order.
    Testing::TempDir _scratch{"tolvanis-analytics"};
    std::filesystem::path _path = _scratch.Dir() / "analytics.jsonl";
};

}  // namespace

TEST_F(TrackingManagerTest, ButtonIdsAreTheirNames) {
    EXPECT_EQ(TrackingManager::GetTapButtonId(TapButtonId::btn_pause_sound_on),
              "btn_pause_sound_on");
    EXPECT_EQ(TrackingManager::GetTapButtonId(TapButtonId::btn_mainmenu_play), "btn_mainmenu_play");
    EXPECT_EQ(TrackingManager::GetTapButtonId(TapButtonId::btn_pause_haptic_on),
              "btn_pause_haptic_on");
    EXPECT_EQ(TrackingManager::GetTapButtonId(TapButtonId::btn_rating_close), "btn_rating_close");
    // The buttons take the values 0 to 25, so 26 is the first one past the end and has to give the
    // fallback name.
    EXPECT_EQ(TrackingManager::GetTapButtonId(static_cast<TapButtonId>(26)), "unknown");
    EXPECT_EQ(NameOf(EventType::CompleteRewardedAds), "CompleteRewardedAds");
    EXPECT_EQ(NameOf(EventType::TUTO_STEP), "TUTO_STEP");
    EXPECT_EQ(NameOf(AttributionEventType::open_2nd_session_d2), "open_2nd_session_d2");
    EXPECT_EQ(NameOf(AttributionEventType::finish_3rd_game), "finish_3rd_game");
}

// The reporting contract: every value of each enumeration and the name it is reported as.
TEST_F(TrackingManagerTest, VocabularyNamesFollowTheirValues) {
    // The position in each list is the enumerator's numeric value: GAMEOVER, third here, must be
    // 2. Inserting or reordering enumerators therefore fails the loops below, and one appended at
    // the end needs its name appended to the list too.
    const std::vector<std::string> events = {"NEW_GAME_START",
                                             "FIRST_LAUNCH",
                                             "GAMEOVER",
                                             "TUTO_START",
                                             "TUTO_COMPLETE",
                                             "TUTO_STEP",
                                             "SCREEN_VIEW",
                                             "BUTTON_TAP",
                                             "RATING",
                                             "NEW_HIGHSCORE",
                                             "PUSH_NOTIFICATION_RESULT",
                                             "LoadBannerFailed",
                                             "LoadInterstitialFailed",
                                             "LoadRewardedAdFailed",
                                             "ShowInterstitial",
                                             "ShowRewardedAd",
                                             "ClickBannerAds",
                                             "ClickInterstitialAds",
                                             "CompleteRewardedAds"};
    const std::vector<std::string> attributions = {
        "click_ad",        "click_banner_ad",     "click_interstitial_ad", "click_rewarded_ad",
        "show_ad",         "show_banner",         "show_interstitial",     "complete_rewarded_ads",
        "finish_tutorial", "open_2nd_session_d1", "open_2nd_session_d2",   "finish_1st_game_d1",
        "finish_2nd_game", "finish_3rd_game"};
    const std::vector<std::string> buttons = {
        "btn_mainmenu_play",      "btn_mainmenu_sound",    "btn_mainmenu_leaderboard",
        "btn_mainmenu_feedback",  "btn_actionphase_pause", "btn_pause_home",
        "btn_pause_sound",        "btn_pause_replay",      "btn_pause_resume",
        "btn_restart_yes",        "btn_restart_no",        "btn_gameover_replay",
        "btn_gameover_review",    "btn_omc_yes",           "btn_omc_no",
        "btn_softpermission_yes", "btn_softpermission_no", "btn_feedback_send",
        "btn_feedback_close",     "btn_rating_close",      "btn_pause_hint_off",
        "btn_pause_hint_on",      "btn_pause_sound_off",   "btn_pause_sound_on",
        "btn_pause_haptic_off",   "btn_pause_haptic_on"};
    for (size_t i = 0; i < events.size(); ++i)
        EXPECT_EQ(NameOf(static_cast<EventType>(i)), events[i]) << i;
    for (size_t i = 0; i < attributions.size(); ++i)
        EXPECT_EQ(NameOf(static_cast<AttributionEventType>(i)), attributions[i]) << i;
    for (size_t i = 0; i < buttons.size(); ++i)
        EXPECT_EQ(TrackingManager::GetTapButtonId(static_cast<TapButtonId>(i)), buttons[i]) << i;
    // One past the end of each list: 19 for events and 14 for attribution events. Besides testing
    // the fallback, this catches an enumerator that was appended and named but not added to the
    // lists above, since its name would come back instead of "unknown".
    EXPECT_EQ(NameOf(static_cast<EventType>(events.size())), "unknown");
    EXPECT_EQ(NameOf(static_cast<AttributionEventType>(attributions.size())), "unknown");

    // Each parameter text equals its constant's name.
    namespace P = ParameterName;
    const std::pair<const char*, const char*> parameters[] = {
        {P::BUTTON_ID, "BUTTON_ID"},
        {P::SCORE, "SCORE"},
        {P::MOVE, "MOVE"},
        {P::DURATION, "DURATION"},
        {P::STEP_INDEX, "STEP_INDEX"},
        {P::SCREEN_ID, "SCREEN_ID"},
        {P::RATE, "RATE"},
        {P::RESULT, "RESULT"},
        {P::DURATION_RANGE_MINUTES, "DURATION_RANGE_MINUTES"},
        {P::DURATION_RANGE_MINUTES_STR, "DURATION_RANGE_MINUTES_STR"},
        {P::DAYS_FROM_FIRST_LAUNCH, "DAYS_FROM_FIRST_LAUNCH"},
        {P::OMC_SCORE, "OMC_SCORE"},
        {P::HIGH_SCORE, "HIGH_SCORE"},
        {P::SCORE_RATIO, "SCORE_RATIO"},
        {P::PLAYTIME_DAY, "PLAYTIME_DAY"},
        {P::PLAYTIME_GAME, "PLAYTIME_GAME"},
        {P::PLAYTIME_DAY_STR, "PLAYTIME_DAY_STR"},
        {P::PLAYTIME_GAME_STR, "PLAYTIME_GAME_STR"}};
    // STREQ compares the characters; EXPECT_EQ on two const char* would compare addresses.
    for (const auto& [text, name] : parameters)
        EXPECT_STREQ(text, name);
}

// The cases fit one rule: whole minutes, plus nothing for no remainder, a half for a remainder
// below 30 s and a full minute from 30 s on. So 70 s is 1 min 10 s and gives 1.5, 95 s is 1 min 35
// s and gives 2, and 150 s gives 3. Negative time counts as zero.
TEST_F(TrackingManagerTest, PlayMinutesRoundToHalfOrWholeMinutes) {
    struct Case {
        int Seconds;
        float Minutes;
        const char* Text;
    };
    const Case cases[] = {{0, 0.0f, "0"},   {29, 0.5f, "0.5"}, {30, 1.0f, "1"},   {59, 1.0f, "1"},
                          {60, 1.0f, "1"},  {61, 1.5f, "1.5"}, {70, 1.5f, "1.5"}, {95, 2.0f, "2"},
                          {120, 2.0f, "2"}, {150, 3.0f, "3"},  {-5, 0.0f, "0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Seconds);
        EXPECT_FLOAT_EQ(TrackingManager::PlayMinutes(c.Seconds), c.Minutes);
        // The text has no trailing ".0": 1.0 becomes "1", while 1.5 stays "1.5".
        EXPECT_EQ(TrackingManager::MinutesText(TrackingManager::PlayMinutes(c.Seconds)), c.Text);
    }
}

// The arguments are seconds, score and moves, in that order; distinct values make a swap show up.
// The typed std::get also checks how each value is stored, because asking for another type than
// the one held throws, as does at() for a missing key.
TEST_F(TrackingManagerTest, GameOverParametersCarryDurationScoreAndMoves) {
    const Parameters p = TrackingManager::GameOverParameters(95, 1234, 17);
    EXPECT_EQ(std::get<int32_t>(p.at(ParameterName::DURATION)), 95);
    // 95 s is 1 min 35 s, and the 35 s count as a full minute, hence 2.
    EXPECT_FLOAT_EQ(std::get<float>(p.at(ParameterName::DURATION_RANGE_MINUTES)), 2.0f);
    EXPECT_EQ(std::get<std::string>(p.at(ParameterName::DURATION_RANGE_MINUTES_STR)), "2");
    EXPECT_EQ(std::get<int32_t>(p.at(ParameterName::SCORE)), 1234);
    EXPECT_EQ(std::get<int32_t>(p.at(ParameterName::MOVE)), 17);
    // The five entries checked above are the whole set, so an extra parameter fails here.
    EXPECT_EQ(p.size(), 5u);
}

TEST_F(TrackingManagerTest, DaysFromFirstLaunchAreWholeDaysTruncated) {
    // This instant is 20:26:40 UTC, well away from midnight. The case of 86399 s therefore falls
    // on the next UTC date yet still expects 0, which shows that elapsed spans of 24 hours are
    // counted and not changes of date.
    const DateTime first = fromUnixSeconds(1'780'000'000);
    TrackingManager::SetFirstLaunchSource([first] { return std::optional<DateTime>(first); });
    struct Case {
        int64_t SecondsLater;
        int Days;
    };
    // The pairs sit on either side of a day's end: 172799 s is one second short of two days and
    // gives 1, 172800 s gives 2.
    const Case cases[] = {{0, 0},         {86399, 0},          {86400, 1}, {2 * 86400 - 1, 1},
                          {2 * 86400, 2}, {10 * 86400 + 5, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.SecondsLater);
        // Built anew for each case, so the current time is the first launch plus that case's
        // offset.
        const Engine::PinnedClock clock(fromUnixSeconds(1'780'000'000 + c.SecondsLater));
        EXPECT_EQ(TrackingManager::GetDaysFromFirstLaunch(), c.Days);
    }
}

// Covers two ways of having no date: no source installed at all, and a source that returns an
// empty optional.
TEST_F(TrackingManagerTest, WithoutTrackingRecordDaysAreZeroAndJoinDateEmpty) {
    EXPECT_EQ(TrackingManager::GetDaysFromFirstLaunch(), 0);
    EXPECT_EQ(TrackingManager::GetJoinDate(), "");
    TrackingManager::SetFirstLaunchSource([] { return std::optional<DateTime>(); });
    EXPECT_EQ(TrackingManager::GetDaysFromFirstLaunch(), 0);
}

TEST_F(TrackingManagerTest, JoinDateIsLocalYearMonthDay) {
    // Noon UTC keeps the local date the same in every time zone from -11 to +11.
    const DateTime first = *DateTime::Parse("2026-03-07T12:00:00Z");
    TrackingManager::SetFirstLaunchSource([first] { return std::optional<DateTime>(first); });
    // Month and day are padded to two digits, so 7 March gives "0307" after the year.
    EXPECT_EQ(TrackingManager::GetJoinDate(), "20260307");
}

// The filter compares the whole name and its case: "Shield" is skipped but "shield" is reported,
// and "DialogRate" passes although "DialogConfirm" does not.
TEST_F(TrackingManagerTest, ScreenFilterSkipsLoadingStartUpAndConfirmation) {
    for (const char* name : {"Shield", "Bootstrap", "DialogConfirm"})
        EXPECT_FALSE(TrackingManager::IsReportedScreen(name)) << name;
    for (const char* name : {"Gameplay", "DialogRate", "Gameover", "Restart", "shield"})
        EXPECT_TRUE(TrackingManager::IsReportedScreen(name)) << name;
    EXPECT_EQ(TrackingManager::GetSceneId("Gameplay"), "");
}

// OpenLog is not called here, so both reports must run through without a log and must not open one
// themselves.
TEST_F(TrackingManagerTest, NothingIsWrittenWhileTheLogIsOff) {
    TrackingManager::TrackEvent(EventType::FIRST_LAUNCH);
    TrackingManager::OnSceneShowed("Gameplay");
    EXPECT_FALSE(std::filesystem::exists(_path));
    EXPECT_FALSE(TrackingManager::IsLogOpen());
}

TEST_F(TrackingManagerTest, LogWritesOneJsonLinePerReport) {
    // The quarter second checks the fraction in the log, which is written with three digits: .25
    // becomes .250.
    const Engine::PinnedClock clock(*DateTime::Parse("2026-12-22T21:30:08.25Z"));
    ASSERT_TRUE(TrackingManager::OpenLog(_path.string()));
    TrackingManager::TrackEvent(EventType::FIRST_LAUNCH);
    TrackingManager::TrackEvent(EventType::GAMEOVER,
                                TrackingManager::GameOverParameters(70, 40, 3));
    TrackingManager::TrackAttributionEvent(AttributionEventType::open_2nd_session_d1);
    TrackingManager::OnSceneShowed("Shield");  // filtered: not reported
    TrackingManager::OnSceneShowed("Gameplay");
    TrackingManager::OnSceneHid("Bootstrap");  // no event, but the log shows every hidden screen
    TrackingManager::CloseLog();

    const auto lines = readLines(_path);
    // Six calls were made and the filtered "Shield" leaves no line, so five remain.
    ASSERT_EQ(lines.size(), 5u);
    // Comparing the whole object also proves that an event without parameters gets no "parameters"
    // key.
    EXPECT_EQ(lines[0], (nlohmann::json{{"time", "2026-12-22T21:30:08.250Z"},
                                        {"kind", "event"},
                                        {"name", "FIRST_LAUNCH"}}));
    EXPECT_EQ(lines[1]["name"], "GAMEOVER");
    EXPECT_EQ(lines[1]["parameters"]["DURATION"], 70);
    // 70 s is 1 min 10 s, so 1.5. That value is exact in binary, so it can be compared for
    // equality after the trip through float and JSON text.
    EXPECT_EQ(lines[1]["parameters"]["DURATION_RANGE_MINUTES"], 1.5);
    EXPECT_EQ(lines[1]["parameters"]["DURATION_RANGE_MINUTES_STR"], "1.5");
    EXPECT_EQ(lines[1]["parameters"]["MOVE"], 3);
    EXPECT_EQ(lines[2]["kind"], "attribution");
    EXPECT_EQ(lines[2]["name"], "open_2nd_session_d1");
    EXPECT_EQ(lines[3]["kind"], "screen_shown");
    EXPECT_EQ(lines[3]["name"], "Gameplay");
    EXPECT_EQ(lines[3]["parameters"]["SCREEN_ID"], "");
    // "Bootstrap" is skipped by the screen filter when shown, yet its hiding is logged: the filter
    // does not apply to this kind of line.
    EXPECT_EQ(lines[4]["kind"], "screen_hidden");
    EXPECT_EQ(lines[4]["name"], "Bootstrap");
    EXPECT_FALSE(lines[4].contains("parameters"));
}

// Opening an existing log must keep what it holds. Had the second open truncated the file, only
// TUTO_START would be left and the count would be 1.
TEST_F(TrackingManagerTest, LogAppendsAcrossOpens) {
    ASSERT_TRUE(TrackingManager::OpenLog(_path.string()));
    TrackingManager::TrackEvent(EventType::NEW_GAME_START);
    TrackingManager::CloseLog();
    ASSERT_TRUE(TrackingManager::OpenLog(_path.string()));
    TrackingManager::TrackEvent(EventType::TUTO_START);
    TrackingManager::CloseLog();
    const auto lines = readLines(_path);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1]["name"], "TUTO_START");
}

// The parent directory is missing, so the file can't be created. A failed open has to leave the
// manager in the same state as a closed log, in which tracking is still allowed.
TEST_F(TrackingManagerTest, UnopenableLogWarnsAndStaysOff) {
    EXPECT_FALSE(TrackingManager::OpenLog("/nonexistent-dir/for/sure/analytics.jsonl"));
    EXPECT_FALSE(TrackingManager::IsLogOpen());
    TrackingManager::TrackEvent(EventType::FIRST_LAUNCH);  // must not crash
}

TEST_F(TrackingManagerTest, StatisticHelperFixedValuesAndUnixTime) {
    // One day and 1.9 s after the epoch is 86401.9 s. The expected 86401 shows that the fraction
    // is cut off, since rounding would give 86402.
    const Engine::PinnedClock clock(*DateTime::Parse("1970-01-02T00:00:01.9Z"));
    EXPECT_EQ(StatisticHelper::GetUnixTime(), 86401);
    EXPECT_EQ(StatisticHelper::GetTimeStamp(), "86401");
    const auto& info = StatisticHelper::GetDeviceInfo();
    EXPECT_EQ(info.Platform, "Android");
    EXPECT_EQ(info.GameId, "4QRVM.A");
    EXPECT_EQ(info.Name, "Marlowen");
    EXPECT_EQ(info.Country, "");
    EXPECT_FALSE(info.Version.empty());
    // Compares addresses: repeated calls return a reference to the same object, not a fresh copy.
    EXPECT_EQ(&info, &StatisticHelper::GetDeviceInfo());
}
