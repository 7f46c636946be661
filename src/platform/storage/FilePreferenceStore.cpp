#include "platform/storage/FilePreferenceStore.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

#include "platform/core/Log.h"
#include "platform/storage/Storage.h"

namespace Engine {
namespace {

using nlohmann::json;

// Reads one typed group ("ints", "floats", "strings"); entries of the wrong type are skipped
// with a warning so one odd value does not cost the others.
template <class Value, class Check>
void readGroup(const json& root, const char* group, Check isType,
               std::map<std::string, MemoryPreferenceStore::Value>& values,
               const std::string& path) {
    const auto it = root.find(group);
    if (it == root.end()) {
        return;
    }
    if (!it->is_object()) {
        Log::Warning("Preference file " + path + ": \"" + group + "\" is not an object; ignored");
        return;
    }
    for (const auto& [key, value] : it->items()) {
        if (!isType(value)) {
            Log::Warning("Preference file " + path + ": value of \"" + key + "\" ignored");
            continue;
        }
        values[key] = value.template get<Value>();
    }
}

bool isInt32(const json& v) {
    // Unsigned first: a value of 2^63 or more read as int64_t would wrap to a negative one.
    if (v.is_number_unsigned()) {
        return v.get<uint64_t>() <= uint64_t{INT32_MAX};
    }
    if (v.is_number_integer()) {
        const auto n = v.get<int64_t>();
        return n >= INT32_MIN && n <= INT32_MAX;
    }
    return false;
}

// A 32-bit float: a number within the float range (a wider one cannot be narrowed safely).
bool isFloat32(const json& v) {
    return v.is_number() && std::abs(v.get<double>()) <= std::numeric_limits<float>::max();
}

}  // namespace

FilePreferenceStore::FilePreferenceStore(std::string path) : _path(std::move(path)) {
    load();
}

void FilePreferenceStore::load() {
    const Storage::Entry entry = Storage::Inspect(_path);
    if (entry.Kind == Storage::EntryKind::Missing) {
        return;
    }
    if (entry.Kind == Storage::EntryKind::Unknown) {
        keepUnread(entry.Description);
        return;
    }
    const Storage::ReadResult read = Storage::ReadAllText(_path);
    if (read.PermissionDenied) {
        keepUnread(read.Error);
        return;
    }
    json root = read.Ok ? json::parse(read.Text, nullptr, false) : json();
    if (!read.Ok || root.is_discarded() || !root.is_object()) {
        const std::string aside = Storage::MoveAside(_path);
        Log::Warning("Preference file " + _path + " is damaged (" +
                     (read.Ok ? std::string("not a JSON object") : read.Error) + "); kept as " +
                     (aside.empty() ? std::string("is") : aside) + ", defaults apply");
        return;
    }
    readGroup<int32_t>(root, "ints", isInt32, _values, _path);
    readGroup<float>(root, "floats", isFloat32, _values, _path);
    readGroup<std::string>(
        root, "strings", [](const json& v) { return v.is_string(); }, _values, _path);
}

// Not damage: the file is kept, the defaults apply in memory, and no flush replaces it.
void FilePreferenceStore::keepUnread(const std::string& reason) {
    _writesSuspended = true;
    Log::Warning("Preference file " + _path + " cannot be read (" + reason +
                 "); it is kept as it is, defaults apply and settings are not saved this session");
    Storage::Notify(
        "Your settings cannot be read (no permission). Changes in this session will "
        "not be saved.");
}

std::string FilePreferenceStore::toText() const {
    json root = {{"ints", json::object()}, {"floats", json::object()}, {"strings", json::object()}};
    for (const auto& [key, value] : _values) {
        if (const auto* i = std::get_if<int32_t>(&value)) {
            root["ints"][key] = *i;
        } else if (const auto* f = std::get_if<float>(&value)) {
            // Widening to double is exact, and the double's shortest text reads back to it.
            root["floats"][key] = static_cast<double>(*f);
        } else {
            root["strings"][key] = std::get<std::string>(value);
        }
    }
    // Replace invalid UTF-8 rather than throwing: a stray byte must not cost every setting.
    return root.dump(1, '\t', false, json::error_handler_t::replace) + "\n";
}

void FilePreferenceStore::Flush() {
    ++_flushCount;
    if (_writesSuspended) {
        _lastFlushOk = false;
        return;
    }
    const Storage::WriteResult result = Storage::WriteAllTextAtomic(_path, toText());
    _lastFlushOk = result.Ok;
    if (!result.Ok) {
        Log::Error("Cannot write the preference file " + _path + ": " + result.Error);
    }
}

namespace Storage {
namespace {
std::unique_ptr<PreferenceStore>& preferences() {
    static std::unique_ptr<PreferenceStore> store;
    return store;
}
}  // namespace

PreferenceStore& Preferences() {
    auto& store = preferences();
    // The default store follows the data directory: a new directory (a second boot in the same
    // process) must not keep writing into the old one. It is reloaded in place, so references
    // taken earlier stay valid.
    const std::string path = DataPath() + FilePreferenceStore::FileName;
    if (!store) {
        store = std::make_unique<FilePreferenceStore>(path);
    } else if (auto* fileStore = dynamic_cast<FilePreferenceStore*>(store.get());
               fileStore && fileStore->Path() != path) {
        *fileStore = FilePreferenceStore(path);
    }
    return *store;
}

void SetPreferences(std::unique_ptr<PreferenceStore> store) {
    preferences() = std::move(store);
}

}  // namespace Storage
}  // namespace Engine
