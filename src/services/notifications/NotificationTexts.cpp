/*
 * Holds the five text sets from which the notification manager draws at random when it schedules a
 * week. Only the Friday afternoon set goes through FormatScores; the others reach the device
 * exactly as written. Each array's size is part of its type and is also the range of the draw, so
 * it has to match the number of texts: a surplus text does not compile, while a shortfall leaves
 * null pointers that could be drawn.
 */
#include "services/notifications/NotificationTexts.h"

// The reminder texts. No-break spaces and emoji variation selectors are written as escapes so
// that they survive editing; every other character is as the player sees it.
namespace Notification::Texts {

// Neighbouring literals without a comma join into one text, so the comma marks where a text ends.
// Losing one merges two texts and leaves a null last entry.
const std::array<const char*, 4> MondayMorningNotificationMessages = {
    "🤗\u00A0Hello Monday! Wishing you a great week!\nWake up your brain with this game "
    "❤\uFE0F",
    "🎯\u00A0New week! New goal!\nBreak your new high score now!\u00A0😎",
    "🤩\u00A0It's Monday! Don't forget to be awesome!\u00A0Play now!\u00A0😎",
    "It's Monday but it's okay\u00A0👌\nHave a great day! Play! Play!\u00A0😍",
};

// Drawn separately for Tuesday, Wednesday and Thursday, so a text can come up twice in one week.
const std::array<const char*, 12> WeekdayMorningNotificationMessages = {
    "Adding fun to your life with this app 👇👇👇\nPlay now!\u00A0✅",
    "❤\uFE0F\u00A0Any time is the right time for this!!!\nClear the blockades now!\u00A0🌈",
    "🤩\u00A0It's a new day and new challenges await!\u00A0Click here to play!\u00A0👇👇👇",
    "Good morning! Keep the brain buzzing with this puzzle!\u00A0🍀",
    "Morning! Rise up, start fresh!\u00A0🤩\n🧠 Click here to feed your brain!\u00A0🧠",
    "Good morning! May you start this new day with your happiness!\u00A0❤\uFE0F",
    "Have a great day! Full of productivity and good vibes! 🌹",
    "Morning, brain teaser!\u00A0🧠\u00A0Solve this puzzle if you can! Click "
    "here!\u00A0👈👈👈",
    "☀\uFE0F Morning brain warm up! Play now!\u00A0🏃",
    "☀\uFE0F Morning! Your brain loves the gym!\nExercise now!\u00A0🏋\uFE0F",
    "🌻\u00A0Good morning!\nKickstart your brain with this game!\u00A0💪",
    "😍\u00A0Today's going to be a great day!\u00A0🍀\nWake up and be awesome!!!!\u00A0🙌",
};

// One draw per scheduling; the chosen text repeats weekly until the reminders are scheduled again.
const std::array<const char*, 4> FridayMorningNotificationMessages = {
    "Feeling Fridaylicious!\u00A0😍 Play now!\u00A0🤩",
    "Happy Friday!\u00A0Make it count!\u00A0🍀",
    "Finally! It's Friday!\u00A0Let's rock!\u00A0🤘",
    "Yay! It's Friday! Be happy and have fun!!!\u00A0😍",
};

// {0} is the best score and {1} the current one. With 1200 and 950 the first text reads "Highest
// score: 1200" and "Current score: 950"; texts without placeholders pass through unchanged.
const std::array<const char*, 4> FridayAfternoonNotificationMessages = {
    "Let's see how great you are! Weekly report:\n🏆Highest score: {0}🏅Current score: {1}",
    "🏆 Your best score is {0}\nCan you get new high score today? Play now\u00A0💪",
    "✅\u00A0Check the leaderboards to see your ranking\nand other players around the "
    "world\u00A0🏅",
    "🏆 New best score is within your reach!\nPlay now!\u00A0🔥",
};

const std::array<const char*, 14> AllNightNotificationMessages = {
    "💌 Drink more water,\nand take a short break\u00A0🤗\u00A0\nIt's time to "
    "relax\u00A0❤\uFE0F",
    "🏆\u00A0Pro tip: Always take the points!\nClean off block lines when you can\u00A0🎯\nTry "
    "now!\u00A0✅",
    "🤩\u00A0Trick: How to build combo 5?\nSimply stick the blocks together\u00A0👌",
    "🏆\u00A0Pro tip:\u00A0\nAim for clearing 5 lines at a time from the start 💥\nTry "
    "now!\u00A0✅\u00A0",
    "🏆\u00A0Pro tip:\u00A0\nAlways save enough space for large shapes\u00A0🤖",
    "🤩\u00A0Trick: How to place blocks like a Pro?\nKeep things neat.\u00A0Do not make holes on "
    "the board\u00A0✅\u00A0",
    "💌 It's perfect time for relaxing your mind\u00A0😌",
    "🤔\u00A0Good exercise for the brain for FREE?\nSimply click here!\u00A0😍",
    "Play and enjoy your wonderful evening!\u00A0😍",
    "😴 Tolvanis can help you sleep better 😴\nLet's play and relax your mind ❤\uFE0F",
    "Relaxing can help you sleep better 😴\nLet's chill your brain\u00A0🍀",
    "⚡Playing puzzles can boost your brain power!\u00A0⚡\nPlay now!\u00A0👈👈👈",
    "Playing puzzles can make you happier!\u00A0❤\uFE0F\nTry now!\u00A0❤\uFE0F😌😋",
    "🔔 It's time to exercise your brain!\u00A0😍\nPlay now!!!!\u00A0🔥",
};

}  // namespace Notification::Texts
