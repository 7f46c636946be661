/*
 * Converts between an absolute moment, held as UTC ticks, and calendar fields or ISO 8601 text.
 * Time zones matter only at the edges: the C library applies the local offset on the way out, and
 * Parse subtracts the offset on the way in. Now reads the system clock unless a PinnedClock has
 * stored a moment in the process-wide atomic that it checks first. ToIsoLocal and Parse apply the
 * same clamp, which keeps written dates readable.
 */
#include "platform/core/DateTime.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <ctime>

namespace Engine {
namespace {

using namespace std::chrono;

// Reads `count` decimal digits at `pos`, advancing it.
bool digits(std::string_view text, size_t& pos, size_t count, int& value) {
    // On failure pos stays where it was, though value may already hold the digits read so far.
    if (pos + count > text.size()) {
        return false;
    }
    value = 0;
    for (size_t i = 0; i < count; ++i) {
        const char c = text[pos + i];
        // The cast matters because isdigit is undefined for a negative char.
        if (!std::isdigit(static_cast<unsigned char>(c))) {
            return false;
        }
        value = value * 10 + (c - '0');
    }
    pos += count;
    return true;
}

// Consumes c only when it is next; otherwise pos is untouched, so Parse can use this to test for
// optional parts.
bool literal(std::string_view text, size_t& pos, char c) {
    if (pos < text.size() && text[pos] == c) {
        ++pos;
        return true;
    }
    return false;
}

// Seconds east of UTC for a local civil time (DST resolved by the C library).
std::optional<long> localOffsetFor(const year_month_day& date, int h, int m, int s) {
    std::tm local{};
    // tm counts years from 1900 and months from 0, so March 2024 becomes 124 and 2.
    local.tm_year = static_cast<int>(date.year()) - 1900;
    local.tm_mon = static_cast<int>(static_cast<unsigned>(date.month())) - 1;
    local.tm_mday = static_cast<int>(static_cast<unsigned>(date.day()));
    local.tm_hour = h;
    local.tm_min = m;
    local.tm_sec = s;
    // -1 leaves mktime to work out whether daylight saving applies on that date; it then fills in
    // the tm_gmtoff returned below.
    local.tm_isdst = -1;
    std::mktime(&local);
    return local.tm_gmtoff;
}

// The moments every reader can take back: local years 1 to 9999 under any UTC offset (offsets
// stay within a day), so a date read in one time zone and written in another still reads.
constexpr sys_days EarliestDay = sys_days(year(1) / January / 2);
constexpr sys_days LatestDay = sys_days(year(9999) / December / 30);

sys_time<Ticks> clamped(sys_time<Ticks> instant) {
    const sys_time<Ticks> earliest = EarliestDay;
    // The last tick of LatestDay, so that whole day stays in range.
    const sys_time<Ticks> latest = sys_time<Ticks>(LatestDay + days(1)) - Ticks(1);
    return std::clamp(instant, earliest, latest);
}

// The pinned moment in ticks, or NotPinned for the system clock. Atomic because workers (the
// background saver) may read the date while a test's main thread pins it.
constexpr int64_t NotPinned = INT64_MIN;
std::atomic<int64_t> g_pinnedTicks{NotPinned};

CalendarTime calendarOf(sys_time<Ticks> instant, bool local) {
    // floor, not truncation, keeps the remainder positive before 1970: 0.3 s before the epoch
    // becomes second -1 plus 700 ms.
    const sys_seconds whole = floor<seconds>(instant);
    const std::time_t t = whole.time_since_epoch().count();
    std::tm parts{};
    if (local) {
        localtime_r(&t, &parts);
    } else {
        gmtime_r(&t, &parts);
    }
    return {parts.tm_year + 1900,
            parts.tm_mon + 1,
            parts.tm_mday,
            parts.tm_hour,
            parts.tm_min,
            parts.tm_sec,
            static_cast<int>(duration_cast<milliseconds>(instant - whole).count()),
            static_cast<DayOfWeek>(parts.tm_wday)};
}

}  // namespace

DateTime DateTime::Now() {
    // Relaxed order is enough, since no other data is published together with the pinned value.
    const int64_t pinned = g_pinnedTicks.load(std::memory_order_relaxed);
    if (pinned != NotPinned) {
        return FromUnixTicks(pinned);
    }
    return DateTime{time_point_cast<Ticks>(system_clock::now())};
}

DateTime DateTime::FromSystemClock(system_clock::time_point when) {
    return DateTime{time_point_cast<Ticks>(when)};
}

system_clock::time_point DateTime::ToSystemClock() const {
    return time_point_cast<system_clock::duration>(Instant);
}

// Rounds down before 1970 too: half a second before the epoch gives -1, not 0.
int64_t DateTime::UnixSeconds() const {
    return floor<seconds>(Instant).time_since_epoch().count();
}

CalendarTime DateTime::Local() const {
    return calendarOf(Instant, true);
}

CalendarTime DateTime::Utc() const {
    return calendarOf(Instant, false);
}

// Counts local calendar dates, not spans of 24 hours: 23:59 to 00:01 the next day is 1, and an
// earlier other gives a negative number.
int DateTime::LocalDaysUntil(const DateTime& other) const {
    const auto dayOf = [](const CalendarTime& t) {
        return sys_days(year(t.Year) / month(static_cast<unsigned>(t.Month)) /
                        day(static_cast<unsigned>(t.Day)));
    };
    return static_cast<int>((dayOf(other.Local()) - dayOf(Local())).count());
}

// Remembers the value it replaces, which may be another pin, so nested clocks must be destroyed in
// reverse order for each to restore the right one.
PinnedClock::PinnedClock(DateTime at) : _outer(g_pinnedTicks.load()) {
    Set(at);
}

PinnedClock::~PinnedClock() {
    g_pinnedTicks.store(_outer);
}

void PinnedClock::Set(DateTime at) {
    g_pinnedTicks.store(at.Instant.time_since_epoch().count());
}

void PinnedClock::Advance(Ticks by) {
    g_pinnedTicks.fetch_add(by.count());
}

std::string DateTime::ToIsoLocal() const {
    // Clamped so that what is written is always text that Parse takes back.
    const sys_time<Ticks> instant = clamped(Instant);
    // Rounding down keeps the fraction between 0 and one second, which the unsigned-looking
    // seven-digit format below relies on.
    const sys_seconds whole = floor<seconds>(instant);
    const int64_t fraction = (instant - whole).count();
    const std::time_t t = whole.time_since_epoch().count();
    std::tm local{};
    localtime_r(&t, &local);

    char text[64];
    int length =
        std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", local.tm_year + 1900,
                      local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    std::string result(text, static_cast<size_t>(length));
    if (fraction != 0) {
        std::snprintf(text, sizeof text, ".%07lld", static_cast<long long>(fraction));
        std::string digitsText(text);
        // Half a second is 5000000 ticks, printed as ".5000000" and cut to ".5". The loop stops
        // before the point because a nonzero fraction has a nonzero digit.
        while (digitsText.back() == '0') {
            digitsText.pop_back();
        }
        result += digitsText;
    }
    const long offset = local.tm_gmtoff;
    // The sign is printed separately, so the division and remainder work on a positive number:
    // -12600 s becomes 210 minutes, then "-03:30".
    const long minutes = (offset < 0 ? -offset : offset) / 60;
    length = std::snprintf(text, sizeof text, "%c%02ld:%02ld", offset < 0 ? '-' : '+', minutes / 60,
                           minutes % 60);
    return result + std::string(text, static_cast<size_t>(length));
}

std::optional<DateTime> DateTime::Parse(std::string_view text) {
    size_t pos = 0;
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    if (!digits(text, pos, 4, y) || !literal(text, pos, '-') || !digits(text, pos, 2, mo) ||
        !literal(text, pos, '-') || !digits(text, pos, 2, d) || !literal(text, pos, 'T') ||
        !digits(text, pos, 2, h) || !literal(text, pos, ':') || !digits(text, pos, 2, mi) ||
        !literal(text, pos, ':') || !digits(text, pos, 2, s)) {
        return std::nullopt;
    }
    const year_month_day date{year(y), month(static_cast<unsigned>(mo)),
                              day(static_cast<unsigned>(d))};
    // digits accepts any two digits, so ranges are checked here; this also refuses 30 February and
    // a leap second written as 60.
    if (!date.ok() || h > 23 || mi > 59 || s > 59) {
        return std::nullopt;
    }
    int64_t fraction = 0;
    if (literal(text, pos, '.')) {
        int count = 0;
        while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) {
            // Digits past the seventh are consumed but dropped, as a tick is the smallest unit
            // kept. Shorter fractions are padded below: ".25" reads as 25 and ends as 2500000
            // ticks.
            if (count < 7) {
                fraction = fraction * 10 + (text[pos] - '0');
            }
            ++count;
            ++pos;
        }
        if (count == 0) {
            return std::nullopt;
        }
        for (; count < 7; ++count) {
            fraction *= 10;
        }
    }
    std::optional<long> offset;
    if (literal(text, pos, 'Z')) {
        offset = 0;
    } else if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        const bool negative = text[pos++] == '-';
        int oh = 0, om = 0;
        if (!digits(text, pos, 2, oh) || !literal(text, pos, ':') || !digits(text, pos, 2, om) ||
            oh > 23 || om > 59) {
            return std::nullopt;
        }
        // "+05:30" gives 19800 seconds.
        offset = (negative ? -1L : 1L) * (oh * 3600L + om * 60L);
    } else {
        // Text without a zone is taken as local time on this machine.
        offset = localOffsetFor(date, h, mi, s);
        if (!offset) {
            return std::nullopt;
        }
    }
    // Anything left after the zone makes the whole text invalid.
    if (pos != text.size()) {
        return std::nullopt;
    }
    // The civil time is first treated as UTC, then the offset is subtracted: 12:00+05:30 becomes
    // 06:30 UTC.
    const sys_seconds civil = sys_days(date) + hours(h) + minutes(mi) + seconds(s);
    // A text in range whose offset moves it past year 1 or 9999 (e.g. "0000-…+01:00" or
    // "9999-12-31T23:59:59-01:00") is taken as the nearest moment that can be written back.
    return DateTime{clamped(civil - seconds(*offset) + Ticks(fraction))};
}

}  // namespace Engine
