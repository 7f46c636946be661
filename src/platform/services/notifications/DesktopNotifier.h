#pragma once
// The desktop's local notifications: the scheduled reminders are kept in a file of the data
// directory (JSON, written atomically, readable by a user), and while the game is in the
// background each one that comes due is posted to the desktop's notification service (the
// freedesktop notification interface on the session D-Bus), then moves on by its repeat
// interval. Without a session bus this is logged once and the schedule is still kept.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace Engine::Notifications {

struct Scheduled {
    std::string Message;
    std::chrono::system_clock::time_point When;
    std::chrono::seconds Repeat{0};  // 0: once
    // When it was handed over: a time already past then is not shown at once but waits for its
    // next repeat (this evening's reminder is not posted the moment the game goes behind).
    std::chrono::system_clock::time_point Added{};
};

class DesktopNotifier {
public:
    static constexpr const char* FileName = "/notifications.json";
    // How a notification reaches the desktop; the default posts over D-Bus. Answers false when
    // it could not be delivered (no session bus, no notification service).
    using Poster = std::function<bool(const std::string& app, const std::string& title,
                                      const std::string& body)>;

    // `path`: the schedule file (empty: not kept). `deliver`: post due notifications at all.
    DesktopNotifier(std::string path, bool deliver, Poster poster = {});
    ~DesktopNotifier();
    DesktopNotifier(const DesktopNotifier&) = delete;
    DesktopNotifier& operator=(const DesktopNotifier&) = delete;

    void SetChannel(const std::string& id, const std::string& name);
    // Adds a reminder; `Added` is taken from the clock when left empty.
    void Add(Scheduled notification);
    // Cancels every scheduled notification (and forgets those already shown).
    void Clear();
    const std::vector<Scheduled>& Entries() const { return _entries; }

    // Whether the game is in the background: only then are due notifications posted.
    void SetBackground(bool background);
    // Main thread, every frame: writes a changed schedule and posts what has come due by `now`.
    void Poll(std::chrono::system_clock::time_point now);
    // Writes a changed schedule now and ends the posting thread (quit).
    void Shutdown();

    // The schedule as the file holds it.
    std::string ToJson() const;
    // Posts over the session bus (org.freedesktop.Notifications.Notify).
    static bool PostOverDBus(const std::string& app, const std::string& title,
                             const std::string& body);

private:
    void save();
    void postLoop();

    std::string _path;
    bool _deliver;
    Poster _poster;
    std::string _channelId = "default", _channelName;
    std::vector<Scheduled> _entries;
    bool _dirty = false;
    bool _background = false;

    std::mutex _lock;
    std::condition_variable _wake;
    std::deque<std::pair<std::string, std::string>> _outbox;  // app name, message
    bool _stopping = false;
    bool _reportedNoBus = false;  // posting thread only
    std::thread _thread;
};

}  // namespace Engine::Notifications
