#pragma once
// The game's one date type: a moment as 100-nanosecond ticks since 1970-01-01 UTC (the seven
// fraction digits the records keep), read as calendar fields in local time or UTC, and written
// as local ISO 8601 text with the UTC offset, e.g. "2026-12-22T21:30:08.1234567+01:00".
//
// Now() reads the system clock unless a PinnedClock holds it: everything that asks for "now"
// (the records, analytics, the reminders, the session date) goes through Now(), so one pin in a
// test moves all of them together.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;

enum class DayOfWeek { Sunday = 0, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

// A moment's calendar fields in one time zone.
struct CalendarTime {
    int Year = 1970;
    int Month = 1;  // 1..12
    int Day = 1;    // 1..31
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
    int Millisecond = 0;
    DayOfWeek WeekDay = DayOfWeek::Thursday;
};

struct DateTime {
    std::chrono::sys_time<Ticks> Instant{};

    static DateTime Now();
    static DateTime FromUnixTicks(int64_t ticks) {
        return DateTime{std::chrono::sys_time<Ticks>(Ticks(ticks))};
    }
    static DateTime FromUnixSeconds(int64_t seconds) {
        return DateTime{std::chrono::sys_time<Ticks>(std::chrono::seconds(seconds))};
    }
    static DateTime FromSystemClock(std::chrono::system_clock::time_point when);
    std::chrono::system_clock::time_point ToSystemClock() const;
    // Whole seconds since the epoch, rounded down.
    int64_t UnixSeconds() const;

    CalendarTime Local() const;
    CalendarTime Utc() const;
    // Local calendar days from this moment's date to `other`'s; the times of day do not count.
    int LocalDaysUntil(const DateTime& other) const;

    // Local time with the UTC offset in force at that moment; the fraction without trailing
    // zeros, and no dot when it is zero. Moments outside 0001-01-02..9999-12-30 UTC are written
    // as the nearest end of that range, so the text always reads back.
    std::string ToIsoLocal() const;
    // Reads "YYYY-MM-DDTHH:MM:SS[.f…][Z|±HH:MM]"; without an offset the text is local time.
    // Fraction digits beyond the seventh are dropped. Nothing on malformed text; a moment past
    // the writable range is clamped into it.
    static std::optional<DateTime> Parse(std::string_view text);

    // Ordered by their tick counts: some standard libraries (the web build's) have no <=> for
    // time points yet.
    friend bool operator==(const DateTime& a, const DateTime& b) { return a.Instant == b.Instant; }
    friend auto operator<=>(const DateTime& a, const DateTime& b) {
        return a.Instant.time_since_epoch().count() <=> b.Instant.time_since_epoch().count();
    }
};

// Holds DateTime::Now() at a moment of the test's choosing while it lives; the clock in force
// before it (the system clock, or an outer pin) comes back when it ends. Pins nest but do not
// overlap across threads: one test pins at a time.
class PinnedClock {
public:
    explicit PinnedClock(DateTime at);
    ~PinnedClock();
    PinnedClock(const PinnedClock&) = delete;
    PinnedClock& operator=(const PinnedClock&) = delete;

    void Set(DateTime at);
    void Advance(Ticks by);

private:
    int64_t _outer;
};

}  // namespace Engine
