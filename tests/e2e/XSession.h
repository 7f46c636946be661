#pragma once
// What the end-to-end tests need to run the real program in a real X server: finding tools on
// the PATH, starting processes with extra environment entries, waiting for conditions, and a
// private Xvfb display that goes away with the test.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace E2E {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

inline bool OnPath(const std::string& tool) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (!dir.empty() && access((fs::path(dir) / tool).c_str(), X_OK) == 0)
            return true;
    return false;
}

// Starts a program with extra environment entries; its output goes to `logFile` (or nowhere).
inline pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv,
                   const std::string& logFile = "/dev/null") {
    std::vector<std::string> env(extraEnv);
    for (char** e = environ; *e; ++e)
        env.emplace_back(*e);
    std::vector<char*> argv, envp;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const auto& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                     0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Runs a command to its end and returns its standard output.
inline std::string Capture(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
            out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

inline std::string ReadFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

template <class Pred>
bool WaitFor(Pred pred, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (pred())
            return true;
        std::this_thread::sleep_for(50ms);
    }
    return pred();
}

inline bool ExitedWith(pid_t pid, int expected, std::chrono::milliseconds limit) {
    int status = 0;
    const bool ended = WaitFor([&] { return waitpid(pid, &status, WNOHANG) == pid; }, limit);
    return ended && WIFEXITED(status) && WEXITSTATUS(status) == expected;
}

// A private X server on the first free display in [first, last). Test binaries that run at the
// same time use separate ranges, so they never race for one display.
class Xvfb {
public:
    Xvfb(int first, int last) {
        for (int n = first; n < last && _pid < 0; ++n) {
            const std::string number = std::to_string(n);
            if (fs::exists("/tmp/.X11-unix/X" + number) || fs::exists("/tmp/.X" + number + "-lock"))
                continue;
            // Appended, not ":" + ...: g++ 12 at -O3 reports a false -Wrestrict on the latter.
            _display = std::string(":").append(number);
            _pid =
                Spawn({"Xvfb", _display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"}, {});
            const std::string socket = "/tmp/.X11-unix/X" + number;
            if (_pid > 0 && !WaitFor([&] { return fs::exists(socket); }, 5000ms))
                stop();
        }
    }
    ~Xvfb() { stop(); }
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;
    bool Running() const { return _pid > 0; }
    const std::string& Display() const { return _display; }

private:
    void stop() {
        if (_pid <= 0)
            return;
        kill(_pid, SIGTERM);
        waitpid(_pid, nullptr, 0);
        _pid = -1;
    }
    pid_t _pid = -1;
    std::string _display;
};

}  // namespace E2E
