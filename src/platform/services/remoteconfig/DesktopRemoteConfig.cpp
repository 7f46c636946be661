/*
 * Answers typed configuration reads from two layers, the activated remote values first and the
 * defaults second. The constructor fills the active layer from the cache file, and a fetch can
 * later replace it. FetchAndActivate downloads on a worker thread, then posts the result to the
 * main-thread queue, where finish joins the worker, checks the body, swaps in the new values and
 * writes the cache. The worker touches neither layer, so they need no lock; it shares only the
 * settings, the cancel flag and the liveness token with the object.
 */
#include "platform/services/remoteconfig/DesktopRemoteConfig.h"

#include "platform/services/remoteconfig/CurlLibrary.h"

#include <algorithm>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/services/common/MainThreadQueue.h"
#include "platform/storage/Storage.h"

namespace Engine::RemoteConfig {

const char* ToString(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available:
            return "Available";
        case DependencyStatus::UnavailableDisabled:
            return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid:
            return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing:
            return "UnavailableMissing";
        case DependencyStatus::UnavailablePermission:
            return "UnavailablePermission";
        case DependencyStatus::UnavailableUpdateRequired:
            return "UnavailableUpdateRequired";
        case DependencyStatus::UnavailableUpdating:
            return "UnavailableUpdating";
        case DependencyStatus::UnavailableOther:
            return "UnavailableOther";
    }
    // Reached only by a number outside the enumerators, since each of them returns above.
    return "UnavailableOther";
}

namespace {

using nlohmann::json;

#ifndef __EMSCRIPTEN__
// What the two libcurl callbacks share with download, passed to them as the user pointer. It lives
// on download's stack, and Cancel points at the service's flag, which another thread may set.
struct Transfer {
    std::string Body;
    size_t Cap = 0;
    bool TooLarge = false;
    const std::atomic<bool>* Cancel = nullptr;
};

// Returning anything other than n makes libcurl stop. With a cap of 65536 and 60000 bytes held, a
// block of 16384 would reach 76384, so it is refused whole; a body of exactly 65536 bytes still
// passes.
size_t collect(char* data, size_t size, size_t count, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    const size_t n = size * count;
    if (t.Body.size() + n > t.Cap) {
        t.TooLarge = true;
        return 0;  // ends the transfer with a write error
    }
    t.Body.append(data, n);
    return n;
}

// A nonzero answer aborts the transfer. libcurl keeps calling this while no data arrives, so
// Shutdown need not wait for the full timeout.
int progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Transfer*>(user)->Cancel->load() ? 1 : 0;
}
#endif

const char* typeName(const Value& v) {
    return std::holds_alternative<std::string>(v) ? "text"
           : std::holds_alternative<int64_t>(v)   ? "integer"
                                                  : "boolean";
}

// The JSON value as a configuration value when it is a string, an integer or a boolean.
bool scalar(const json& j, Value& out) {
    if (j.is_string()) {
        out = j.get<std::string>();
    } else if (j.is_boolean()) {
        out = j.get<bool>();
    } else if (j.is_number_integer() && !j.is_number_unsigned()) {
        // is_number_integer also holds for unsigned numbers, and the parser stores non-negative
        // ones as unsigned, so this branch takes the negative ones.
        out = j.get<int64_t>();
    } else if (j.is_number_unsigned() && j.get<uint64_t>() <= uint64_t(INT64_MAX)) {
        // Above INT64_MAX the cast would turn the number negative, so 9223372036854775808 is
        // refused below, as are fractions, null, arrays and objects.
        out = static_cast<int64_t>(j.get<uint64_t>());
    } else {
        return false;
    }
    return true;
}

}  // namespace

DesktopRemoteConfig::DesktopRemoteConfig(DesktopRemoteConfigSettings settings)
    : _settings(std::move(settings)) {
    // Values kept from an earlier run can be read at once, before any fetch.
    loadCache();
}

DesktopRemoteConfig::~DesktopRemoteConfig() {
    Shutdown();
}

void DesktopRemoteConfig::Shutdown() {
    // Held across the join. This cannot deadlock, because the worker never takes this lock.
    std::lock_guard<std::mutex> guard(_workerLock);
    if (_worker.joinable()) {
        _cancel = true;
        _worker.join();
    }
}

void DesktopRemoteConfig::CheckDependencies(std::function<void(DependencyStatus)> done) {
    // Nothing to install on the desktop (a missing libcurl shows as a failed fetch): the answer
    // is known at once, on the calling (main) thread.
    if (done)
        done(DependencyStatus::Available);
}

void DesktopRemoteConfig::SetDefaults(Defaults defaults) {
    // Replaces the whole list. Values already active are not checked again against the new types.
    _defaults = std::move(defaults);
}

void DesktopRemoteConfig::FetchAndActivate(std::function<void(FetchStatus)> done) {
    std::unique_lock<std::mutex> guard(_workerLock);
#ifdef __EMSCRIPTEN__
    if (!_settings.Url.empty())
        Log::Warning(
            "Remote configuration: the browser build fetches nothing; the kept values "
            "stay active");
    const bool fetches = false;
#else
    const bool fetches = !_settings.Url.empty();
#endif
    if (!fetches || _worker.joinable()) {
        // No server, or a fetch already running (the game fetches once): finished at once with
        // the values there are.
        guard.unlock();
        // Called with the lock released, so the callback may itself call FetchAndActivate or
        // Shutdown, both of which take it.
        if (done)
            done(FetchStatus::Success);
        return;
    }
#ifndef __EMSCRIPTEN__
    // The worker only downloads; everything that changes the values waits for the main thread. The
    // token is held weakly, so a result still queued when the service is destroyed is dropped
    // without touching the object.
    _worker = std::thread([this, done = std::move(done)]() mutable {
        Download result = download();
        std::weak_ptr<int> alive = _alive;
        Services::MainThreadQueue::Instance().Post(
            [this, alive, result = std::move(result), done = std::move(done)]() mutable {
                if (!alive.expired())
                    finish(std::move(result), std::move(done));
            });
    });
#endif
}

// Runs on the worker and reports through its return value alone, with Error set whenever Ok is
// false.
DesktopRemoteConfig::Download DesktopRemoteConfig::download() {
    Download out;
#ifdef __EMSCRIPTEN__
    out.Error = "no downloads in the browser build";
    return out;
#else
    const CurlLibrary* lib = CurlLibrary::Get(out.Error);
    if (!lib)
        return out;
    CURL* curl = lib->EasyInit();
    if (!curl) {
        out.Error = "libcurl could not start";
        return out;
    }
    Transfer transfer;
    transfer.Cap = _settings.MaxBodyBytes;
    transfer.Cancel = &_cancel;
    char error[CURL_ERROR_SIZE] = {};
    lib->EasySetopt(curl, CURLOPT_URL, _settings.Url.c_str());
    // The address is only read from: no other scheme, and redirects never lead to a file.
    lib->EasySetopt(curl, CURLOPT_PROTOCOLS_STR, "http,https,file");
    lib->EasySetopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    lib->EasySetopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    lib->EasySetopt(curl, CURLOPT_MAXREDIRS, 3L);
    // Seconds to milliseconds: the default 10.0 becomes 10000. This limit covers the whole
    // transfer, the next one just the connection phase.
    lib->EasySetopt(curl, CURLOPT_TIMEOUT_MS, long(_settings.TimeoutSeconds * 1000));
    lib->EasySetopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(_settings.TimeoutSeconds * 1000));
    // Without this libcurl may use signals for timeouts, which is unsafe in a program with several
    // threads.
    lib->EasySetopt(curl, CURLOPT_NOSIGNAL, 1L);
    // Turns an HTTP status of 400 or more into an error code; otherwise an error page would arrive
    // as a normal body.
    lib->EasySetopt(curl, CURLOPT_FAILONERROR, 1L);
    // Refuses early when the size is announced beforehand. A body of unannounced length is caught
    // by collect as it grows.
    lib->EasySetopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(_settings.MaxBodyBytes));
    lib->EasySetopt(curl, CURLOPT_WRITEFUNCTION, &collect);
    lib->EasySetopt(curl, CURLOPT_WRITEDATA, &transfer);
    // The progress callback runs only when this is 0, and cancelling depends on it.
    lib->EasySetopt(curl, CURLOPT_NOPROGRESS, 0L);
    lib->EasySetopt(curl, CURLOPT_XFERINFOFUNCTION, &progress);
    lib->EasySetopt(curl, CURLOPT_XFERINFODATA, &transfer);
    lib->EasySetopt(curl, CURLOPT_ERRORBUFFER, error);
    lib->EasySetopt(curl, CURLOPT_USERAGENT, "Tolvanis");
    const CURLcode code = lib->EasyPerform(curl);
    lib->EasyCleanup(curl);
    // Checked before the general case, since stopping in collect would otherwise be reported as a
    // mere write error.
    if (transfer.TooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        out.Error =
            "the answer is larger than " + std::to_string(_settings.MaxBodyBytes) + " bytes";
    } else if (code != CURLE_OK) {
        // The buffer holds the more detailed text but can stay empty, hence the generic message
        // for the code.
        out.Error = error[0] ? error : lib->EasyStrerror(code);
    } else {
        out.Ok = true;
        out.Body = std::move(transfer.Body);
    }
    return out;
#endif
}

void DesktopRemoteConfig::finish(Download result, std::function<void(FetchStatus)> done) {
    {
        // Joining leaves _worker free for another fetch. The block ends before done is called, so
        // the callback may start one.
        std::lock_guard<std::mutex> guard(_workerLock);
        if (_worker.joinable())
            _worker.join();  // its last step was posting this: it has ended or is about to
    }
    FetchStatus status = FetchStatus::Failure;
    std::map<std::string, Value> values;
    // Comes first because an aborted transfer also has Ok false and would be logged as a failure.
    // A download that completed just before the cancel is discarded too.
    if (_cancel) {
        status = FetchStatus::Cancelled;
    } else if (!result.Ok) {
        Log::Warning("Remote configuration: fetch from " + _settings.Url +
                     " failed: " + result.Error + "; keeping the values active before");
    } else if (!ParseValues(result.Body, _defaults, values)) {
        Log::Warning("Remote configuration: the answer from " + _settings.Url +
                     " is not a JSON object; keeping the values active before");
    } else {
        // The set is replaced, not merged: a key the server no longer sends falls back to its
        // default.
        _active = std::move(values);
        saveCache();
        status = FetchStatus::Success;
        Log::Info("Remote configuration: " + std::to_string(_active.size()) +
                  " values fetched and activated");
    }
    if (done)
        done(status);
}

bool DesktopRemoteConfig::ParseValues(const std::string& body, const Defaults& defaults,
                                      std::map<std::string, Value>& values) {
    const json doc = json::parse(body, nullptr, false);
    if (doc.is_discarded() || !doc.is_object())
        return false;
    // Cleared only once the body has proved to be an object, so a false return leaves the caller's
    // map untouched.
    values.clear();
    for (const auto& member : doc.items()) {
        const std::string& key = member.key();
        const json& item = member.value();
        Value value;
        if (!scalar(item, value)) {
            Log::Warning("Remote configuration: '" + key +
                         "' is not a text, an integer or a boolean; ignored");
            continue;
        }
        const auto typed =
            std::find_if(defaults.begin(), defaults.end(),
                         [&name = key](const auto& entry) { return entry.first == name; });
        // The index tells which type the variant holds: text 0, integer 1, boolean 2. With an
        // integer default, the answer "10" in quotes gives 0 against 1 and is ignored. A key
        // without a default may have any of the three.
        if (typed != defaults.end() && typed->second.index() != value.index()) {
            Log::Warning("Remote configuration: '" + key + "' should be " +
                         typeName(typed->second) + ", got " + typeName(value) + "; ignored");
            continue;
        }
        values[key] = std::move(value);
    }
    return true;
}

void DesktopRemoteConfig::loadCache() {
    if (_settings.CachePath.empty() || !Storage::Exists(_settings.CachePath))
        return;
    const Storage::ReadResult read = Storage::ReadAllText(_settings.CachePath);
    // Runs in the constructor, before SetDefaults, so there are no default types to compare with.
    // A cached value can therefore differ in type from its default, and the typed reads have to
    // cope with that.
    std::map<std::string, Value> values;
    // The file is ours, but it is read with the same checks as a server's answer.
    if (!read.Ok || !ParseValues(read.Text, {}, values)) {
        Log::Warning("Remote configuration: " + _settings.CachePath +
                     " cannot be read; starting without the values fetched before");
        Storage::MoveAside(_settings.CachePath);
        return;
    }
    _active = std::move(values);
}

void DesktopRemoteConfig::saveCache() const {
    if (_settings.CachePath.empty())
        return;
    json doc = json::object();
    // Each value is written as its own JSON type, so loadCache gets the same type back.
    for (const auto& [key, value] : _active)
        std::visit([&, k = key](const auto& v) { doc[k] = v; }, value);
    // dump throws on invalid UTF-8, but all text here came through the JSON parser, which rejects
    // it.
    const Storage::WriteResult written =
        Storage::WriteAllTextAtomic(_settings.CachePath, doc.dump(2));
    // A failed write costs only the next run: the values stay active and the fetch still counts as
    // a success.
    if (!written)
        Log::Warning("Remote configuration: cannot keep the fetched values: " + written.Error);
}

// The pointer leads into _active or _defaults and holds only until that container is replaced, so
// the readers copy the value out at once.
const Value* DesktopRemoteConfig::find(const std::string& key) const {
    if (auto it = _active.find(key); it != _active.end())
        return &it->second;
    for (const auto& [name, value] : _defaults)
        if (name == key)
            return &value;
    return nullptr;
}

std::vector<std::string> DesktopRemoteConfig::Keys() const {
    std::vector<std::string> keys;
    for (const auto& [name, value] : _defaults)
        keys.push_back(name);
    // Defaults keep their order and remote-only keys follow in sorted order: defaults b, a with
    // active a, c give b, a, c.
    for (const auto& [name, value] : _active)
        if (std::find(keys.begin(), keys.end(), name) == keys.end())
            keys.push_back(name);
    return keys;
}

int64_t DesktopRemoteConfig::GetLong(const std::string& key) const {
    const Value* v = find(key);
    if (!v)
        return 0;
    if (const auto* i = std::get_if<int64_t>(v))
        return *i;
    if (const auto* b = std::get_if<bool>(v))
        return *b ? 1 : 0;
    // Text is not parsed: "42" reads as 0, even when the key's default is an integer.
    return 0;
}

std::string DesktopRemoteConfig::GetString(const std::string& key) const {
    const Value* v = find(key);
    if (!v)
        return {};
    if (const auto* s = std::get_if<std::string>(v))
        return *s;
    if (const auto* i = std::get_if<int64_t>(v))
        return std::to_string(*i);
    // Text and integer are ruled out above, so the variant must hold a boolean and get cannot
    // throw.
    return std::get<bool>(*v) ? "true" : "false";
}

bool DesktopRemoteConfig::GetBool(const std::string& key) const {
    const Value* v = find(key);
    if (!v)
        return false;
    if (const auto* b = std::get_if<bool>(v))
        return *b;
    if (const auto* i = std::get_if<int64_t>(v))
        return *i != 0;
    const std::string& s = std::get<std::string>(*v);
    // The match is exact: "True" and "yes" both read as false.
    return s == "true" || s == "1";
}

}  // namespace Engine::RemoteConfig
