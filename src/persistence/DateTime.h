#pragma once
// A moment in time as the records keep it: 100-nanosecond ticks (seven fraction digits), written
// as local ISO 8601 text with the UTC offset, e.g. "2026-12-22T21:30:08.1234567+01:00".
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ZUserData {

using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;

struct DateTime {
    std::chrono::sys_time<Ticks> Instant{};

    static DateTime Now();
    static DateTime FromUnixTicks(int64_t ticks) {
        return DateTime{std::chrono::sys_time<Ticks>(Ticks(ticks))};
    }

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

}  // namespace ZUserData
