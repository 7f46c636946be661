/*
 * Checks that the remote configuration service can run, has it fetch and activate values, then
 * tells the listeners. CheckAndInit drives the chain: the check's continuation stores the status,
 * takes the service handle, records the first-run date and starts the fetch, whose callback
 * invokes OnFetchedRemoteConfig. A missing service or a failed check ends the chain early, so
 * listeners hear nothing. The manager and the installed service live in the current game context,
 * while the listener list is static and outlasts a reset.
 */
#include "services/remoteconfig/RemoteConfigManager.h"

#include <ctime>

#include "platform/core/DateTime.h"
#include "platform/core/GameContext.h"
#include "platform/core/Log.h"
#include "platform/storage/FilePreferenceStore.h"
#include "support/core/PreferenceKeys.h"

namespace {

// The manager and the service it talks to belong to the run: they live in the game context.
struct RemoteConfigSlot {
    RemoteConfigManager::Service* Installed = nullptr;
    std::unique_ptr<RemoteConfigManager> Single;
};

RemoteConfigSlot& remoteConfigSlot() {
    return Engine::GameContext::Current().Get<RemoteConfigSlot>();
}

RemoteConfigManager::Service*& service() {
    return remoteConfigSlot().Installed;
}

std::unique_ptr<RemoteConfigManager>& instance() {
    return remoteConfigSlot().Single;
}

}  // namespace

Util::AtomicMulticast<bool> RemoteConfigManager::OnFetchedRemoteConfig;

RemoteConfigManager& RemoteConfigManager::Instance() {
    if (!instance())
        instance() = std::make_unique<RemoteConfigManager>();
    return *instance();
}

void RemoteConfigManager::SetService(Service* installed) {
    service() = installed;
}

RemoteConfigManager::Service* RemoteConfigManager::GetService() {
    return service();
}

void RemoteConfigManager::ResetForTests() {
    instance().reset();
    service() = nullptr;
    // Listeners cannot be removed wholesale from the lock-free list: tests remove their own.
}

void RemoteConfigManager::CheckAndInit() {
    Service* target = service();
    if (!target) {
        dependencyStatus = DependencyStatus::UnavailableMissing;
        Engine::Log::Error(std::string("Remote configuration: could not resolve all "
                                       "dependencies: ") +
                           Engine::RemoteConfig::ToString(dependencyStatus));
        return;
    }
    // The continuation keeps the service that was checked, even if SetService installs another
    // before the answer comes.
    target->CheckDependencies([this, target](DependencyStatus status) {
        dependencyStatus = status;
        if (status != DependencyStatus::Available) {
            Engine::Log::Error(std::string("Remote configuration: could not resolve all "
                                           "dependencies: ") +
                               Engine::RemoteConfig::ToString(status));
            return;
        }
        // Must be set before fetchData, which calls through it.
        _app = target;
        UpdateUserProperties();
        fetchData();
    });
}

void RemoteConfigManager::UpdateUserProperties() {
    UpdateUserProperties(Engine::Storage::Preferences(), Engine::DateTime::Now().ToSystemClock());
}

void RemoteConfigManager::UpdateUserProperties(Engine::PreferenceStore& preferences,
                                               std::chrono::system_clock::time_point now) {
    // The stored date doubles as the first-run marker: an absent key reads as the default empty
    // text, and once a date is there later runs stop here.
    if (!Prefs::Get(preferences, Prefs::JoinDate).empty())
        return;
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    char date[40];
    // tm_year counts from 1900 and tm_mon from 0, so 5 March 2024 arrives as 124, 2 and 5 and
    // becomes "20240305".
    std::snprintf(date, sizeof date, "%04d%02d%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday);
    // Written straight to the store, because Prefs::Set would flush after each of these two keys;
    // the single Flush below covers both.
    preferences.SetString(Prefs::JoinDate.Name, date);
    preferences.SetString(Prefs::JoinDateTimeSeconds.Name, std::to_string(int64_t(seconds)));
    preferences.Flush();
}

void RemoteConfigManager::fetchData() {
    _app->FetchAndActivate(
        [this](Engine::RemoteConfig::FetchStatus status) { fetchComplete(status); });
}

// Succeeded, failed and cancelled all count as finished: the service answers with what it has.
void RemoteConfigManager::fetchComplete(Engine::RemoteConfig::FetchStatus task) {
    (void)task;
    updateData(true);
}

void RemoteConfigManager::updateData(bool success) {
    OnFetchedRemoteConfig.Invoke(success);
}
