#include "platform/storage/FilePreferenceStore.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <cmath>
#include <limits>
#include <mutex>

#include "platform/core/Log.h"
#include "platform/storage/Storage.h"
#include "platform/storage/WriteCoalescer.h"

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

// The file's side of the store, shared with the worker thread. Snapshots are numbered by the
// store's change count when they are taken, so a write can tell that a newer one already landed.
struct FilePreferenceStore::Writer {
    std::mutex FileLock;  // one write of the file at a time, background or not
    mutable std::mutex StateLock;
    uint64_t Landed = 0;         // the newest snapshot in the file (the loaded state is 0)
    uint64_t LandedDurably = 0;  // ... of those written with the folder synced
    uint64_t Pending = 0;        // the newest snapshot handed to the worker, until it finishes
    bool LastOk = true;
    Storage::WriteCoalescer Background;  // last, so it is drained before the rest goes

    bool Write(const std::string& path, const std::string& text, uint64_t snapshot,
               Storage::Sync sync);
    void Finish(uint64_t snapshot, bool ok, Storage::Sync sync);
};

bool FilePreferenceStore::Writer::Write(const std::string& path, const std::string& text,
                                        uint64_t snapshot, Storage::Sync sync) {
    const std::lock_guard file(FileLock);
    {
        const std::lock_guard state(StateLock);
        const uint64_t there = sync == Storage::Sync::Durable ? LandedDurably : Landed;
        if (snapshot <= there) {
            if (Pending == snapshot)
                Pending = 0;
            return true;  // this snapshot, or a newer one, is already in the file
        }
    }
    const Storage::WriteResult result = Storage::WriteAllTextAtomic(path, text, sync);
    if (!result.Ok)
        Log::Error("Cannot write the preference file " + path + ": " + result.Error);
    Finish(snapshot, result.Ok, sync);
    return result.Ok;
}

void FilePreferenceStore::Writer::Finish(uint64_t snapshot, bool ok, Storage::Sync sync) {
    const std::lock_guard state(StateLock);
    LastOk = ok;
    if (ok) {
        Landed = std::max(Landed, snapshot);
        if (sync == Storage::Sync::Durable)
            LandedDurably = std::max(LandedDurably, snapshot);
    }
    if (Pending == snapshot)
        Pending = 0;  // a failed snapshot is written again at the next flush
}

FilePreferenceStore::FilePreferenceStore(std::string path)
    : _path(std::move(path)), _writer(std::make_unique<Writer>()) {
    load();
}

FilePreferenceStore::FilePreferenceStore(FilePreferenceStore&&) = default;
FilePreferenceStore& FilePreferenceStore::operator=(FilePreferenceStore&&) = default;
FilePreferenceStore::~FilePreferenceStore() = default;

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
    _flushedChanges = _changes;
    if (_writesSuspended)
        return;
    const uint64_t snapshot = _changes;
    {
        const std::lock_guard state(_writer->StateLock);
        if (snapshot <= _writer->Landed || snapshot == _writer->Pending)
            return;  // already in the file, or on its way there
        _writer->Pending = snapshot;
    }
    // The next flush, or the synced one when the game goes to the background or quits, follows
    // soon, so the folder entry is left to the file system's own commit.
    _writer->Background.Post([writer = _writer.get(), path = _path, text = toText(), snapshot] {
        return writer->Write(path, text, snapshot, Storage::Sync::DataOnly);
    });
}

void FilePreferenceStore::FlushNow() {
    ++_flushCount;
    _flushedChanges = _changes;
    if (!_writesSuspended)
        _writer->Write(_path, toText(), _changes, Storage::Sync::Durable);
}

bool FilePreferenceStore::LastFlushSucceeded() const {
    if (_writesSuspended)
        return false;
    const std::lock_guard state(_writer->StateLock);
    return _writer->LastOk;
}

bool FilePreferenceStore::WaitForWrites() {
    if (_writesSuspended)
        return false;
    _writer->Background.Drain();
    const std::lock_guard state(_writer->StateLock);
    return _writer->Landed >= _flushedChanges;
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

void WaitForPreferenceWrites() {
    if (auto* fileStore = dynamic_cast<FilePreferenceStore*>(preferences().get()))
        fileStore->WaitForWrites();
}

}  // namespace Storage
}  // namespace Engine
