#pragma once
// The remote configuration service as the game uses it: a dependency check, default values,
// fetch-and-activate, the keys that have a value and typed reads. Continuations run on the main
// thread (through the main-thread queue).
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace Engine::RemoteConfig {

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdateRequired,
    UnavailableUpdating,
    UnavailableOther,
};
const char* ToString(DependencyStatus status);

// A configuration value: text, integer or flag.
using Value = std::variant<std::string, int64_t, bool>;
using Defaults = std::vector<std::pair<std::string, Value>>;

enum class FetchStatus { Success, Failure, Cancelled };

class IRemoteConfigService {
public:
    virtual ~IRemoteConfigService() = default;

    virtual void CheckDependencies(std::function<void(DependencyStatus)> done) = 0;
    // Installs default values, answered for keys the server does not set. Returns at once.
    virtual void SetDefaults(Defaults defaults) = 0;
    // Fetches the server's values and makes them the active ones; `done` runs on the main
    // thread. After a failure the values active before stay.
    virtual void FetchAndActivate(std::function<void(FetchStatus)> done) = 0;
    // Every key with a value: the defaults and the active remote values.
    virtual std::vector<std::string> Keys() const = 0;
    // Typed reads: the active remote value, else the default, else 0 / "" / false.
    virtual int64_t GetLong(const std::string& key) const = 0;
    virtual std::string GetString(const std::string& key) const = 0;
    virtual bool GetBool(const std::string& key) const = 0;
};

}  // namespace Engine::RemoteConfig
