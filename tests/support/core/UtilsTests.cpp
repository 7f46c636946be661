#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <vector>

#include "support/core/Constants.h"
#include "support/core/TextUtils.h"
#include "support/core/Utils.h"

namespace {

TEST(TextUtils, KnownKeysGiveTheirTextsAndOthersGiveEmpty) {
    EXPECT_EQ(TextUtils::GetTextByKey("restart_title"), "NOTICE");
    EXPECT_EQ(TextUtils::GetTextByKey(Constants::TextKeys::Restart::Message),
              "Are you sure you want \nto restart?");
    EXPECT_EQ(TextUtils::GetTextByKey(Constants::TextKeys::RequestNotification::No), "NOT NOW");
    EXPECT_EQ(TextUtils::GetTextByKey(Constants::TextKeys::Yes), "YES");
    EXPECT_EQ(TextUtils::GetTextByKey("RESTART_TITLE"), "");
    EXPECT_EQ(TextUtils::GetTextByKey("restart_title "), "");
    EXPECT_EQ(TextUtils::GetTextByKey(""), "");
}

TEST(Shuffle, ShortListsStayUnchanged) {
    std::vector<int> empty, one{42};
    Helper::Utils::Utils::Shuffle(empty);
    Helper::Utils::Utils::Shuffle(one);
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(one, std::vector<int>{42});
}

TEST(Shuffle, KeepsTheEntriesAndReachesEveryOrderEvenly) {
    Engine::Random random(1234);
    std::map<std::vector<int>, int> seen;
    const int rounds = 6000;
    for (int i = 0; i < rounds; ++i) {
        std::vector<int> v{0, 1, 2};
        Helper::Utils::Utils::Shuffle(v, random);
        ++seen[v];
    }
    ASSERT_EQ(seen.size(), 6u);
    for (const auto& [order, count] : seen) {
        EXPECT_NEAR(count, rounds / 6, 120);  // about 4.5 standard deviations
        EXPECT_TRUE(
            std::is_permutation(order.begin(), order.end(), std::vector<int>{0, 1, 2}.begin()));
    }
}

TEST(Extensions, WithZReplacesOnlyTheThirdComponent) {
    struct V3 {
        float x, y, z;
    };
    V3 v = Helper::Utils::Extensions::with_z(V3{1, 2, 3}, 33.0f);
    EXPECT_EQ(v.x, 1.0f);
    EXPECT_EQ(v.y, 2.0f);
    EXPECT_EQ(v.z, 33.0f);
}

TEST(Constants, ComboTableGivesTheLinePoints) {
    const int expected[] = {0, 10, 30, 60, 100, 200, 300};
    for (int n = 0; n <= 6; ++n)
        EXPECT_EQ(n == 0 ? 0 : 10 * n + Constants::GameplayConfig::ScoreForCombos[n], expected[n]);
}

}  // namespace
