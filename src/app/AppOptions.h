#pragma once
// The command line of the `tolvanis` program.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Log.h"

namespace App {

struct AppOptions {
    std::string DataDir;  // empty: the platform's per-user folder
    int WindowWidth = 540;
    int WindowHeight = 960;
    // The window reopens where and as large as it was left, and is remembered again; off with
    // --window (that size wins for the run) and --headless (no desktop window to remember).
    bool RememberWindow = true;
    std::optional<uint64_t> Seed;
    bool Headless = false;
    bool Offline = false;  // the games service refuses sign-in
    uint64_t Frames = 0;   // 0: until quit (headless: DefaultHeadlessFrames)
    std::string Screenshot;
    std::string AnalyticsLog;  // empty: analytics events are not written anywhere
    std::string StartScene;    // empty: the game's start-up screen
    Engine::LogLevel Level = Engine::LogLevel::Info;
    // Services: where remote values come from (http, https or file; empty: none), whether the
    // simulated ad network fills, fails every load or is off, and reminder delivery.
    std::string RemoteConfigUrl;
    enum class AdsMode { Fill, NoFill, Off } Ads = AdsMode::Fill;
    bool Notifications = true;

    static constexpr uint64_t DefaultHeadlessFrames = 600;
};

struct ParseOutcome {
    AppOptions Options;
    // Set when the program should end now: 0 after --help or --version, 2 for bad arguments.
    std::optional<int> ExitCode;
    std::string Output;  // what to print (stdout for 0, stderr for 2)
};

ParseOutcome ParseArguments(int argc, const char* const* argv);
ParseOutcome ParseArguments(const std::vector<std::string>& args);  // args[0]: program name

}  // namespace App
