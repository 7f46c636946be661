#pragma once
// Calendar dates and times of the device clock, in local time or UTC.
#include <cstdint>
#include <string>

namespace Engine {

enum class DayOfWeek { Sunday = 0, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

struct DateTime {
    int Year = 1970;
    int Month = 1;  // 1..12
    int Day = 1;    // 1..31
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
    int Millisecond = 0;
    DayOfWeek WeekDay = DayOfWeek::Thursday;
    bool Utc = true;
    int64_t UnixSeconds = 0;  // the same instant as seconds since 1970-01-01 UTC

    static DateTime Now();     // local time
    static DateTime UtcNow();  // UTC
    static DateTime FromUnix(int64_t seconds, bool local);
    // "2026-12-22 21:30:08"
    std::string ToString() const;
    // Whole days from this date to `other` (calendar days, times ignored).
    int DaysUntil(const DateTime& other) const;

    // Tests can pin the clock (seconds since the epoch); null returns to the real one.
    static void SetClockOverride(const int64_t* unixSeconds);
};

}  // namespace Engine
