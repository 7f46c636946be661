/*
 * Answers the game's questions about its platform through static methods over file-level
 * variables. Quitting, the frame rate and the headless test are forwarded to the current Runtime,
 * and each has a fallback for when there is none. Links pass a filter before they reach an
 * installed opener or xdg-open, and an override set by the caller takes the place of the network
 * probe. The variables have no lock, so calls from several threads need outside ordering.
 */
#include "platform/engine/core/device/Application.h"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif
#include <ifaddrs.h>
#include <malloc.h>
#include <net/if.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <thread>

#include "platform/core/BuildInfo.h"
#include "platform/core/Log.h"
#include "platform/engine/core/runtime/Runtime.h"

// The process environment, handed to xdg-open so that it sees the same desktop session variables
// as the game.
extern char** environ;

namespace Engine {

namespace {

Application::UrlOpener g_opener;
std::optional<NetworkReachability> g_reachability;
std::string g_dataPath;
// Holds the frame rate while no Runtime exists; once there is one, its own value is read and
// written instead.
int g_pendingFrameRate = 60;
Application::FullScreenSwitch g_fullScreenSwitch;
bool g_fullScreen = false;

bool allowedScheme(std::string_view url) {
    std::string lower(url.substr(0, std::min<size_t>(url.size(), 10)));
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    for (const char* scheme : {"https://", "http://", "mailto:", "market://"})
        if (lower.rfind(scheme, 0) == 0)
            return true;
    return false;
}

// xdg-open with the link as its only argument. It may run as long as the browser it starts, so
// it is reaped on a helper thread and the game never waits for it.
bool spawnOpener(const std::string& url) {
#ifdef __EMSCRIPTEN__  // no programs to start in a browser: the page opens links itself
    Log::Warning("No program to open " + url + " with");
    return false;
#else
    pid_t pid = 0;
    char program[] = "xdg-open";
    // argv takes pointers to writable characters, so the link is copied into a string that
    // outlives the spawn call.
    std::string arg = url;
    char* argv[] = {program, arg.data(), nullptr};
    // posix_spawnp searches PATH and returns an error number directly, with zero for success.
    if (posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) != 0) {
        Log::Warning("Could not start xdg-open to open a link");
        return false;
    }
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    return true;
#endif
}

}  // namespace

std::string Application::Version() {
    return BuildInfo::Version;
}

void Application::Quit() {
    if (Runtime* r = Runtime::Current())
        r->RequestQuit();
}

bool Application::IsQuitting() {
    Runtime* r = Runtime::Current();
    return r && r->QuitRequested();
}

bool Application::OpenURL(std::string_view url) {
    // The unsigned parameter matters: as signed chars, the bytes of UTF-8 text would be negative
    // and count as control characters.
    const bool control =
        std::any_of(url.begin(), url.end(), [](unsigned char c) { return c < 0x20 || c == 0x7F; });
    if (url.empty() || control || !allowedScheme(url)) {
        Log::Warning("Link not opened: only http, https, mailto and market links are allowed");
        return false;
    }
    const std::string link(url);
    // Asked after the filter but before the headless test, so an installed opener receives
    // accepted links in headless runs as well.
    if (g_opener)
        return g_opener(link);
    if (IsHeadless()) {
        Log::Info("Headless: link not opened: " + link);
        return true;
    }
    // A desktop has no store app: a store link opens the store's web page instead.
    std::string target = link;
    if (target.rfind("market://", 0) == 0)
        target = "https://play.google.com/store/apps/" + target.substr(9);
    Log::Info("Opening link " + target);
    return spawnOpener(target);
}

void Application::SetUrlOpener(UrlOpener opener) {
    g_opener = std::move(opener);
}

NetworkReachability Application::InternetReachability() {
    if (g_reachability)
        return *g_reachability;
#ifdef __EMSCRIPTEN__  // the page cannot see the interfaces; the browser knows when it is offline
    return EM_ASM_INT({ return navigator.onLine ? 1 : 0; })
               ? NetworkReachability::ReachableViaLocalAreaNetwork
               : NetworkReachability::NotReachable;
#else
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return NetworkReachability::NotReachable;
    bool up = false;
    // The list holds an entry per interface and address, and ifa_addr may be null. One running
    // IPv4 or IPv6 entry that is not loopback settles the answer and ends the loop.
    for (ifaddrs* i = list; i && !up; i = i->ifa_next) {
        if (!i->ifa_addr || (i->ifa_flags & IFF_LOOPBACK) || !(i->ifa_flags & IFF_UP))
            continue;
        const int family = i->ifa_addr->sa_family;
        up = (family == AF_INET || family == AF_INET6) && (i->ifa_flags & IFF_RUNNING);
    }
    freeifaddrs(list);
    return up ? NetworkReachability::ReachableViaLocalAreaNetwork
              : NetworkReachability::NotReachable;
#endif
}

void Application::SetReachabilityOverride(const NetworkReachability* forced) {
    // The value is copied, so the caller's variable may go away afterwards; null brings the real
    // probe back.
    if (forced)
        g_reachability = *forced;
    else
        g_reachability.reset();
}

void Application::ReclaimMemory() {
#ifndef __EMSCRIPTEN__  // a wasm memory never shrinks: nothing can go back there
    malloc_trim(0);
#endif
}

const std::string& Application::PersistentDataPath() {
    return g_dataPath;
}

void Application::SetPersistentDataPath(std::string path) {
    // Stopping at one character keeps the root "/" intact, while "/data//" becomes "/data".
    while (path.size() > 1 && (path.back() == '/' || path.back() == '\\'))
        path.pop_back();
    g_dataPath = std::move(path);
}

int Application::TargetFrameRate() {
    Runtime* r = Runtime::Current();
    return r ? r->TargetFrameRate() : g_pendingFrameRate;
}

void Application::SetTargetFrameRate(int fps) {
    // A running Runtime gets the number as given; the 1 to 240 range is checked here just for the
    // pending value, and a number outside it leaves the old one.
    if (Runtime* r = Runtime::Current())
        r->SetTargetFrameRate(fps);
    else if (fps >= 1 && fps <= 240)
        g_pendingFrameRate = fps;
}

void Application::SetVSyncCount(int count) {
    if (count != 0)
        Log::Warning("Vertical sync stays off; frames are paced by the main loop");
}

bool Application::IsHeadless() {
    Runtime* r = Runtime::Current();
    return r && r->GetBackend().IsHeadless();
}

std::string Application::DefaultDataPath() {
    std::string dir;
    // SDL creates the folder if needed and returns a string that must be released with SDL_free.
    // On failure it returns null and the result stays empty.
    if (char* pref = SDL_GetPrefPath("", ProductName)) {
        dir = pref;
        SDL_free(pref);
    }
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    return dir;
}

}  // namespace Engine

namespace Engine {

void Application::SetFullScreenSwitch(FullScreenSwitch apply) {
    g_fullScreenSwitch = std::move(apply);
}

void Application::SetFullScreen(bool on) {
    // A switch that returns false keeps the recorded state as it was, so IsFullScreen does not
    // report a change that failed.
    if (g_fullScreenSwitch && !g_fullScreenSwitch(on))
        return;
    g_fullScreen = on;
}

bool Application::IsFullScreen() {
    return g_fullScreen;
}

// Records the state without calling the switch, so a backend can report its own change without
// being asked to make it again.
void Application::NoteFullScreen(bool on) {
    g_fullScreen = on;
}

}  // namespace Engine
