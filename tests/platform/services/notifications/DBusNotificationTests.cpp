// Posting to the desktop's notification service over D-Bus: a private session bus (dbus-daemon)
// with a stand-in notification service that records the Notify calls it gets.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/services/notifications/DesktopNotifier.h"

// POSIX leaves this declaration to the program; it lets the daemon inherit the test's environment.
extern char** environ;

namespace {

using Engine::Notifications::DesktopNotifier;

// A session bus of its own, ended with the object.
class PrivateBus {
public:
    // Starts dbus-daemon with its standard output on a pipe and reads the bus address from the
    // first line it prints. On failure the address stays empty, which the test takes as a reason
    // to skip.
    PrivateBus() {
        int out[2];
        if (pipe(out) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        // With --nofork the spawned process stays the daemon itself, so _pid is the right one to
        // end later.
        const char* argv[] = {"dbus-daemon", "--session", "--nofork", "--print-address=1", nullptr};
        if (posix_spawnp(&_pid, "dbus-daemon", &actions, nullptr, const_cast<char**>(argv),
                         environ) != 0)
            _pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        // The parent's copy of the write end must go: while it is open, the read below would never
        // see the end of the pipe if the daemon quit without printing.
        close(out[1]);
        char c;
        while (_pid > 0 && read(out[0], &c, 1) == 1 && c != '\n')
            _address += c;
        close(out[0]);
    }
    ~PrivateBus() {
        if (_pid > 0) {
            // Waiting after the signal reaps the child, so no zombie is left behind.
            kill(_pid, SIGTERM);
            waitpid(_pid, nullptr, 0);
        }
    }
    const std::string& Address() const { return _address; }

private:
    pid_t _pid = -1;
    std::string _address;
};

// org.freedesktop.Notifications answering Notify with an id and recording the call.
class NotificationService {
public:
    // Connects, registers the object, claims the name and starts the thread last, so that setup
    // and thread never use the connection at once. Without a connection no thread starts and Ready
    // stays false.
    explicit NotificationService(const std::string& address) {
        sd_bus_new(&_bus);
        sd_bus_set_address(_bus, address.c_str());
        // Makes the connection greet the bus daemon as a client, which it needs before it can own
        // a name.
        sd_bus_set_bus_client(_bus, 1);
        if (sd_bus_start(_bus) < 0)
            return;
        // Registered before the name is requested, so whoever finds the name also finds the
        // method.
        sd_bus_add_object_vtable(_bus, nullptr, "/org/freedesktop/Notifications",
                                 "org.freedesktop.Notifications", vtable, this);
        _ready = sd_bus_request_name(_bus, "org.freedesktop.Notifications", 0) >= 0;
        _thread = std::thread([this] {
            while (!_stop) {
                // Zero means nothing was left to process. The wait is limited to 50,000
                // microseconds, so a stop request is noticed within about 50 ms.
                if (sd_bus_process(_bus, nullptr) == 0)
                    sd_bus_wait(_bus, 50'000);
            }
        });
    }
    ~NotificationService() {
        _stop = true;
        // The thread must have ended before the connection it uses is closed; it is not joinable
        // if the connection never started.
        if (_thread.joinable())
            _thread.join();
        sd_bus_flush_close_unref(_bus);
    }
    bool Ready() const { return _ready; }
    std::vector<std::string> Calls() {
        std::lock_guard<std::mutex> guard(_lock);
        return _calls;
    }

private:
    // Runs on the service's thread, inside sd_bus_process. It reads only the first five arguments
    // of Notify and leaves the actions, hints and timeout unread.
    static int notify(sd_bus_message* m, void* user, sd_bus_error*) {
        auto* self = static_cast<NotificationService*>(user);
        const char *app = nullptr, *icon = nullptr, *summary = nullptr, *body = nullptr;
        uint32_t replaces = 0;
        if (sd_bus_message_read(m, "susss", &app, &replaces, &icon, &summary, &body) < 0)
            return -EINVAL;
        {
            std::lock_guard<std::mutex> guard(self->_lock);
            // The strings belong to the message, so they are copied. Recording comes before the
            // reply, so a caller that has its answer finds the call in Calls.
            self->_calls.push_back(std::string(app) + "|" + summary + "|" + body);
        }
        return sd_bus_reply_method_return(m, "u", uint32_t(1));
    }
    static const sd_bus_vtable vtable[];

    sd_bus* _bus = nullptr;
    bool _ready = false;
    std::atomic<bool> _stop{false};
    std::mutex _lock;
    std::vector<std::string> _calls;
    std::thread _thread;
};

// The signatures must agree with notify: its five reads are the start of the input, and the "u" is
// the id it returns.
const sd_bus_vtable NotificationService::vtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("Notify", "susssasa{sv}i", "u", &NotificationService::notify,
                  SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_VTABLE_END};

// Sets an environment variable for the test's lifetime.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : _name(name) {
        // Copied at once, because the setenv below may invalidate the pointer getenv returned.
        if (const char* old = std::getenv(name))
            _old = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (_old.empty())
            unsetenv(_name);
        else
            setenv(_name, _old.c_str(), 1);
    }

private:
    const char* _name;
    std::string _old;
};

TEST(DBusNotification, ReachesTheDesktopsNotificationService) {
    // Locals are destroyed in reverse order: the service disconnects and the variable is restored
    // before the daemon is stopped.
    PrivateBus bus;
    if (bus.Address().empty())
        GTEST_SKIP() << "dbus-daemon is not available";
    ScopedEnv env("DBUS_SESSION_BUS_ADDRESS", bus.Address());
    NotificationService service(bus.Address());
    ASSERT_TRUE(service.Ready());
    // Characters of four bytes and a line break must arrive unchanged.
    const std::string body = "\xF0\x9F\x8F\x86 Your best score is 1250\nPlay now \xF0\x9F\x92\xAA";
    EXPECT_TRUE(DesktopNotifier::PostOverDBus("Tolvanis", "Tolvanis", body));
    EXPECT_EQ(service.Calls(), std::vector<std::string>{"Tolvanis|Tolvanis|" + body});
}

TEST(DBusNotification, FailsWithoutASessionBus) {
    // Nothing listens at this path, so connecting fails and the post has to answer false.
    ScopedEnv env("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tolvanis-bus");
    EXPECT_FALSE(DesktopNotifier::PostOverDBus("Tolvanis", "Tolvanis", "hello"));
}

}  // namespace
