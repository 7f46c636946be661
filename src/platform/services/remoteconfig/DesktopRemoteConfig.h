#pragma once
// The desktop's remote configuration service: fetches one JSON object of key -> value from a URL
// (http, https or file) with libcurl on a worker thread; libcurl is loaded by the first fetch.
// Activated values are kept in a file of the data directory, so a later fetch that fails, in this
// run or the next, answers with the values that were active. Without a URL the fetch finishes at
// once with no remote values.
//
// What the server sends is only data: a value must be a string, an integer or a boolean, and a
// key with a default takes only its default's type (anything else is ignored with one warning).
// An unreachable server, an HTTP error, a body that is not a JSON object or one over the size cap
// is a failed fetch.
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/services/remoteconfig/RemoteConfigService.h"

namespace Engine::RemoteConfig {

struct DesktopRemoteConfigSettings {
    std::string Url;  // empty: nothing is fetched
    // The file of activated values; empty: values are not kept between runs.
    std::string CachePath;
    double TimeoutSeconds = 10.0;
    size_t MaxBodyBytes = 64 * 1024;
};

class DesktopRemoteConfig : public IRemoteConfigService {
public:
    static constexpr const char* CacheFileName = "/remote_config.json";

    explicit DesktopRemoteConfig(DesktopRemoteConfigSettings settings);
    ~DesktopRemoteConfig() override;
    DesktopRemoteConfig(const DesktopRemoteConfig&) = delete;
    DesktopRemoteConfig& operator=(const DesktopRemoteConfig&) = delete;

    void CheckDependencies(std::function<void(DependencyStatus)> done) override;
    void SetDefaults(Defaults defaults) override;
    void FetchAndActivate(std::function<void(FetchStatus)> done) override;
    std::vector<std::string> Keys() const override;
    int64_t GetLong(const std::string& key) const override;
    std::string GetString(const std::string& key) const override;
    bool GetBool(const std::string& key) const override;

    // Ends a running download (it counts as cancelled) and waits for its thread.
    void Shutdown();

    // The values a body yields, checked against the defaults' types; false when the body is not
    // a JSON object. Warnings name each ignored key. Exposed for the fuzz target and tests.
    static bool ParseValues(const std::string& body, const Defaults& defaults,
                            std::map<std::string, Value>& values);

private:
    struct Download {
        bool Ok = false;
        std::string Body;
        std::string Error;
    };
    Download download();
    void finish(Download result, std::function<void(FetchStatus)> done);
    void loadCache();
    void saveCache() const;
    const Value* find(const std::string& key) const;

    DesktopRemoteConfigSettings _settings;
    Defaults _defaults;
    std::map<std::string, Value> _active;  // main thread only
    std::atomic<bool> _cancel{false};
    std::thread _worker;
    std::mutex _workerLock;  // guards _worker against a shutdown from another thread
    // Continuations posted to the main thread check this is still alive.
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

}  // namespace Engine::RemoteConfig
