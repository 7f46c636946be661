/*
 * Checks two parts of the start-up code without running the application: how a window size becomes
 * a resolution class, and how starts are counted in a preference store and reported to analytics.
 * The counting tests share a fixture that keeps the store in memory and opens the analytics log in
 * a scratch directory. Its start() sets the day count, makes one counting call and returns just
 * the names which that call added to the log, so a test can chain several starts and judge each
 * one alone.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "common/TempDir.h"
#include "platform/core/Log.h"
#include "platform/core/PreferenceStore.h"
#include "screens/Bootstrap.h"
#include "services/analytics/TrackingManager.h"

using Scenes::Bootstrap;

namespace {

// days() takes no argument, so the number it returns has to live outside it; start() sets it
// before each count.
int g_days = 0;
int days() {
    return g_days;
}

// Starts counted on one store, with the analytics log capturing what each start reports.
class StartCounterTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Analytics::TrackingManager::OpenLog(_log.string())); }
    void TearDown() override { Analytics::TrackingManager::CloseLog(); }
    // The names reported by one start.
    std::vector<std::string> start(int daysSinceFirst) {
        g_days = daysSinceFirst;
        const auto before = lines();
        Bootstrap::CountApplicationStart(_store, &days);
        // The log grows through the whole test, so the names of this start are those past the
        // earlier line count: with 1 line before and 3 after, the last 2 are returned.
        const auto after = lines();
        return {after.begin() + static_cast<std::ptrdiff_t>(before.size()), after.end()};
    }
    std::vector<std::string> lines() const {
        std::vector<std::string> names;
        std::ifstream file(_log);
        for (std::string line; std::getline(file, line);)
            names.push_back(nlohmann::json::parse(line)["name"]);
        return names;
    }

    Engine::MemoryPreferenceStore _store;
    Testing::TempDir _scratch{"tolvanis-bootstrap"};
    // Built from _scratch, so it has to stay declared after it.
    std::filesystem::path _log = _scratch.Dir() / "analytics.jsonl";
};

}  // namespace

TEST(BootstrapResolution, ClassesFollowTheAspectRatio) {
    struct Case {
        int Width, Height;
        ResolutionType Expected;
    };
    // Height divided by width decides: 2160/1080 = 2.0 is the lowest iPhoneX row, 1450/1000 = 1.45
    // still counts as iPhone, and 1.449 falls to iPad. A window of 0x0 has no ratio and gets
    // iPhone with one warning.
    const Case cases[] = {
        {1080, 2160, ResolutionType::iPhoneX}, {1080, 2400, ResolutionType::iPhoneX},
        {1080, 1920, ResolutionType::iPhone},  {1000, 1450, ResolutionType::iPhone},
        {1000, 1449, ResolutionType::iPad},    {1536, 2048, ResolutionType::iPad},
        {0, 0, ResolutionType::iPhone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.Width) + "x" + std::to_string(c.Height));
        Engine::LogCapture log;
        EXPECT_EQ(Bootstrap::ClassifyResolution(c.Width, c.Height), c.Expected);
        EXPECT_EQ(log.Count(Engine::LogLevel::Warning), c.Width <= 0 ? 1u : 0u)
            << "a window without a size is reported";
    }
}

TEST_F(StartCounterTest, CountsToFiveAndReportsOnlyTheFirstTwoStarts) {
    using V = std::vector<std::string>;
    EXPECT_EQ(start(0), (V{"FIRST_LAUNCH"}));
    EXPECT_EQ(_store.GetInt("session_flag"), 1);
    EXPECT_EQ(start(1), (V{"open_2nd_session_d1", "open_2nd_session_d2"}));
    for (int run = 3; run <= 6; ++run) {
        SCOPED_TRACE(run);
        EXPECT_TRUE(start(1).empty());
        // Runs 3, 4 and 5 store their own number; run 6 leaves the 5 in place.
        EXPECT_EQ(_store.GetInt("session_flag"), std::min(run, 5));
    }
    EXPECT_EQ(_store.FlushCount(), 5)
        << "each counted start is flushed at once; the sixth writes nothing";
}

TEST_F(StartCounterTest, SecondStartAttributionDependsOnTheDaysSinceTheFirst) {
    using V = std::vector<std::string>;
    struct Case {
        int Days;
        V Expected;
    };
    // The d1 name needs at most one day and the d2 name at most two, so 0 and 1 give both, 2 gives
    // d2 alone and 3 gives nothing.
    const Case cases[] = {{0, {"open_2nd_session_d1", "open_2nd_session_d2"}},
                          {1, {"open_2nd_session_d1", "open_2nd_session_d2"}},
                          {2, {"open_2nd_session_d2"}},
                          {3, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Days);
        // Puts the store back to one counted start, whatever the previous case left there.
        _store.SetInt("session_flag", 1);
        EXPECT_EQ(start(c.Days), c.Expected);
        EXPECT_EQ(_store.GetInt("session_flag"), 2);
    }
}

TEST_F(StartCounterTest, DamagedCountStartsAgain) {
    // A negative count is treated as no start at all, so the next start stores 1 and reports a
    // first launch.
    _store.SetInt("session_flag", -7);
    EXPECT_EQ(start(0), (std::vector<std::string>{"FIRST_LAUNCH"}));
    EXPECT_EQ(_store.GetInt("session_flag"), 1);
}
