/*
 * Turns the command line into a ParseOutcome: either options to run with, or an exit code and the
 * text to print. CLI11 splits the arguments and fills the options, but values that need a range or
 * a fixed set of words are first taken as plain text. Helpers then check that text, each returning
 * an empty string for success or a message for the user. The checks run in a fixed order and the
 * first message stops the later ones, so one run reports one mistake.
 */
#include "app/AppOptions.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cstdint>
#include <sstream>
#include <utility>

#include "platform/engine/core/device/Application.h"

namespace App {

namespace {

constexpr int kBadArguments = 2;

// "WxH" with both sides 100..8192 pixels.
std::string parseWindow(const std::string& text, int& width, int& height) {
    // The split is at the first x, so "540x960" gives 540 and 960, while "540x960x2" leaves
    // "960x2" for the height and is refused.
    const size_t x = text.find_first_of("xX");
    // Succeeds only if the whole piece is a number that fits an int. from_chars skips no spaces
    // and takes no plus sign; a minus sign does pass here and is caught by the range check below.
    auto number = [](std::string_view s, int& out) {
        if (s.empty())
            return false;
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
        return ec == std::errc() && end == s.data() + s.size();
    };
    int w = 0, h = 0;
    // The npos test must come first: without an x, x + 1 would wrap round to 0 and the height
    // would be read from the whole text.
    if (x == std::string::npos || !number(std::string_view(text).substr(0, x), w) ||
        !number(std::string_view(text).substr(x + 1), h))
        return "--window: expected WIDTHxHEIGHT, e.g. 540x960, got '" + text + "'";
    if (w < 100 || h < 100 || w > 8192 || h > 8192)
        return "--window: each side must be 100 to 8192 pixels, got '" + text + "'";
    // Written only once both sides have passed, so a refused value leaves the caller's defaults
    // alone.
    width = w;
    height = h;
    return {};
}

// A whole number from `least` to 2^64 - 1, digits only: CLI11 would saturate a longer one and
// print its range check with floating-point bounds.
std::string parseCount(const std::string& name, const std::string& text, uint64_t least,
                       uint64_t& out) {
    // For an unsigned type from_chars takes no minus sign, and it reports a value past 2^64 - 1 as
    // an error instead of wrapping. Comparing `stop` with the end refuses trailing text such as
    // "12a".
    uint64_t value = 0;
    const char* end = text.data() + text.size();
    auto [stop, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || stop != end || value < least)
        return name + ": expected a whole number from " + std::to_string(least) + " to " +
               std::to_string(UINT64_MAX) + ", got '" + text + "'";
    out = value;
    return {};
}

// CLI11 keeps references to these variables and writes to them during parse, so `o`, `ads` and
// `notifications` must outlive that call.
void addServiceOptions(CLI::App& cli, AppOptions& o, std::string& ads, std::string& notifications) {
    cli.add_option("--remote-config", o.RemoteConfigUrl,
                   "Fetch remote values (a JSON object) from URL: http, https or file")
        ->type_name("URL");
    cli.add_option("--ads", ads, "fill, nofill or off: the test ad network (default fill)")
        ->type_name("MODE");
    cli.add_option("--notifications", notifications, "on or off: post due reminders (default on)")
        ->type_name("on|off");
}

// Runs after parsing. `ads` and `notifications` arrive holding their defaults when the options
// were not given, so they need no "not given" case here.
std::string checkServiceOptions(AppOptions& o, const std::string& ads,
                                const std::string& notifications) {
    const std::string& url = o.RemoteConfigUrl;
    const auto scheme = url.substr(0, url.find("://"));
    // The separator is tested on its own because without it substr returns the whole text, and a
    // bare "http" would pass as a scheme. The comparison is case-sensitive.
    if (!url.empty() && (url.find("://") == std::string::npos ||
                         (scheme != "http" && scheme != "https" && scheme != "file")))
        return "--remote-config: expected an http, https or file URL, got '" + url + "'";
    if (ads == "fill")
        o.Ads = AppOptions::AdsMode::Fill;
    else if (ads == "nofill")
        o.Ads = AppOptions::AdsMode::NoFill;
    else if (ads == "off")
        o.Ads = AppOptions::AdsMode::Off;
    else
        return "--ads: expected fill, nofill or off, got '" + ads + "'";
    if (notifications != "on" && notifications != "off")
        return "--notifications: expected on or off, got '" + notifications + "'";
    o.Notifications = notifications == "on";
    return {};
}

}  // namespace

ParseOutcome ParseArguments(int argc, const char* const* argv) {
    std::vector<std::string> args(argv, argv + argc);
    return ParseArguments(args);
}

// An unset ExitCode in the result means go on and run. When it is set, Options may be only partly
// filled.
ParseOutcome ParseArguments(const std::vector<std::string>& args) {
    ParseOutcome out;
    AppOptions& o = out.Options;
    CLI::App cli{"Tolvanis: a block puzzle on an 8x8 board.", "tolvanis"};
    cli.set_version_flag("--version", "tolvanis " + Engine::Application::Version());
    // Seed and frames are read as text so that parseCount, not CLI11, decides what is valid and
    // words the message.
    std::string window, level = "info", seed, frames;
    cli.add_option("--data-dir", o.DataDir, "Directory for saved games and preferences")
        ->type_name("DIR");
    cli.add_option("--window", window, "Window size in pixels (default 540x960)")->type_name("WxH");
    cli.add_option("--seed", seed, "Seed for every random draw (reproducible runs)")
        ->type_name("N");
    cli.add_flag("--headless", o.Headless, "No window: virtual clock, offscreen drawing");
    cli.add_flag("--offline", o.Offline, "Play without the games service (sign-in fails)");
    cli.add_option("--frames", frames,
                   "Run N frames, print frame figures and exit (headless default: 600)")
        ->type_name("N");
    cli.add_option("--screenshot", o.Screenshot, "Write a PNG of the last frame on exit")
        ->type_name("FILE");
    cli.add_option("--scene", o.StartScene, "Open this scene first (e.g. Showcase)")
        ->type_name("NAME");
    cli.add_option("--analytics-log", o.AnalyticsLog,
                   "Append every analytics event and screen report to FILE as JSON lines")
        ->type_name("FILE");
    cli.add_option("--log-level", level, "info, warning, error or off (default info)")
        ->type_name("LEVEL");
    std::string ads = "fill", notifications = "on";
    addServiceOptions(cli, o, ads, notifications);

    // CLI11's vector overload expects the arguments last to first. Stopping one short of rend
    // drops the program name: {"tolvanis", "--seed", "7"} becomes {"7", "--seed"}. An empty list
    // has no name to drop.
    std::vector<std::string> reversed(args.rbegin(), args.rend() - (args.empty() ? 0 : 1));
    try {
        cli.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        // Help and version requests are also ParseErrors in CLI11, so their handlers must come
        // before the general one or they would end as bad arguments.
        out.ExitCode = 0;
        out.Output = cli.help();
        return out;
    } catch (const CLI::CallForVersion&) {
        out.ExitCode = 0;
        out.Output = "tolvanis " + Engine::Application::Version() + "\n";
        return out;
    } catch (const CLI::ParseError& e) {
        out.ExitCode = kBadArguments;
        out.Output =
            std::string("tolvanis: ") + e.what() + "\nRun 'tolvanis --help' for the options.\n";
        return out;
    }
    std::string problem;
    // An empty value is a mistake (an unset shell variable), never "not given".
    const std::pair<const char*, const std::string*> texts[] = {{"--data-dir", &o.DataDir},
                                                                {"--window", &window},
                                                                {"--scene", &o.StartScene},
                                                                {"--seed", &seed},
                                                                {"--frames", &frames}};
    // The count tells an option given with an empty value from one left out; the checks below skip
    // empty text and would treat both alike.
    for (const auto& [name, value] : texts)
        if (problem.empty() && cli.count(name) && value->empty())
            problem = std::string(name) + ": a value is needed";
    if (problem.empty() && !window.empty())
        problem = parseWindow(window, o.WindowWidth, o.WindowHeight);
    o.RememberWindow = window.empty() && !o.Headless;
    if (problem.empty() && !seed.empty()) {
        // A local is needed because parseCount writes to a plain integer and Seed is an optional.
        // Zero is a valid seed, distinct from no seed.
        uint64_t value = 0;
        problem = parseCount("--seed", seed, 0, value);
        o.Seed = value;
    }
    // The least value is 1 because 0 in Frames already means no limit was given.
    if (problem.empty() && !frames.empty())
        problem = parseCount("--frames", frames, 1, o.Frames);
    if (problem.empty() && !Engine::Log::ParseLevel(level, o.Level))
        problem = "--log-level: expected info, warning, error or off, got '" + level + "'";
    // This value is bound straight to the options, so only the count shows that an empty name was
    // typed.
    if (problem.empty() && o.Screenshot.empty() && cli.count("--screenshot"))
        problem = "--screenshot: a file name is needed";
    if (problem.empty() && o.AnalyticsLog.empty() && cli.count("--analytics-log"))
        problem = "--analytics-log: a file name is needed";
    if (problem.empty())
        problem = checkServiceOptions(o, ads, notifications);
    if (!problem.empty()) {
        // Same exit code and closing hint as for CLI11's own errors above, so both kinds of
        // mistake look alike to the user.
        out.ExitCode = kBadArguments;
        out.Output = "tolvanis: " + problem + "\nRun 'tolvanis --help' for the options.\n";
        return out;
    }
    return out;
}

}  // namespace App
