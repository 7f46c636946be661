// The one date type: calendar fields in UTC and local time, day distances, and the pinned clock
// that every "now" of the game reads.
#include "platform/core/DateTime.h"

#include <gtest/gtest.h>

#include "common/TimeZone.h"

using namespace Engine;

TEST(DateTime, UtcFieldsAndWeekdays) {
    struct Case {
        int64_t UnixSeconds;
        CalendarTime Expected;
    };
    const Case cases[] = {
        {1797975008, {2026, 12, 22, 21, 30, 8, 0, DayOfWeek::Tuesday}},
        {951782400, {2000, 2, 29, 0, 0, 0, 0, DayOfWeek::Tuesday}},  // leap day
        {0, {1970, 1, 1, 0, 0, 0, 0, DayOfWeek::Thursday}},
        {-1, {1969, 12, 31, 23, 59, 59, 0, DayOfWeek::Wednesday}},  // rounds down, not to zero
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.UnixSeconds);
        const DateTime t = DateTime::FromUnixSeconds(c.UnixSeconds);
        const CalendarTime u = t.Utc();
        EXPECT_EQ(u.Year, c.Expected.Year);
        EXPECT_EQ(u.Month, c.Expected.Month);
        EXPECT_EQ(u.Day, c.Expected.Day);
        EXPECT_EQ(u.Hour, c.Expected.Hour);
        EXPECT_EQ(u.Minute, c.Expected.Minute);
        EXPECT_EQ(u.Second, c.Expected.Second);
        EXPECT_EQ(u.WeekDay, c.Expected.WeekDay);
        EXPECT_EQ(t.UnixSeconds(), c.UnixSeconds);
    }
    // A tick is 100 nanoseconds, so this is 1797975008.1234567 seconds. The field holds whole
    // milliseconds, and the remaining 4567 ticks are dropped.
    EXPECT_EQ(DateTime::FromUnixTicks(17'979'750'081'234'567).Utc().Millisecond, 123);
}

TEST(DateTime, LocalFieldsAndDaysFollowTheTimeZone) {
    const Testing::ScopedTimeZone zone("UTC-01:00");  // POSIX sign: one hour east of UTC
    // In the zone one hour east, 23:30 UTC on the 22nd is 00:30 on the 23rd, so day, hour and
    // weekday all differ from the UTC fields.
    const DateTime lateEvening = *DateTime::Parse("2026-12-22T23:30:00Z");
    const CalendarTime local = lateEvening.Local();
    EXPECT_EQ(local.Day, 23);  // already the next day here
    EXPECT_EQ(local.Hour, 0);
    EXPECT_EQ(local.WeekDay, DayOfWeek::Wednesday);
    // Days count calendar dates, not 24-hour spans: an hour later is the next day here.
    const DateTime beforeMidnight = *DateTime::Parse("2026-12-22T22:30:00Z");
    // Local times are 23:30 on the 22nd and 00:30 on the 23rd. UTC dates would give 0 here, as
    // both instants fall on the 22nd. Swapping the two must only change the sign.
    EXPECT_EQ(beforeMidnight.LocalDaysUntil(lateEvening), 1);
    EXPECT_EQ(lateEvening.LocalDaysUntil(beforeMidnight), -1);
    const DateTime leap = *DateTime::Parse("2000-02-29T12:00:00Z");
    // From 29 February 2000, 366 days lead to 1 March 2001.
    EXPECT_EQ(leap.LocalDaysUntil(DateTime{leap.Instant + std::chrono::days(366)}), 366);
}

TEST(DateTime, SystemClockRoundTripKeepsTheMicroseconds) {
    // The value ends in 0 because ten ticks make one microsecond. A system clock that counts
    // microseconds could not hand back a last digit such as 7.
    const DateTime t = DateTime::FromUnixTicks(17'979'750'081'234'560);
    EXPECT_EQ(DateTime::FromSystemClock(t.ToSystemClock()), t);
}

TEST(PinnedClock, HoldsNowAdvancesAndNests) {
    // Taken before the pin, this serves as a lower bound at the end. Real time goes on meanwhile,
    // so equality could not be expected there.
    const DateTime real = DateTime::Now();
    const DateTime pinned = DateTime::FromUnixSeconds(1797975008);
    {
        PinnedClock clock(pinned);
        EXPECT_EQ(DateTime::Now(), pinned);
        EXPECT_EQ(DateTime::Now(), pinned) << "a pinned clock does not run on its own";
        clock.Advance(std::chrono::hours(25));
        // 21:30:08 on the 22nd plus 25 hours is 22:30:08 on the 23rd.
        EXPECT_EQ(DateTime::Now().Utc().Day, 23);
        {
            const PinnedClock inner(DateTime::FromUnixSeconds(0));
            EXPECT_EQ(DateTime::Now().UnixSeconds(), 0);
        }
        // The inner pin must restore the outer one as it stood, with the 25 hours already added,
        // and not its starting value.
        EXPECT_EQ(DateTime::Now(), DateTime{pinned.Instant + std::chrono::hours(25)})
            << "the outer pin comes back";
        clock.Set(DateTime::FromUnixSeconds(86400));
        EXPECT_EQ(DateTime::Now().UnixSeconds(), 86400);
    }
    EXPECT_GE(DateTime::Now(), real) << "the system clock comes back";
}
