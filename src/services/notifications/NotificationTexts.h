#pragma once
// The five sets of reminder texts; the Friday afternoon formats take the best score as {0} and
// the current score as {1}.
#include <array>

namespace Notification::Texts {

extern const std::array<const char*, 4> MondayMorningNotificationMessages;
extern const std::array<const char*, 12> WeekdayMorningNotificationMessages;
extern const std::array<const char*, 4> FridayMorningNotificationMessages;
extern const std::array<const char*, 4> FridayAfternoonNotificationMessages;
extern const std::array<const char*, 14> AllNightNotificationMessages;

}  // namespace Notification::Texts
