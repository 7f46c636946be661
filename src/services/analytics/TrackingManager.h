#pragma once
// The one entry point through which the game reports what the player does. No analytics backend
// is connected: recorded events and screen reports are dropped, except that they can be written,
// one JSON line each, to a local log (OpenLog) so engineers and tests can see what the game
// reports.
//
//     TrackingManager::TrackEvent(EventType::BUTTON_TAP,
//         {{ParameterName::BUTTON_ID,
//         TrackingManager::GetTapButtonId(TapButtonId::btn_pause_replay)}});
//     TrackingManager::TrackEvent(EventType::GAMEOVER, TrackingManager::GameOverParameters(95,
//     1200, 31));
#include <functional>
#include <optional>
#include <string>

#include "platform/core/DateTime.h"
#include "services/analytics/AnalyticsTypes.h"

namespace Analytics {

class TrackingManager {
public:
    static constexpr float PURCHASE_PRICE_FACTOR = 1.0f;

    using FirstLaunchSource = std::function<std::optional<Engine::DateTime>()>;

    static void TrackEvent(EventType eventType, const Parameters& parameters);
    static void TrackEvent(EventType eventType);
    static void TrackAttributionEvent(AttributionEventType eventType);
    static void TrackAttributionEvent(AttributionEventType eventType, const Parameters& parameters);

    static std::string GetTapButtonId(TapButtonId buttonId);

    // Whole days (truncated) from the first launch to now, counted in local time; 0 while the
    // tracking record is not available.
    static int GetDaysFromFirstLaunch();
    static int DaysBetween(const Engine::DateTime& from, const Engine::DateTime& to);
    // The first launch as local "yyyyMMdd"; empty while the tracking record is not available.
    static std::string GetJoinDate();
    static std::string LocalDateText(const Engine::DateTime& moment);

    // The identifier reported for a screen: empty for every screen of this game.
    static std::string GetSceneId(const std::string& scene);
    // Global screen hooks. The loading screen, the start-up screen and the confirmation popup
    // are not reported as shown; a hidden screen records no event (the local log shows it).
    static void OnSceneShowed(const std::string& sceneName);
    static void OnSceneHid(const std::string& sceneName);
    static bool IsReportedScreen(const std::string& sceneName);

    // Play minutes for a game of `seconds` whole seconds: whole minutes stay, up to 29 s past a
    // minute become the half minute, 30 s or more the next minute.
    static float PlayMinutes(int seconds);
    // At most one decimal, without a trailing ".0" ("2", "1.5").
    static std::string MinutesText(float minutes);
    // DURATION, DURATION_RANGE_MINUTES(_STR), SCORE and MOVE of a finished game.
    static Parameters GameOverParameters(int seconds, int score, int moves);

    // Engine::DateTime::Now(): tests pin it with Engine::PinnedClock.
    static Engine::DateTime Now();
    // Where the first-launch time comes from (the tracking record, once start-up has it).
    static void SetFirstLaunchSource(FirstLaunchSource source);

    // The JSON-lines log: every recorded event, attribution event and screen report is appended
    // with the time. Returns false (and logs a warning) when the file cannot be opened.
    static bool OpenLog(const std::string& path);
    static void CloseLog();
    static bool IsLogOpen();
};

}  // namespace Analytics
