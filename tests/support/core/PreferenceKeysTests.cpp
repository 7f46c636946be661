/*
 * Pins down the keys through which saved preferences are read and written. A key is a whole
 * number, a decimal or a text, and bundles the stored name, the default and a flag telling whether
 * a write is flushed at once. A read from a store without the entry gives the key's default; a
 * write lands under the key's name and is followed by a flush if the key asks for one. The tests
 * use an in-memory store that counts flushes, so both effects can be observed.
 */
#include "support/core/PreferenceKeys.h"

#include <gtest/gtest.h>

namespace {

TEST(PreferenceKeys, FreshStoreReadsTheDefaults) {
    Engine::MemoryPreferenceStore store;
    EXPECT_TRUE(Prefs::GetBool(store, Prefs::IsEnableSound));
    EXPECT_TRUE(Prefs::GetBool(store, Prefs::IsEnableMusic));
    // These whole-number keys start at zero. The two switches above start on and RefreshRateInter
    // starts at 120, so they are checked apart from the loop.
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
    // The names are spelled out as literals because they address saved values: under a changed
    // name an earlier value would not be found and the default would come back.
    EXPECT_STREQ(Prefs::SessionCount.Name, "session_flag");
    EXPECT_STREQ(Prefs::GameCount.Name, "completed_game_count");
    EXPECT_STREQ(Prefs::SessionStartDate.Name, "SessionStartKey");
    EXPECT_STREQ(Prefs::NotfiBestScore.Name, "noti_best_score");
}

TEST(PreferenceKeys, EveryKeyHasItsNameDefaultAndFlushRule) {
    struct IntCase {
        Prefs::IntKey Key;
        const char* Name;
        int32_t Default;
        bool Flushed;
    };
    // The columns are key, stored name, default and flush flag. A changed default or flag has to
    // be changed here as well.
    for (const IntCase& c : {
             IntCase{Prefs::IsEnableSound, "is_enable_sound", 1, false},
             IntCase{Prefs::IsEnableMusic, "is_enable_music", 1, false},
             IntCase{Prefs::SessionCount, "session_flag", 0, true},
             IntCase{Prefs::GameCount, "completed_game_count", 0, true},
             IntCase{Prefs::LastTimeAskNoti, "last_time_ask_noti_permission", 0, true},
             IntCase{Prefs::HaveNotiPermission, "did_user_approve_notification", 0, false},
             IntCase{Prefs::NotiCurrentScore, "noti_current_score", 0, true},
             IntCase{Prefs::NotfiBestScore, "noti_best_score", 0, true},
             IntCase{Prefs::AutoSignIn, "should_auto_signin", 0, true},
             IntCase{Prefs::PaddingBannerYValue, "varnok_padding_banner_y_value", 0, true},
             IntCase{Prefs::RefreshRateInter, "varnok_refresh_rate_inter", 120, true},
             IntCase{Prefs::ShowInterAtNMM, "varnok_show_inter_at_nmm", 0, true},
         }) {
        EXPECT_STREQ(c.Key.Name, c.Name);
        EXPECT_EQ(c.Key.Default, c.Default) << c.Name;
        EXPECT_EQ(c.Key.Flushed, c.Flushed) << c.Name;
    }
    struct FloatCase {
        Prefs::FloatKey Key;
        const char* Name;
        bool Flushed;
    };
    // There is no default column here because both keys must default to 0.
    for (const FloatCase& c : {FloatCase{Prefs::NotiLifetimeScore, "noti_lifetime_score", true},
                               FloatCase{Prefs::CurrentSessionTime, "CurrentSessionTime", false}}) {
        EXPECT_STREQ(c.Key.Name, c.Name);
        EXPECT_EQ(c.Key.Default, 0.0f) << c.Name;
        EXPECT_EQ(c.Key.Flushed, c.Flushed) << c.Name;
    }
    struct TextCase {
        Prefs::TextKey Key;
        const char* Name;
        bool Flushed;
    };
    for (const TextCase& c : {TextCase{Prefs::SessionStartDate, "SessionStartKey", false},
                              TextCase{Prefs::JoinDate, "JoinDate", true},
                              TextCase{Prefs::JoinDateTimeSeconds, "JoinDateTimeSeconds", true},
                              TextCase{Prefs::AdIds, "AdIds", false}}) {
        EXPECT_STREQ(c.Key.Name, c.Name);
        EXPECT_STREQ(c.Key.Default, "") << c.Name;
        EXPECT_EQ(c.Key.Flushed, c.Flushed) << c.Name;
    }
}

TEST(PreferenceKeys, WritesFlushOnlyForKeysThatAskForIt) {
    Engine::MemoryPreferenceStore store;
    Prefs::SetBool(store, Prefs::IsEnableSound, false);
    EXPECT_EQ(store.FlushCount(), 0);
    // A switch is stored as a whole number, so off reads back as 0. The fallback 7 would appear if
    // nothing had been written.
    EXPECT_EQ(store.GetInt("is_enable_sound", 7), 0);
    Prefs::Set(store, Prefs::SessionCount, 3);
    EXPECT_EQ(store.FlushCount(), 1);
    Prefs::Set(store, Prefs::NotiLifetimeScore, 12.5f);
    Prefs::Set(store, Prefs::JoinDate, std::string("20261222"));
    // SessionCount brought the count to 1, and the score and the date add one flush each, which
    // gives 3.
    EXPECT_EQ(store.FlushCount(), 3);
    EXPECT_EQ(Prefs::Get(store, Prefs::JoinDate), "20261222");
    EXPECT_FLOAT_EQ(Prefs::Get(store, Prefs::NotiLifetimeScore), 12.5f);
}

}  // namespace
