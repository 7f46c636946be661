#pragma once
// Starts the remote configuration service, has it fetch and activate the current values and
// tells the listeners when the fetch has finished. The ads manager installs the defaults, starts
// this manager and applies what arrives; the same step records the date of the first run.
#include <chrono>
#include <functional>
#include <memory>

#include "platform/services/remoteconfig/RemoteConfigService.h"
#include "support/core/AtomicMulticast.h"

namespace Engine {
class PreferenceStore;
}

class RemoteConfigManager {
public:
    using Service = Engine::RemoteConfig::IRemoteConfigService;
    using DependencyStatus = Engine::RemoteConfig::DependencyStatus;

    static RemoteConfigManager& Instance();
    // The service the manager talks to (the program installs the desktop one). Null: the
    // dependency check answers "unavailable".
    static void SetService(Service* service);
    static Service* GetService();

    // Listeners told, with true, when a fetch has finished (succeeded, failed or cancelled).
    static Util::AtomicMulticast<bool> OnFetchedRemoteConfig;

    // Starts the dependency check; the rest runs in its main-thread continuation.
    void CheckAndInit();
    // Records the first-run date once: "JoinDate" (local yyyyMMdd) and "JoinDateTimeSeconds".
    static void UpdateUserProperties(Engine::PreferenceStore& preferences,
                                     std::chrono::system_clock::time_point now);
    void UpdateUserProperties();

    DependencyStatus Status() const { return dependencyStatus; }
    bool HasApp() const { return _app != nullptr; }

    // Forgets the run (tests): no service handle, status unknown, no listeners.
    static void ResetForTests();

private:
    void fetchData();
    void fetchComplete(Engine::RemoteConfig::FetchStatus task);
    void updateData(bool success);

    Service* _app = nullptr;  // taken once the dependency check succeeded
    DependencyStatus dependencyStatus = DependencyStatus::UnavailableOther;
};
