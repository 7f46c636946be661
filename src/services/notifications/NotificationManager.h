#pragma once
// Weekly reminders while the game is closed. The manager keeps the scores it hears on the
// message bus in the preference store, schedules the whole week of reminders each time the game
// goes to the background (once per trip) and clears them when it comes back; texts are picked at
// random from five fixed sets, the Friday afternoon set quoting the best and current scores.
#include <chrono>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/engine/core/objects/GameObject.h"
#include "services/notifications/ILocalNotification.h"
#include "support/core/MessageBus.h"

namespace Notification {

enum class NotificationType : int32_t {
    MondayMorning = 0,
    WeekdayMorning = 1,
    FridayMorning = 2,
    FridayAfternoon = 3,
    AllNights = 4,
};

class NotificationManager : public Engine::Component, public ZMBus::Subscriber {
public:
    using DeviceFactory = std::function<std::unique_ptr<ILocalNotification>()>;

    static NotificationManager* Instance;
    // How the device implementation is made (the program installs the desktop one). Without a
    // factory the manager schedules nothing.
    static void SetDeviceFactory(DeviceFactory factory);

    bool checkNotificationPermission();
    bool ShouldShowInGameNotificationPopup(int score) const;
    void UserAprprovedInGamePermission();
    void InGameNotificationPopupShowed();
    void RequestRealNotificationPermission();
    void ScheduleNotification();
    void scheduleNotificationAt(int hours, int minutes, std::span<const int> days,
                                std::span<const char* const> notiMessages);
    void OnEvent(const ZMBus::Event& e) override;

    // Days from today (0..6) of each listed day of the week (Sunday = 0), in list order.
    static std::vector<int> OffsetsFromToday(int today, std::span<const int> days);
    // A Friday afternoon format with the two scores put in.
    static std::string FormatScores(const std::string& format, int32_t best, int32_t current);

    bool AlreadyScheduled() const { return alreadyScheduleNotification; }
    bool HavePermission() const { return haveNotificationPermission; }
    const std::vector<NotificationType>& Types() const { return notificationTypes; }
    ILocalNotification* Device() const { return localNotification.get(); }

protected:
    void Awake() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;
    void OnApplicationQuit() override;

private:
    void init();
    void toBackground();
    void toForeground();
    void scheduleFridayAfternoon();

    std::vector<NotificationType> notificationTypes;
    std::unique_ptr<ILocalNotification> localNotification;
    bool haveNotificationPermission = false;
    bool alreadyScheduleNotification = false;
    ZMBus::MessageBus* _bus = nullptr;
};

}  // namespace Notification
