#pragma once
// Every key the game keeps in the platform's preference store, with its type, its default and
// whether its writer flushes the store right after writing. Read and write through these so the
// type and default of a key live in one place:
//
//     int launches = Prefs::Get(store, Prefs::SessionCount);
//     Prefs::Set(store, Prefs::SessionCount, launches + 1);   // flushes: the key says so
//
// Booleans are stored as the integers 1 and 0 and read as true when greater than 0.
#include <cstdint>
#include <string>

#include "platform/core/PreferenceStore.h"
#include "support/core/Constants.h"

namespace Prefs {

template <typename T>
struct Key {
    const char* Name;
    T Default;
    bool Flushed;  // the writer flushes the store right after writing this key
};

using IntKey = Key<int32_t>;
using FloatKey = Key<float>;
using TextKey = Key<const char*>;

namespace K = Constants::PlayerPrefKeys;

inline constexpr IntKey IsEnableSound{K::IsEnableSound, 1, false};
inline constexpr IntKey IsEnableMusic{K::IsEnableMusic, 1, false};
inline constexpr IntKey SessionCount{K::SessionCount, 0, true};
inline constexpr IntKey GameCount{K::GameCount, 0, true};
inline constexpr IntKey LastTimeAskNoti{K::LastTimeAskNoti, 0, true};         // never read
inline constexpr IntKey HaveNotiPermission{K::HaveNotiPermission, 0, false};  // never read
inline constexpr IntKey NotiCurrentScore{K::NotiCurrentScore, 0, true};
inline constexpr IntKey NotfiBestScore{K::NotfiBestScore, 0, true};
inline constexpr FloatKey NotiLifetimeScore{K::NotiLifetimeScore, 0.0f, true};
inline constexpr TextKey SessionStartDate{K::SessionStartDate, "", false};
inline constexpr FloatKey CurrentSessionTime{K::CurrentSessionTime, 0.0f, false};
// Keys without a constant in the configuration groups.
inline constexpr TextKey JoinDate{"JoinDate", "", true};
inline constexpr TextKey JoinDateTimeSeconds{"JoinDateTimeSeconds", "", true};  // never read
inline constexpr IntKey AutoSignIn{"should_auto_signin", 0, true};
inline constexpr IntKey PaddingBannerYValue{"varnok_padding_banner_y_value", 0, true};
inline constexpr IntKey RefreshRateInter{"varnok_refresh_rate_inter", 120, true};
inline constexpr IntKey ShowInterAtNMM{"varnok_show_inter_at_nmm", 0, true};
inline constexpr TextKey AdIds{"AdIds", "", false};
// Play settings: the block palette (0 standard, 1 colour-safe).
inline constexpr IntKey BlockPalette{"block_palette", 0, true};
// No camera shake, shorter effects (0 off, 1 on).
inline constexpr IntKey ReducedMotion{"reduced_motion", 0, true};
// The window fills the screen at start (0 windowed, 1 full screen).
inline constexpr IntKey FullScreen{"full_screen", 0, true};
// The last ordinary window, "WxH+X+Y" in window points ("" none yet); kept while full screen.
inline constexpr TextKey WindowGeometry{"window_geometry", "", true};

// A record file's full path marks it as kept out of cloud backups (value 9999, default 0).
inline constexpr int32_t NoBackupFlagValue = 9999;

inline int32_t Get(const Engine::PreferenceStore& store, const IntKey& key) {
    return store.GetInt(key.Name, key.Default);
}
inline float Get(const Engine::PreferenceStore& store, const FloatKey& key) {
    return store.GetFloat(key.Name, key.Default);
}
inline std::string Get(const Engine::PreferenceStore& store, const TextKey& key) {
    return store.GetString(key.Name, key.Default);
}
inline bool GetBool(const Engine::PreferenceStore& store, const IntKey& key) {
    return Get(store, key) > 0;
}

inline void Set(Engine::PreferenceStore& store, const IntKey& key, int32_t value) {
    store.SetInt(key.Name, value);
    if (key.Flushed)
        store.Flush();
}
inline void Set(Engine::PreferenceStore& store, const FloatKey& key, float value) {
    store.SetFloat(key.Name, value);
    if (key.Flushed)
        store.Flush();
}
inline void Set(Engine::PreferenceStore& store, const TextKey& key, const std::string& value) {
    store.SetString(key.Name, value);
    if (key.Flushed)
        store.Flush();
}
inline void SetBool(Engine::PreferenceStore& store, const IntKey& key, bool value) {
    Set(store, key, value ? 1 : 0);
}

}  // namespace Prefs
