/*
 * Checks the small shared helpers: the text table, the list shuffle, the vector helper and the
 * combo score table. Text lookups are compared with literal strings, including what comes back for
 * keys that are not in the table. The shuffle is checked in two ways, by replaying its random
 * draws with an equally seeded generator and by counting how often each order turns up.
 */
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
    // Keys match exactly: another case or a trailing space finds nothing, and the answer is an
    // empty text rather than an error.
    EXPECT_EQ(TextUtils::GetTextByKey("RESTART_TITLE"), "");
    EXPECT_EQ(TextUtils::GetTextByKey("restart_title "), "");
    EXPECT_EQ(TextUtils::GetTextByKey(""), "");
    // The cast gives the null pointer a character pointer type. A null key is answered like an
    // unknown one.
    EXPECT_EQ(TextUtils::GetTextByKey(static_cast<const char*>(nullptr)), "");
}

TEST(TextUtils, EveryTableEntryHasItsExactText) {
    struct Case {
        const char* Key;
        const char* Text;
    };
    for (const Case& c : {
             Case{"restart_title", "NOTICE"},
             Case{"restart_message", "Are you sure you want \nto restart?"},
             Case{"request_notfication_title", "TIPS"},
             Case{"request_notfication_message",
                  "We can notify you tips \nto play this game like a Pro! \nDo you want us to?"},
             Case{"not_now_button", "NOT NOW"},
             Case{"no_button", "NO"},
             Case{"yes_button", "YES"},
         })
        EXPECT_EQ(TextUtils::GetTextByKey(c.Key), c.Text) << c.Key;
    namespace Keys = Constants::TextKeys;
    EXPECT_EQ(TextUtils::GetTextByKey(Keys::Restart::Title), "NOTICE");
    EXPECT_EQ(TextUtils::GetTextByKey(Keys::Restart::No), "NO");
    EXPECT_EQ(TextUtils::GetTextByKey(Keys::RequestNotification::Title), "TIPS");
}

TEST(Shuffle, DrawsFromTheShrinkingPrefixAndSwapsWithItsLastEntry) {
    // Each step draws k in 0..n-1, shortens the prefix by one and swaps k with its new end; a twin
    // generator with the same seed replays the draws.
    for (uint64_t seed : {1u, 2u, 3u, 42u, 1000u}) {
        Engine::Random random(seed), twin(seed);
        std::vector<char> list{'a', 'b', 'c', 'd'};
        Helper::Utils::Utils::Shuffle(list, random);
        std::vector<char> expected{'a', 'b', 'c', 'd'};
        // With four entries n runs 4, 3, 2, so k comes from 0..3, 0..2 and 0..1. If the first draw
        // is 1, entries 1 and 3 swap and a b c d becomes a d c b.
        for (int n = 4; n > 1;) {
            const int k = twin.Range(0, n);
            --n;
            std::swap(expected[static_cast<size_t>(k)], expected[static_cast<size_t>(n)]);
        }
        EXPECT_EQ(list, expected) << "seed " << seed;
        // Equal next bits show that both generators have advanced equally far; an extra or missing
        // draw in the shuffle would set them apart.
        EXPECT_EQ(random.NextBits(), twin.NextBits()) << "three draws for four entries";
    }
}

TEST(Shuffle, ShortListsStayUnchanged) {
    std::vector<int> empty, one{42};
    Helper::Utils::Utils::Shuffle(empty);
    Helper::Utils::Utils::Shuffle(one);
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(one, std::vector<int>{42});
}

TEST(Shuffle, KeepsTheEntriesAndReachesEveryOrderEvenly) {
    // The fixed seed makes the counts the same in every run.
    Engine::Random random(1234);
    std::map<std::vector<int>, int> seen;
    const int rounds = 6000;
    for (int i = 0; i < rounds; ++i) {
        std::vector<int> v{0, 1, 2};
        Helper::Utils::Utils::Shuffle(v, random);
        ++seen[v];
    }
    // Three entries have 3 * 2 * 1 = 6 orders, and each should turn up about 6000 / 6 = 1000
    // times, with 880 to 1120 accepted.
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
    // The helper is called with a struct local to this test, so it is not tied to the engine's own
    // vector type.
    V3 v = Helper::Utils::Extensions::with_z(V3{1, 2, 3}, 33.0f);
    EXPECT_EQ(v.x, 1.0f);
    EXPECT_EQ(v.y, 2.0f);
    EXPECT_EQ(v.z, 33.0f);
}

TEST(Constants, ComboTableGivesTheLinePoints) {
    const int expected[] = {0, 10, 30, 60, 100, 200, 300};
    // Clearing n lines earns 10 * n plus the table's bonus: for n = 3 that is 30 + 30 = 60, for n
    // = 6 it is 60 + 240 = 300. Zero lines are answered without reading the table.
    for (int n = 0; n <= 6; ++n)
        EXPECT_EQ(n == 0 ? 0 : 10 * n + Constants::GameplayConfig::ScoreForCombos[n], expected[n]);
}

}  // namespace
