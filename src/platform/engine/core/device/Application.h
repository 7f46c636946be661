#pragma once
// Small platform services the game asks of the device: its version and identifier, quitting,
// opening a link, whether the internet looks reachable, reclaiming memory, the data directory
// and the frame-rate settings.
#include <functional>
#include <string>
#include <string_view>

namespace Engine {

enum class NetworkReachability {
    NotReachable,
    ReachableViaCarrierDataNetwork,
    ReachableViaLocalAreaNetwork
};

class Application {
public:
    static constexpr const char* Identifier = "com.tolvanis.blocks";
    static constexpr const char* ProductName = "Tolvanis";
    // The build's version ("0.1.0").
    static std::string Version();

    // Asks the main loop to end after the current frame (OnApplicationQuit follows).
    static void Quit();
    static bool IsQuitting();

    // Opens a link with the desktop's handler. Only http, https, mailto and market links are
    // opened, and the link is passed as one argument (never through a shell). False (logged)
    // when refused or when no handler could be started. On the desktop a market:// link opens
    // the store's web page.
    static bool OpenURL(std::string_view url);
    // Replaces the opener (tests, headless runs, other platforms); empty restores the default.
    using UrlOpener = std::function<bool(const std::string& url)>;
    static void SetUrlOpener(UrlOpener opener);

    // A cheap local probe (no traffic): some network interface besides loopback is up with an
    // address. Tests can force the answer.
    static NetworkReachability InternetReachability();
    static void SetReachabilityOverride(const NetworkReachability* forced);

    // Returns freed memory to the system where the platform allows it.
    static void ReclaimMemory();

    // The persistent data directory (no trailing separator).
    static const std::string& PersistentDataPath();
    static void SetPersistentDataPath(std::string path);
    // The platform's usual per-user folder for the game's data (no trailing separator); empty
    // when the platform has none.
    static std::string DefaultDataPath();

    // Frame rate of the main loop (vertical sync is always off).
    static int TargetFrameRate();
    static void SetTargetFrameRate(int fps);
    static int VSyncCount() { return 0; }
    static void SetVSyncCount(int count);

    // True for the headless backend (tests, --headless).
    static bool IsHeadless();

    // Full screen (the desktop's size) or a window. A windowed backend installs the switch that
    // really changes its window and reports changes it made itself (F11); without one (headless)
    // only the wish is kept.
    using FullScreenSwitch = std::function<bool(bool on)>;
    static void SetFullScreenSwitch(FullScreenSwitch apply);
    static void SetFullScreen(bool on);
    static bool IsFullScreen();
    static void NoteFullScreen(bool on);
};

}  // namespace Engine
