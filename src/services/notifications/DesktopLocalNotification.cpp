/*
 * Turns reminder requests into notifier entries, each made of a text, a due time and a repeat
 * period in hours. The time-of-day overload works out a time point on today's local date and
 * passes it to the other overload, so both end in the same Add call.
 */
#include "services/notifications/DesktopLocalNotification.h"

#include <ctime>

#include "platform/core/DateTime.h"

namespace Notification {

void DesktopLocalNotification::SetChannelConfig(const std::string& id, const std::string& name,
                                                const std::string& description) {
    (void)description;
    channelId = id;
    _notifier.SetChannel(id, name);
}

// Daily shares the default branch with unknown values and gives 24 hours; a week is 7 * 24 = 168.
std::chrono::hours DesktopLocalNotification::convertRepeatInterval(CalendarUnit unit) {
    switch (unit) {
        case CalendarUnit::Hourly:
            return std::chrono::hours(1);
        case CalendarUnit::Weekly:
            return std::chrono::hours(168);
        default:
            return std::chrono::hours(24);
    }
}

void DesktopLocalNotification::SetNotification(const std::string& message,
                                               std::chrono::system_clock::time_point dateTime,
                                               CalendarUnit repeatInterval) {
    _notifier.Add({message, dateTime, convertRepeatInterval(repeatInterval)});
}

// Today at the time of day given, local time.
void DesktopLocalNotification::SetNotification(const std::string& message, int hours, int minutes,
                                               int second, int badgeNumber,
                                               CalendarUnit repeatInterval) {
    (void)badgeNumber;
    const std::time_t now = static_cast<std::time_t>(Engine::DateTime::Now().UnixSeconds());
    std::tm local{};
    localtime_r(&now, &local);
    local.tm_hour = hours;
    local.tm_min = minutes;
    local.tm_sec = second;
    // -1 makes mktime work out daylight saving for the requested time; the flag copied from now
    // could put the result an hour off.
    local.tm_isdst = -1;
    SetNotification(message, std::chrono::system_clock::from_time_t(std::mktime(&local)),
                    repeatInterval);
}

}  // namespace Notification
