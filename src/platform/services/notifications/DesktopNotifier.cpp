/*
 * Keeps a list of scheduled reminders, writes it to a file as JSON and posts the due ones to the
 * desktop over D-Bus. Changes only mark the list dirty; the next Poll or Shutdown writes the file.
 * Poll puts the text of due reminders in an outbox, which a separate thread empties, so a slow bus
 * call does not hold up the caller. The lock guards the outbox and the stop flag but not the list,
 * the channel or the dirty flag, so the calls that touch those belong on one thread.
 */
#include "platform/services/notifications/DesktopNotifier.h"

#ifndef __EMSCRIPTEN__  // a browser tab has no session bus
#include <systemd/sd-bus.h>
#endif

#include <ctime>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/storage/Storage.h"

namespace Engine::Notifications {

namespace {

// Local time with its UTC offset, such as 2026-12-25T09:00:00+0100.
std::string localIso(std::chrono::system_clock::time_point when) {
    const std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    localtime_r(&t, &local);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S%z", &local);
    return text;
}

}  // namespace

DesktopNotifier::DesktopNotifier(std::string path, bool deliver, Poster poster)
    : _path(std::move(path)), _deliver(deliver), _poster(std::move(poster)) {
    if (!_poster)
        _poster = &PostOverDBus;
#ifdef __EMSCRIPTEN__
    // No bus to post to and no thread to post from: the schedule is still kept.
    _deliver = false;
#endif
    // Started last: postLoop reads _poster without the lock, so it must be settled by now.
    if (_deliver)
        _thread = std::thread([this] { postLoop(); });
}

DesktopNotifier::~DesktopNotifier() {
    Shutdown();
}

void DesktopNotifier::SetChannel(const std::string& id, const std::string& name) {
    _channelId = id;
    _channelName = name;
    _dirty = true;
}

void DesktopNotifier::Add(Scheduled notification) {
    // Poll compares When with Added to tell a time already past when scheduled from one that came
    // due later.
    if (notification.Added == std::chrono::system_clock::time_point{})
        notification.Added = std::chrono::system_clock::now();
    _entries.push_back(std::move(notification));
    _dirty = true;
}

// Messages already in the outbox are still posted. An empty list returns early, which spares a
// rewrite of the file.
void DesktopNotifier::Clear() {
    if (_entries.empty())
        return;
    _entries.clear();
    _dirty = true;
}

void DesktopNotifier::SetBackground(bool background) {
    _background = background;
}

void DesktopNotifier::Poll(std::chrono::system_clock::time_point now) {
    if (_background && _deliver) {
        for (Scheduled& entry : _entries) {
            if (entry.When > now)
                continue;
            // Added at 12:00 for 09:00 daily and polled at 12:01, the reminder moves to 09:00
            // tomorrow and nothing is posted. A single reminder in the same position goes on and
            // is posted at once.
            if (entry.When <= entry.Added && entry.Repeat.count() > 0) {
                while (entry.When <= now)
                    entry.When += entry.Repeat;  // past when scheduled: its next time instead
                _dirty = true;
                continue;
            }
            {
                std::lock_guard<std::mutex> guard(_lock);
                _outbox.emplace_back(_channelName.empty() ? _channelId : _channelName,
                                     entry.Message);
            }
            _wake.notify_one();
            // A repeating reminder moves on to its next time after now; a single one is done.
            if (entry.Repeat.count() > 0) {
                // Whole steps keep the time of day, and missed repeats give one message: an hourly
                // reminder due at 10:00 and first polled at 12:30 is posted once and moves to
                // 13:00.
                while (entry.When <= now)
                    entry.When += entry.Repeat;
            } else {
                // The entry stays in the list until Clear; with this time Poll never finds it due
                // and ToJson leaves it out.
                entry.When = std::chrono::system_clock::time_point::max();
            }
            _dirty = true;
        }
    }
    if (_dirty)
        save();
}

void DesktopNotifier::Shutdown() {
    if (_dirty)
        save();
    {
        // Set under the lock, so the thread cannot miss the wake-up between testing the flag and
        // going to sleep.
        std::lock_guard<std::mutex> guard(_lock);
        _stopping = true;
    }
    _wake.notify_all();
    if (_thread.joinable())
        _thread.join();
}

std::string DesktopNotifier::ToJson() const {
    nlohmann::json list = nlohmann::json::array();
    for (const Scheduled& entry : _entries) {
        if (entry.When == std::chrono::system_clock::time_point::max())
            continue;  // shown, not repeating
        list.push_back({{"time", localIso(entry.When)},
                        {"unix_time", std::chrono::duration_cast<std::chrono::seconds>(
                                          entry.When.time_since_epoch())
                                          .count()},
                        {"repeat_seconds", entry.Repeat.count()},
                        {"message", entry.Message}});
    }
    const nlohmann::json doc = {
        {"channel", _channelId}, {"channel_name", _channelName}, {"notifications", list}};
    return doc.dump(2);
}

void DesktopNotifier::save() {
    // Cleared even if the write fails, so the next attempt comes with the next change.
    _dirty = false;
    if (_path.empty())
        return;
    const Storage::WriteResult written = Storage::WriteAllTextAtomic(_path, ToJson());
    if (!written)
        Log::Warning("Notifications: cannot write the schedule: " + written.Error);
}

void DesktopNotifier::postLoop() {
    std::unique_lock<std::mutex> lock(_lock);
    for (;;) {
        _wake.wait(lock, [this] { return _stopping || !_outbox.empty(); });
        // Tested before the outbox, so messages still queued at shutdown are dropped.
        if (_stopping)
            return;
        const auto [app, message] = std::move(_outbox.front());
        _outbox.pop_front();
        // Poll can queue more while a message is being posted; Shutdown waits for the post in
        // progress to return.
        lock.unlock();
        const bool posted = _poster(app, app, message);
        lock.lock();
        if (!posted && !_reportedNoBus) {
            _reportedNoBus = true;
            Log::Warning(
                "Notifications: no desktop notification service on the session bus; "
                "reminders stay in the schedule file only");
        }
    }
}

bool DesktopNotifier::PostOverDBus(const std::string& app, const std::string& title,
                                   const std::string& body) {
#ifdef __EMSCRIPTEN__
    (void)app, (void)title, (void)body;
    return false;
#else
    sd_bus* bus = nullptr;
    if (sd_bus_open_user(&bus) < 0 || !bus)
        return false;
    sd_bus_message* call = nullptr;
    sd_bus_message* reply = nullptr;
    sd_bus_error error{};  // the empty error (SD_BUS_ERROR_NULL is a C compound literal)
    bool ok = sd_bus_message_new_method_call(bus, &call, "org.freedesktop.Notifications",
                                             "/org/freedesktop/Notifications",
                                             "org.freedesktop.Notifications", "Notify") >= 0;
    // Notify(app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout)
    ok = ok && sd_bus_message_append(call, "susss", app.c_str(), 0u, "", title.c_str(),
                                     body.c_str()) >= 0;
    // Actions and hints are sent as empty arrays; the -1 after them leaves the display time to the
    // notification service.
    ok = ok && sd_bus_message_append(call, "as", 0) >= 0;
    ok = ok && sd_bus_message_append(call, "a{sv}", 0) >= 0;
    ok = ok && sd_bus_message_append(call, "i", -1) >= 0;
    // The timeout is in microseconds: a service that does not answer fails the call after 5
    // seconds.
    ok = ok && sd_bus_call(bus, call, 5'000'000, &error, &reply) >= 0;
    // These accept null, so the same cleanup serves whichever step failed.
    sd_bus_error_free(&error);
    sd_bus_message_unref(reply);
    sd_bus_message_unref(call);
    sd_bus_flush_close_unref(bus);
    return ok;
#endif
}

}  // namespace Engine::Notifications
