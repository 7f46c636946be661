/*
 * Keeps a week of reminders scheduled while the player is away and removes them on return. Awake
 * makes one instance the lasting one, builds the device from the installed factory and subscribes
 * to score events, which are saved as preferences. Losing focus or pausing leads to toBackground,
 * which schedules every reminder type once, guarded by a flag that toForeground resets. The saved
 * scores are read back only when the Friday afternoon text is built. The factory has to be
 * installed before Awake runs, since init asks for it once.
 */
#include "services/notifications/NotificationManager.h"

#include <array>
#include <ctime>

#include "persistence/GameProfiles.h"
#include "platform/core/DateTime.h"
#include "platform/core/GameContext.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/engine/core/objects/World.h"
#include "platform/storage/FilePreferenceStore.h"
#include "services/notifications/NotificationTexts.h"
#include "support/core/Constants.h"
#include "support/core/PreferenceKeys.h"

namespace Notification {

using std::chrono::system_clock;

namespace {

// The device the program installs for its run, kept in the game context.
struct DeviceFactorySlot {
    NotificationManager::DeviceFactory Make;
};

// Returns a reference into the current game context, so installing the factory and reading it must
// happen under the same context.
NotificationManager::DeviceFactory& deviceFactory() {
    return Engine::GameContext::Current().Get<DeviceFactorySlot>().Make;
}

// Day numbers follow tm_wday, where Sunday is 0 and Saturday is 6, so they can be compared with
// today's value directly.
constexpr std::array<int, 1> MondayDays = {1};
constexpr std::array<int, 3> WeekdayDays = {2, 3, 4};
constexpr std::array<int, 1> FridayDays = {5};
constexpr std::array<int, 7> EveryDay = {1, 2, 3, 4, 5, 6, 0};

// localtime_r fills the caller's struct rather than a shared static buffer.
std::tm localOf(system_clock::time_point when) {
    const std::time_t t = system_clock::to_time_t(when);
    std::tm local{};
    localtime_r(&t, &local);
    return local;
}

// Today's date `offset` days on, at hours:minutes:00 local time (mktime settles month ends and
// daylight-saving changes).
system_clock::time_point localDate(const std::tm& today, int offset, int hours, int minutes) {
    std::tm t = today;
    // May run past the month's end: 30 April plus 3 gives day 33, which mktime turns into 3 May.
    t.tm_mday += offset;
    t.tm_hour = hours;
    t.tm_min = minutes;
    t.tm_sec = 0;
    // The flag copied from today may be wrong for a date beyond a clock change; -1 has mktime
    // decide afresh, so 8:30 stays 8:30.
    t.tm_isdst = -1;
    return system_clock::from_time_t(std::mktime(&t));
}

Engine::PreferenceStore& prefs() {
    return Engine::Storage::Preferences();
}

}  // namespace

NotificationManager* NotificationManager::Instance = nullptr;

void NotificationManager::SetDeviceFactory(DeviceFactory factory) {
    deviceFactory() = std::move(factory);
}

void NotificationManager::Awake() {
    // A second manager removes itself before init, so it holds no device or subscriptions. Its
    // OnDestroy then sees a different Instance and leaves the first one's state alone.
    if (Instance && Instance != this) {
        GetWorld().Destroy(GetGameObject());
        return;
    }
    Instance = this;
    GetWorld().DontDestroyOnLoad(GetGameObject());
    init();
}

void NotificationManager::OnDestroy() {
    if (Instance != this)
        return;
    Instance = nullptr;
    // Null when init found no bus. Otherwise each subscription made in init is undone here, so the
    // bus does not keep a pointer to a destroyed manager; a topic added there needs its
    // counterpart here.
    if (_bus) {
        _bus->UnSubscribe(ZMBus::Topic::BEST_SCORE_UPDATED, this);
        _bus->UnSubscribe(ZMBus::Topic::CURRENT_SCORE_UPDATED, this);
        _bus->UnSubscribe(ZMBus::Topic::LIFETIME_SCORE_UPDATED, this);
    }
}

void NotificationManager::init() {
    notificationTypes = {NotificationType::MondayMorning, NotificationType::WeekdayMorning,
                         NotificationType::FridayMorning, NotificationType::FridayAfternoon,
                         NotificationType::AllNights};
    // Calling an empty std::function throws, hence the test. The factory may also return null, in
    // which case nothing is scheduled but scores are still recorded.
    if (deviceFactory())
        localNotification = deviceFactory()();
    if (localNotification) {
        namespace C = Constants::DefaultConfig;
        localNotification->SetChannelConfig(C::NOTIFICATION_CHANNEL_ID,
                                            C::NOTIFICATION_CHANNEL_NAME,
                                            C::NOTIFICATION_CHANNEL_DESCRIPTION);
        checkNotificationPermission();
    }
    _bus = Profile::GameProfiles::MessageBus();
    if (!_bus) {
        Engine::Log::Warning(
            "Notifications: no message bus yet; the reminder scores stay as stored");
        return;
    }
    _bus->Subscribe(ZMBus::Topic::BEST_SCORE_UPDATED, this);
    _bus->Subscribe(ZMBus::Topic::CURRENT_SCORE_UPDATED, this);
    _bus->Subscribe(ZMBus::Topic::LIFETIME_SCORE_UPDATED, this);
}

// ---- permission ----

bool NotificationManager::checkNotificationPermission() {
    // Without a device the result is false, and the device is not asked.
    haveNotificationPermission =
        localNotification && localNotification->HaveNotificationPermission();
    return haveNotificationPermission;
}

bool NotificationManager::ShouldShowInGameNotificationPopup(int score) const {
    (void)score;
    return false;  // the game never asks the question itself
}

void NotificationManager::UserAprprovedInGamePermission() {
    Prefs::Set(prefs(), Prefs::HaveNotiPermission, 1);
}

void NotificationManager::InGameNotificationPopupShowed() {
    // Whole days from 1 January of year 1 to now, local time: 719162 days to the Unix epoch.
    const std::tm local = localOf(Engine::DateTime::Now().ToSystemClock());
    // tm_year counts from 1900 and tm_mon from 0, while chrono wants the full year and months from
    // 1. 2 January 1970 is day 1 of the epoch and is stored as 719163.
    const auto days = std::chrono::sys_days(std::chrono::year_month_day(
        std::chrono::year(local.tm_year + 1900), std::chrono::month(unsigned(local.tm_mon + 1)),
        std::chrono::day(unsigned(local.tm_mday))));
    Prefs::Set(prefs(), Prefs::LastTimeAskNoti,
               static_cast<int32_t>(days.time_since_epoch().count() + 719162));
}

void NotificationManager::RequestRealNotificationPermission() {
    if (localNotification)
        localNotification->RequestNotificationPermission();
}

// ---- scheduling ----

std::vector<int> NotificationManager::OffsetsFromToday(int today, std::span<const int> days) {
    std::vector<int> offsets;
    for (int day : days) {
        // Both values lie in 0..6, so the difference is at least -6 and adding 7 once is enough.
        // On a Wednesday (3), the days {2, 3, 4} give -1, 0, 1 and so the offsets {6, 0, 1}.
        int offset = day - today;
        if (offset < 0)
            offset += 7;
        offsets.push_back(offset);
    }
    return offsets;
}

std::string NotificationManager::FormatScores(const std::string& format, int32_t best,
                                              int32_t current) {
    std::string text;
    // One pass over the format, so inserted digits are not scanned again: "{0}/{1}" with 95 and 40
    // gives "95/40". Near the end compare looks only at the characters left, so a cut-off "{0" is
    // copied as it is.
    for (size_t i = 0; i < format.size(); ++i) {
        if (format.compare(i, 3, "{0}") == 0) {
            text += std::to_string(best);
            // Together with the loop's own ++i this steps over the three characters of the
            // placeholder.
            i += 2;
        } else if (format.compare(i, 3, "{1}") == 0) {
            text += std::to_string(current);
            i += 2;
        } else {
            text += format[i];
        }
    }
    return text;
}

void NotificationManager::ScheduleNotification() {
    if (!localNotification)
        return;
    // Clearing first makes a repeated call replace the week instead of adding to it. A full run
    // adds 1 + 3 + 1 + 1 + 7 = 13 reminders.
    localNotification->ClearNotifications();
    for (NotificationType type : notificationTypes) {
        switch (type) {
            case NotificationType::MondayMorning:
                scheduleNotificationAt(8, 30, MondayDays, Texts::MondayMorningNotificationMessages);
                break;
            case NotificationType::WeekdayMorning:
                scheduleNotificationAt(8, 30, WeekdayDays,
                                       Texts::WeekdayMorningNotificationMessages);
                break;
            case NotificationType::FridayMorning:
                scheduleNotificationAt(8, 30, FridayDays, Texts::FridayMorningNotificationMessages);
                break;
            case NotificationType::FridayAfternoon:
                scheduleFridayAfternoon();
                break;
            case NotificationType::AllNights:
                scheduleNotificationAt(20, 30, EveryDay, Texts::AllNightNotificationMessages);
                break;
        }
    }
}

void NotificationManager::scheduleNotificationAt(int hours, int minutes, std::span<const int> days,
                                                 std::span<const char* const> notiMessages) {
    // An empty text set has no valid index to draw, so it schedules nothing.
    if (!localNotification || notiMessages.empty())
        return;
    const std::tm today = localOf(Engine::DateTime::Now().ToSystemClock());
    for (int offset : OffsetsFromToday(today.tm_wday, days)) {
        // Drawn inside the loop, so each day gets its own text and two days may share one.
        const char* text =
            notiMessages[size_t(Engine::Random::Global().Range(0, int(notiMessages.size())))];
        // Each weekday has its own entry repeating every seven days, which is how the seven night
        // entries cover every evening.
        localNotification->SetNotification(text, localDate(today, offset, hours, minutes),
                                           CalendarUnit::Weekly);
    }
}

// Uses the device without testing it, relying on the check in ScheduleNotification. The scores are
// fixed into the text now; later changes show only after the next scheduling.
void NotificationManager::scheduleFridayAfternoon() {
    const int32_t best = Prefs::Get(prefs(), Prefs::NotfiBestScore);
    const int32_t current = Prefs::Get(prefs(), Prefs::NotiCurrentScore);
    const std::tm today = localOf(Engine::DateTime::Now().ToSystemClock());
    const auto& formats = Texts::FridayAfternoonNotificationMessages;
    for (int offset : OffsetsFromToday(today.tm_wday, FridayDays)) {
        const char* format =
            formats[size_t(Engine::Random::Global().Range(0, int(formats.size())))];
        localNotification->SetNotification(FormatScores(format, best, current),
                                           localDate(today, offset, 16, 30), CalendarUnit::Weekly);
    }
}

// ---- background and foreground ----

void NotificationManager::OnApplicationPause(bool paused) {
    if (paused)
        toBackground();
    else
        toForeground();
}

// Focus has the opposite sense to pause: true means the player is back. One trip away may raise
// both events, and the flag turns the second toBackground into a no-op.
void NotificationManager::OnApplicationFocus(bool focused) {
    if (focused)
        toForeground();
    else
        toBackground();
}

void NotificationManager::toBackground() {
    if (alreadyScheduleNotification || !localNotification)
        return;
    try {
        localNotification->ClearNotifications();
        ScheduleNotification();
        // Set only after scheduling went through; if an exception cuts it short the flag stays
        // false and the next pause or focus loss tries again.
        alreadyScheduleNotification = true;
    } catch (const std::exception& e) {
        Engine::Log::Warning(std::string("Notifications: scheduling failed: ") + e.what());
    }
}

void NotificationManager::toForeground() {
    if (!localNotification)
        return;
    try {
        localNotification->ClearNotifications();
        // Lets the next trip to the background schedule a new week with fresh scores and texts.
        alreadyScheduleNotification = false;
    } catch (const std::exception& e) {
        Engine::Log::Warning(std::string("Notifications: clearing failed: ") + e.what());
    }
}

void NotificationManager::OnApplicationQuit() {
    // Covers quitting without a pause or focus loss first; if the week is already scheduled it is
    // left in place.
    if (alreadyScheduleNotification || !localNotification)
        return;
    localNotification->ClearNotifications();
    ScheduleNotification();
}

// ---- scores from the bus ----

void NotificationManager::OnEvent(const ZMBus::Event& e) {
    namespace Keys = ZMBus::PayloadKeys;
    // The cases below read their values from the payload, so an event without one changes nothing.
    if (!e.Data)
        return;
    Engine::PreferenceStore& store = prefs();
    switch (e.Topic) {
        case ZMBus::Topic::BEST_SCORE_UPDATED:
            if (const auto* best = e.Get<int32_t>(Keys::BestScore))
                Prefs::Set(store, Prefs::NotfiBestScore, *best);
            break;
        case ZMBus::Topic::CURRENT_SCORE_UPDATED:
            if (const auto* current = e.Get<int32_t>(Keys::CurrentScore))
                Prefs::Set(store, Prefs::NotiCurrentScore, *current);
            break;
        case ZMBus::Topic::LIFETIME_SCORE_UPDATED:
            // Each value is optional: Get yields a null pointer when it is absent, and the stored
            // value then stays. The three are written by key name and share the one Flush at the
            // end.
            if (const auto* lifetime = e.Get<float>(Keys::LifetimeScore))
                store.SetFloat(Prefs::NotiLifetimeScore.Name, *lifetime);
            if (const auto* current = e.Get<int32_t>(Keys::CurrentScore))
                store.SetInt(Prefs::NotiCurrentScore.Name, *current);
            if (const auto* best = e.Get<int32_t>(Keys::BestScore))
                store.SetInt(Prefs::NotfiBestScore.Name, *best);
            store.Flush();
            break;
        default:
            break;
    }
}

}  // namespace Notification
