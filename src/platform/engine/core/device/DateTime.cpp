/*
 * Builds calendar dates from a count of milliseconds since 1970, taken from the system clock, a
 * pinned clock or the caller. Now, UtcNow and FromUnix all go through fromMillis, which fills
 * every field at once, while DaysUntil works on the calendar fields alone.
 */
#include "platform/engine/core/device/DateTime.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <optional>

namespace Engine {

namespace {

std::optional<int64_t> g_clock;

int64_t nowMillis() {
    if (g_clock)
        return *g_clock * 1000;
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
int64_t daysFromCivil(int y, int m, int d) {
    // Counts January and February as the end of the previous year, so that a leap day comes last
    // and cannot shift later months.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1970-01-01 the year becomes 1969, so era is 4, yoe 369, doy 306 and doe 135080; 584388 +
    // 135080 - 719468 gives 0.
    return era * 146097 + doe - 719468;
}

DateTime fromMillis(int64_t millis, bool local) {
    const std::time_t seconds = std::time_t(millis / 1000);
    std::tm parts{};
    if (local)
        localtime_r(&seconds, &parts);
    else
        gmtime_r(&seconds, &parts);
    DateTime t;
    t.Year = parts.tm_year + 1900;
    t.Month = parts.tm_mon + 1;
    t.Day = parts.tm_mday;
    t.Hour = parts.tm_hour;
    t.Minute = parts.tm_min;
    t.Second = parts.tm_sec;
    t.Millisecond = int(millis % 1000);
    t.WeekDay = DayOfWeek(parts.tm_wday);
    t.Utc = !local;
    t.UnixSeconds = int64_t(seconds);
    return t;
}

}  // namespace

DateTime DateTime::Now() {
    return fromMillis(nowMillis(), true);
}
DateTime DateTime::UtcNow() {
    return fromMillis(nowMillis(), false);
}
DateTime DateTime::FromUnix(int64_t seconds, bool local) {
    return fromMillis(seconds * 1000, local);
}

std::string DateTime::ToString() const {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", Year, Month, Day, Hour,
                  Minute, Second);
    return text;
}

int DateTime::DaysUntil(const DateTime& other) const {
    // Comparing dates instead of instants makes 23:59 to 00:01 the next day count as 1; an earlier
    // `other` gives a negative number.
    return int(daysFromCivil(other.Year, other.Month, other.Day) - daysFromCivil(Year, Month, Day));
}

void DateTime::SetClockOverride(const int64_t* unixSeconds) {
    if (unixSeconds)
        g_clock = *unixSeconds;
    else
        g_clock.reset();
}

}  // namespace Engine
