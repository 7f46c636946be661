/*
 * Abstract boundary between deciding which reminders to schedule and delivering them, so the
 * notification manager works with any device its factory returns.
 */
#pragma once
// The device's local notifications as the notification manager uses them.
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace Notification {

enum class CalendarUnit : int32_t { Hourly = 0, Daily = 1, Weekly = 2 };

class ILocalNotification {
public:
    // The manager owns its device through a unique_ptr to this base, so deleting the
    // implementation correctly depends on the virtual destructor.
    virtual ~ILocalNotification() = default;
    virtual std::vector<uint8_t> GetDeviceToken() = 0;
    virtual bool HaveNotificationPermission() = 0;
    virtual void RequestNotificationPermission() = 0;
    virtual void CancelAllNotifications() = 0;
    virtual void ClearNotifications() = 0;
    virtual void SetChannelConfig(const std::string& channelId, const std::string& channelName,
                                  const std::string& channelDescription) = 0;
    // `dateTime` is a local date and time.
    virtual void SetNotification(const std::string& message,
                                 std::chrono::system_clock::time_point dateTime,
                                 CalendarUnit repeatInterval) = 0;
    // Carries a time of day without a date, so the implementation chooses the day; the desktop one
    // takes today.
    virtual void SetNotification(const std::string& message, int hours, int minutes, int second,
                                 int badgeNumber, CalendarUnit repeatInterval) = 0;
};

}  // namespace Notification
