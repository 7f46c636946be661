/*
 * Turns the analytics enumerations into the texts that are reported. Each NameOf overload picks
 * the table for its type and passes it to one shared lookup, which uses the enumerator's number as
 * the index. The returned views point at string literals, so they stay valid for the whole run.
 */
#include "services/analytics/AnalyticsTypes.h"

#include <array>

namespace Analytics {
namespace {

// Entry order must follow the numbers in EventType: GAMEOVER is 2 and so reads the third text.
// With the size fixed at 19, a forgotten text would still compile and leave an empty view at the
// end.
constexpr std::array<std::string_view, 19> EventNames = {
    "NEW_GAME_START",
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
    "CompleteRewardedAds",
};

constexpr std::array<std::string_view, 14> AttributionNames = {
    "click_ad",        "click_banner_ad",     "click_interstitial_ad", "click_rewarded_ad",
    "show_ad",         "show_banner",         "show_interstitial",     "complete_rewarded_ads",
    "finish_tutorial", "open_2nd_session_d1", "open_2nd_session_d2",   "finish_1st_game_d1",
    "finish_2nd_game", "finish_3rd_game",
};

constexpr std::array<std::string_view, 26> ButtonNames = {
    "btn_mainmenu_play",      "btn_mainmenu_sound",    "btn_mainmenu_leaderboard",
    "btn_mainmenu_feedback",  "btn_actionphase_pause", "btn_pause_home",
    "btn_pause_sound",        "btn_pause_replay",      "btn_pause_resume",
    "btn_restart_yes",        "btn_restart_no",        "btn_gameover_replay",
    "btn_gameover_review",    "btn_omc_yes",           "btn_omc_no",
    "btn_softpermission_yes", "btn_softpermission_no", "btn_feedback_send",
    "btn_feedback_close",     "btn_rating_close",      "btn_pause_hint_off",
    "btn_pause_hint_on",      "btn_pause_sound_off",   "btn_pause_sound_on",
    "btn_pause_haptic_off",   "btn_pause_haptic_on",
};

// The range check covers numbers cast into the enumeration: with the 26 button names, 25 gives
// btn_pause_haptic_on, while 26 and -1 give "unknown".
template <size_t N, class E>
std::string_view lookup(const std::array<std::string_view, N>& names, E value) {
    const auto index = static_cast<int32_t>(value);
    if (index < 0 || static_cast<size_t>(index) >= N)
        return "unknown";
    return names[static_cast<size_t>(index)];
}

}  // namespace

std::string_view NameOf(EventType type) {
    return lookup(EventNames, type);
}
std::string_view NameOf(AttributionEventType type) {
    return lookup(AttributionNames, type);
}
std::string_view NameOf(TapButtonId id) {
    return lookup(ButtonNames, id);
}

}  // namespace Analytics
