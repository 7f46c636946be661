/*
 * Gives the callers and the log a common set of words. An enumerator's number is its position in
 * the matching name table behind NameOf, so the enumerations and those tables have to change
 * together. Event details travel as Parameters, a map from a parameter name to a typed value,
 * which TrackingManager turns into a JSON object.
 */
#pragma once
// The fixed analytics vocabulary: event types, attribution milestones, button identifiers and
// parameter names. Values are part of the reporting contract and never change.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace Analytics {

// The numbers run from 0 without gaps because NameOf uses them as indexes. A new event goes at the
// end with the next number, 19, and needs its text at the same place in the name table, whose size
// grows with it.
enum class EventType : int32_t {
    NEW_GAME_START = 0,
    FIRST_LAUNCH = 1,
    GAMEOVER = 2,
    TUTO_START = 3,
    TUTO_COMPLETE = 4,
    TUTO_STEP = 5,
    SCREEN_VIEW = 6,
    BUTTON_TAP = 7,
    RATING = 8,
    NEW_HIGHSCORE = 9,
    PUSH_NOTIFICATION_RESULT = 10,
    LoadBannerFailed = 11,
    LoadInterstitialFailed = 12,
    LoadRewardedAdFailed = 13,
    ShowInterstitial = 14,
    ShowRewardedAd = 15,
    ClickBannerAds = 16,
    ClickInterstitialAds = 17,
    CompleteRewardedAds = 18,
};

// The texts for these come from a table of their own, so the same number means different things
// here and in EventType: 4 is show_ad here and TUTO_COMPLETE there.
enum class AttributionEventType : int32_t {
    click_ad = 0,
    click_banner_ad = 1,
    click_interstitial_ad = 2,
    click_rewarded_ad = 3,
    show_ad = 4,
    show_banner = 5,
    show_interstitial = 6,
    complete_rewarded_ads = 7,
    finish_tutorial = 8,
    open_2nd_session_d1 = 9,
    open_2nd_session_d2 = 10,
    finish_1st_game_d1 = 11,
    finish_2nd_game = 12,
    finish_3rd_game = 13,
};

// TrackingManager::GetTapButtonId turns one of these into an owned string, which fits a
// ParameterValue.
enum class TapButtonId : int32_t {
    btn_mainmenu_play = 0,
    btn_mainmenu_sound = 1,
    btn_mainmenu_leaderboard = 2,
    btn_mainmenu_feedback = 3,
    btn_actionphase_pause = 4,
    btn_pause_home = 5,
    btn_pause_sound = 6,
    btn_pause_replay = 7,
    btn_pause_resume = 8,
    btn_restart_yes = 9,
    btn_restart_no = 10,
    btn_gameover_replay = 11,
    btn_gameover_review = 12,
    btn_omc_yes = 13,
    btn_omc_no = 14,
    btn_softpermission_yes = 15,
    btn_softpermission_no = 16,
    btn_feedback_send = 17,
    btn_feedback_close = 18,
    btn_rating_close = 19,
    btn_pause_hint_off = 20,
    btn_pause_hint_on = 21,
    btn_pause_sound_off = 22,
    btn_pause_sound_on = 23,
    btn_pause_haptic_off = 24,
    btn_pause_haptic_on = 25,
};

// Parameter names; each text equals its constant's name.
namespace ParameterName {
inline constexpr const char* BUTTON_ID = "BUTTON_ID";
inline constexpr const char* SCORE = "SCORE";
inline constexpr const char* MOVE = "MOVE";
inline constexpr const char* DURATION = "DURATION";
inline constexpr const char* STEP_INDEX = "STEP_INDEX";
inline constexpr const char* SCREEN_ID = "SCREEN_ID";
inline constexpr const char* RATE = "RATE";
inline constexpr const char* RESULT = "RESULT";
// The game-over parameters carry this value twice: as a float in half-minute steps under this name
// and as text under the _STR name, for example 1.5 and "1.5".
inline constexpr const char* DURATION_RANGE_MINUTES = "DURATION_RANGE_MINUTES";
inline constexpr const char* DURATION_RANGE_MINUTES_STR = "DURATION_RANGE_MINUTES_STR";
inline constexpr const char* DAYS_FROM_FIRST_LAUNCH = "DAYS_FROM_FIRST_LAUNCH";
inline constexpr const char* OMC_SCORE = "OMC_SCORE";
inline constexpr const char* HIGH_SCORE = "HIGH_SCORE";
inline constexpr const char* SCORE_RATIO = "SCORE_RATIO";
inline constexpr const char* PLAYTIME_DAY = "PLAYTIME_DAY";
inline constexpr const char* PLAYTIME_GAME = "PLAYTIME_GAME";
inline constexpr const char* PLAYTIME_DAY_STR = "PLAYTIME_DAY_STR";
inline constexpr const char* PLAYTIME_GAME_STR = "PLAYTIME_GAME_STR";
}  // namespace ParameterName

// One parameter value: an integer, a float or a text.
using ParameterValue = std::variant<int32_t, float, std::string>;
using Parameters = std::map<std::string, ParameterValue>;

// The names as reported ("GAMEOVER", "open_2nd_session_d1", "btn_pause_replay"); "unknown" for a
// value outside the enumeration.
std::string_view NameOf(EventType type);
std::string_view NameOf(AttributionEventType type);
std::string_view NameOf(TapButtonId id);

}  // namespace Analytics
