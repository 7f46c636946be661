/*
 * Turns game events, attribution milestones and screen changes into JSON entries for the local
 * log, and computes the dates and play times that go with them. The Track and OnScene methods end
 * in logEntry, which stamps the entry with the UTC time and hands it to the log held in State.
 * While the log is closed, these calls record nothing. The day count and the join date need
 * SetFirstLaunchSource to be called first; without a source they fall back to 0 and an empty text.
 */
#include "services/analytics/TrackingManager.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

#include <nlohmann/json.hpp>

#include "platform/core/GameContext.h"
#include "services/analytics/AnalyticsLog.h"
#include "support/core/Constants.h"

namespace Analytics {
namespace {

using namespace std::chrono;

// The first-launch source (the start-up's tracking record) and the log belong to the run: they
// live in the game context.
struct State {
    TrackingManager::FirstLaunchSource FirstLaunch;
    AnalyticsLog Log;
};

State& state() {
    return Engine::GameContext::Current().Get<State>();
}

// Seconds since the epoch as the local wall clock reads them at that moment.
int64_t localSeconds(const Engine::DateTime& moment) {
    // Adding the zone's offset, daylight saving included, lets plain subtraction of two results
    // compare wall clocks: 12:00 UTC in a UTC+2 zone gives the number that 14:00 UTC would have.
    const std::time_t t = floor<seconds>(moment.Instant).time_since_epoch().count();
    std::tm local{};
    localtime_r(&t, &local);
    return static_cast<int64_t>(t) + local.tm_gmtoff;
}

std::string utcText(const Engine::DateTime& moment) {
    // Rounding down, not toward zero, keeps the milliseconds between 0 and 999 for moments before
    // 1970 too: 0.25 s before the epoch becomes second -1 plus 750 ms.
    const auto whole = floor<seconds>(moment.Instant);
    const auto millis = duration_cast<milliseconds>(moment.Instant - whole).count();
    const std::time_t t = whole.time_since_epoch().count();
    std::tm utc{};
    gmtime_r(&t, &utc);
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                  static_cast<int>(millis));
    return text;
}

nlohmann::json toJson(const Parameters& parameters) {
    // Starting from an explicit object makes an empty parameter map come out as {} and not as
    // null.
    nlohmann::json object = nlohmann::json::object();
    for (const auto& entry : parameters)  // no structured binding: clang 14 cannot capture one
        std::visit([&](const auto& v) { object[entry.first] = v; }, entry.second);
    return object;
}

void logEntry(const char* kind, std::string_view type, const Parameters* parameters) {
    AnalyticsLog& log = state().Log;
    // Checked first so that a closed log costs no clock read and no JSON building.
    if (!log.IsOpen())
        return;
    nlohmann::json entry = {
        {"time", utcText(TrackingManager::Now())}, {"kind", kind}, {"name", std::string(type)}};
    if (parameters)
        entry["parameters"] = toJson(*parameters);
    log.Write(entry);
}

}  // namespace

// No backend is connected: recording means the local log, when it is open.
void TrackingManager::TrackEvent(EventType eventType, const Parameters& parameters) {
    logEntry("event", NameOf(eventType), &parameters);
}

void TrackingManager::TrackEvent(EventType eventType) {
    logEntry("event", NameOf(eventType), nullptr);
}

void TrackingManager::TrackAttributionEvent(AttributionEventType eventType) {
    logEntry("attribution", NameOf(eventType), nullptr);
}

void TrackingManager::TrackAttributionEvent(AttributionEventType eventType,
                                            const Parameters& parameters) {
    logEntry("attribution", NameOf(eventType), &parameters);
}

std::string TrackingManager::GetTapButtonId(TapButtonId buttonId) {
    return std::string(NameOf(buttonId));
}

// Counts full 24-hour spans on the local wall clock, not changes of date: Monday 23:00 to Tuesday
// 22:00 is 82800 seconds and gives 0. From noon to noon across a spring clock change only 23 hours
// pass, but the offset makes it 86400 seconds and gives 1.
int TrackingManager::DaysBetween(const Engine::DateTime& from, const Engine::DateTime& to) {
    // Integer division truncates toward zero, as whole days of a time span do.
    return static_cast<int>((localSeconds(to) - localSeconds(from)) / 86400);
}

int TrackingManager::GetDaysFromFirstLaunch() {
    const auto& source = state().FirstLaunch;
    // The source is tested before the call because calling an empty std::function throws.
    const std::optional<Engine::DateTime> first = source ? source() : std::nullopt;
    return first ? DaysBetween(*first, Now()) : 0;
}

std::string TrackingManager::LocalDateText(const Engine::DateTime& moment) {
    const std::time_t t = floor<seconds>(moment.Instant).time_since_epoch().count();
    std::tm local{};
    localtime_r(&t, &local);
    char text[40];
    std::snprintf(text, sizeof text, "%04d%02d%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday);
    return text;
}

std::string TrackingManager::GetJoinDate() {
    const auto& source = state().FirstLaunch;
    const std::optional<Engine::DateTime> first = source ? source() : std::nullopt;
    return first ? LocalDateText(*first) : std::string();
}

std::string TrackingManager::GetSceneId(const std::string& scene) {
    (void)scene;
    return {};
}

bool TrackingManager::IsReportedScreen(const std::string& sceneName) {
    return sceneName != Constants::Scenes::Loading && sceneName != Constants::Scenes::Entrance &&
           sceneName != Constants::Scenes::YesNo;
}

void TrackingManager::OnSceneShowed(const std::string& sceneName) {
    if (!IsReportedScreen(sceneName))
        return;
    const Parameters parameters{{ParameterName::SCREEN_ID, GetSceneId(sceneName)}};
    logEntry("screen_shown", sceneName, &parameters);
}

// A hidden screen records no analytics event; the local log still shows it, so engineers can
// follow the screen flow.
void TrackingManager::OnSceneHid(const std::string& sceneName) {
    logEntry("screen_hidden", sceneName, nullptr);
}

// Rounds play time up in half-minute steps, where a rest of exactly 30 already counts as a full
// minute: 60 gives 1, 89 gives 1.5 and 90 gives 2.
float TrackingManager::PlayMinutes(int seconds) {
    if (seconds <= 0)
        return 0.0f;
    const int minutes = seconds / 60;
    const int rest = seconds % 60;
    if (rest == 0)
        return static_cast<float>(minutes);
    return static_cast<float>(minutes) + (rest < 30 ? 0.5f : 1.0f);
}

std::string TrackingManager::MinutesText(float minutes) {
    // Working in whole tenths keeps stray float digits out of the text: 2.0 becomes 20 and prints
    // "2", 1.5 becomes 15 and prints "1.5". The minus sign is written separately because -5 / 10
    // is 0 and would lose it.
    const long tenths = std::lround(static_cast<double>(minutes) * 10.0);
    char text[32];
    if (tenths % 10 == 0)
        std::snprintf(text, sizeof text, "%ld", tenths / 10);
    else
        std::snprintf(text, sizeof text, "%s%ld.%ld", tenths < 0 ? "-" : "", std::labs(tenths) / 10,
                      std::labs(tenths) % 10);
    return text;
}

// A negative time is reported as 0 throughout; 95 seconds gives DURATION 95, the range 2 and the
// text "2".
Parameters TrackingManager::GameOverParameters(int seconds, int score, int moves) {
    const float minutes = PlayMinutes(seconds);
    return {{ParameterName::DURATION, seconds < 0 ? 0 : seconds},
            {ParameterName::DURATION_RANGE_MINUTES, minutes},
            {ParameterName::DURATION_RANGE_MINUTES_STR, MinutesText(minutes)},
            {ParameterName::SCORE, score},
            {ParameterName::MOVE, moves}};
}

Engine::DateTime TrackingManager::Now() {
    return Engine::DateTime::Now();
}

void TrackingManager::SetFirstLaunchSource(FirstLaunchSource source) {
    state().FirstLaunch = std::move(source);
}

bool TrackingManager::OpenLog(const std::string& path) {
    return state().Log.Open(path);
}
void TrackingManager::CloseLog() {
    state().Log.Close();
}
bool TrackingManager::IsLogOpen() {
    return state().Log.IsOpen();
}

}  // namespace Analytics
