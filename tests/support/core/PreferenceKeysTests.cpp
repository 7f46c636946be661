#include "support/core/PreferenceKeys.h"

#include <gtest/gtest.h>

namespace {

TEST(PreferenceKeys, FreshStoreReadsTheDefaults) {
    Engine::MemoryPreferenceStore store;
    EXPECT_TRUE(Prefs::GetBool(store, Prefs::IsEnableSound));
    EXPECT_TRUE(Prefs::GetBool(store, Prefs::IsEnableMusic));
    for (const Prefs::IntKey& key :
         {Prefs::SessionCount, Prefs::GameCount, Prefs::NotiCurrentScore, Prefs::NotfiBestScore,
          Prefs::AutoSignIn, Prefs::PaddingBannerYValue, Prefs::ShowInterAtNMM})
        EXPECT_EQ(Prefs::Get(store, key), 0) << key.Name;
    EXPECT_EQ(Prefs::Get(store, Prefs::RefreshRateInter), 120);
    EXPECT_EQ(Prefs::Get(store, Prefs::NotiLifetimeScore), 0.0f);
    EXPECT_EQ(Prefs::Get(store, Prefs::CurrentSessionTime), 0.0f);
    for (const Prefs::TextKey& key : {Prefs::SessionStartDate, Prefs::JoinDate, Prefs::AdIds})
        EXPECT_EQ(Prefs::Get(store, key), "") << key.Name;
}

TEST(PreferenceKeys, KeyNamesAreTheStoredNames) {
    EXPECT_STREQ(Prefs::SessionCount.Name, "session_flag");
    EXPECT_STREQ(Prefs::GameCount.Name, "completed_game_count");
    EXPECT_STREQ(Prefs::SessionStartDate.Name, "SessionStartKey");
    EXPECT_STREQ(Prefs::NotfiBestScore.Name, "noti_best_score");
}

TEST(PreferenceKeys, WritesFlushOnlyForKeysThatAskForIt) {
    Engine::MemoryPreferenceStore store;
    Prefs::SetBool(store, Prefs::IsEnableSound, false);
    EXPECT_EQ(store.FlushCount(), 0);
    EXPECT_EQ(store.GetInt("is_enable_sound", 7), 0);
    Prefs::Set(store, Prefs::SessionCount, 3);
    EXPECT_EQ(store.FlushCount(), 1);
    Prefs::Set(store, Prefs::NotiLifetimeScore, 12.5f);
    Prefs::Set(store, Prefs::JoinDate, std::string("20261222"));
    EXPECT_EQ(store.FlushCount(), 3);
    EXPECT_EQ(Prefs::Get(store, Prefs::JoinDate), "20261222");
    EXPECT_FLOAT_EQ(Prefs::Get(store, Prefs::NotiLifetimeScore), 12.5f);
}

}  // namespace
