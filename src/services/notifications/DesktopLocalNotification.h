#pragma once
// The desktop's device notifications: the scheduled week goes to the desktop notifier, which
// keeps it in a file of the data directory and posts each reminder that comes due while the game
// is in the background.
#include <memory>

#include "platform/services/notifications/DesktopNotifier.h"
#include "services/notifications/ILocalNotification.h"

namespace Notification {

class DesktopLocalNotification : public ILocalNotification {
public:
    explicit DesktopLocalNotification(Engine::Notifications::DesktopNotifier& notifier)
        : _notifier(notifier) {}

    std::vector<uint8_t> GetDeviceToken() override { return {}; }  // no push service
    bool HaveNotificationPermission() override { return true; }
    void RequestNotificationPermission() override {}
    void CancelAllNotifications() override { _notifier.Clear(); }
    void ClearNotifications() override { _notifier.Clear(); }
    void SetChannelConfig(const std::string& channelId, const std::string& channelName,
                          const std::string& channelDescription) override;
    void SetNotification(const std::string& message, std::chrono::system_clock::time_point dateTime,
                         CalendarUnit repeatInterval) override;
    void SetNotification(const std::string& message, int hours, int minutes, int second,
                         int badgeNumber, CalendarUnit repeatInterval) override;

    static std::chrono::hours convertRepeatInterval(CalendarUnit unit);
    std::string channelId;

private:
    Engine::Notifications::DesktopNotifier& _notifier;
};

}  // namespace Notification
