#pragma once
// One record kept in one file of the data directory: JSON text, optionally encrypted (see
// EncryptionUtil), written atomically. The store owns the record; services change the object
// that Get() returns in place and then ask the store to Save().
//
// A file that cannot be read, decrypted or parsed, or whose record fails the owner's shape check,
// is moved aside (kept for diagnosis) with one warning, and a new record takes its place: start-up
// always goes on with every record present. So is anything in the file's place that is not a
// regular file (a directory, a FIFO, a symbolic link). A file this user may not read is not
// damage: it is kept untouched, the run goes on with a new record in memory that is never written
// over it, and the player is told. A failed write is logged and the record stays in memory.
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "persistence/JsonService.h"
#include "platform/storage/Storage.h"

namespace ZUserData {

// A record file that exists but may not be read (permissions).
class UnreadableError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Get() before any record was loaded or created.
class InvalidOperationError : public std::logic_error {
public:
    InvalidOperationError() : std::logic_error("Operation is not valid due to the current state") {}
};

template <class T>
class ILocalPersistentService {
public:
    virtual ~ILocalPersistentService() = default;
    virtual void Load() = 0;
    virtual void Save() = 0;
    // Save() with the file work on a worker thread; a store without one writes at once.
    virtual std::future<bool> SaveInBackground() {
        Save();
        std::promise<bool> done;
        done.set_value(true);
        return done.get_future();
    }
    virtual void Renew() = 0;
    virtual T& Get() = 0;
    virtual std::string ToRaw() = 0;
    virtual void SetRaw(const std::string& content) = 0;
};

namespace RecordFile {
// The non-generic steps of the store, shared by every record type.

bool Exists(const std::string& path);
// Why the entry at the path cannot hold a record (a directory, a link…), or empty for a regular
// file or none. `unreadable` is set when the entry cannot even be inspected.
std::string NotARecordFile(const std::string& path, bool& unreadable);
// The file's JSON text: read and, when encrypted, decrypted. Throws UnreadableError when
// permissions forbid the read, other errors on any other failure.
std::string ReadJson(const std::string& path, bool encrypted);
// Writes the JSON text (encrypted when asked) atomically. Logs and returns false on failure.
// The writes of one file land in the order they were asked for: a write asked for later wins
// over an earlier one still running in the background, which then writes nothing.
bool WriteJson(const std::string& path, bool encrypted, const std::string& json,
               Engine::Storage::Sync sync = Engine::Storage::Sync::Durable);
// The same write with the file work (write, sync, rename) on a worker thread, so the caller's
// frame does not wait for the disk; the text is encrypted on the calling thread. While one
// background write of the file runs, only the newest asked for after it waits (see
// WriteCoalescer). Where there are no threads (the web build) the file is written at once. The
// job's result says whether its text, or a later one, was written.
std::future<bool> WriteJsonInBackground(const std::string& path, bool encrypted,
                                        const std::string& json);
// Moves a damaged record file aside and logs the one warning naming it.
void SetAside(const std::string& path, const std::string& reason);
// Moves the original of a record that was read in part aside, naming the members that were not.
void SetAsideRepaired(const std::string& path, const std::string& problems);
// Logs and tells the player that the record file is kept but cannot be read this run.
void ReportUnreadable(const std::string& path, const std::string& reason);
bool IsNoBackupFlagSet(const std::string& path);
void SetNoBackupFlag(const std::string& path);
}  // namespace RecordFile

template <Json::Record T>
class LocalPersistentService : public ILocalPersistentService<T> {
public:
    using DefaultFiller = std::function<void(T&)>;
    // Why a loaded record cannot be used, or nothing when it has the expected shape.
    using ShapeCheck = std::function<std::optional<std::string>(const T&)>;

    LocalPersistentService(std::string fullPath, bool useEncrypt,
                           DefaultFiller onInitDefaultValue = {}, ShapeCheck shapeCheck = {})
        : OnInitDefaultValue(std::move(onInitDefaultValue)),
          _fullPath(std::move(fullPath)),
          _useEncrypt(useEncrypt),
          _shapeCheck(std::move(shapeCheck)) {}

    // Fills a freshly created record; may be empty.
    DefaultFiller OnInitDefaultValue;

    void Load() override {
        if (_obj) {
            return;
        }
        bool unreadable = false;
        if (const std::string odd = RecordFile::NotARecordFile(_fullPath, unreadable);
            !odd.empty()) {
            if (unreadable) {
                keepUnreadable(odd);
                return;
            }
            RecordFile::SetAside(_fullPath, odd);
            Renew();
            return;
        }
        if (!RecordFile::Exists(_fullPath)) {
            // A first record: were a power cut to lose it, the next start would make the same
            // one again, so its folder entry is left to the file system's own commit.
            create(Engine::Storage::Sync::DataOnly);
            return;
        }
        loadExisting();
    }

    // When set, a member of the wrong kind costs only that member (see JsonService).
    void KeepReadableMembers(bool keep) { _keepReadableMembers = keep; }
    // True when the file is kept unread and never written this run.
    bool WritesSuspended() const { return _writesSuspended; }

    void Save() override { write(Engine::Storage::Sync::Durable); }

    std::future<bool> SaveInBackground() override {
        if (!_obj) {
            std::promise<bool> done;
            done.set_value(false);
            return done.get_future();
        }
        return RecordFile::WriteJsonInBackground(_fullPath, _useEncrypt,
                                                 JsonService::ToJson(*_obj, false));
    }

    void Renew() override { create(Engine::Storage::Sync::Durable); }

    T& Get() override {
        if (!_obj) {
            throw InvalidOperationError();
        }
        return *_obj;
    }

    std::string ToRaw() override { return JsonService::ToJson(Get(), false); }

    // Replaces the held record with the one in the text and saves it. Text that is not a record
    // of this kind throws and leaves the held record as it was.
    void SetRaw(const std::string& content) override {
        auto record = JsonService::ToObject<T>(content);
        if (!record) {
            throw Json::JsonError("the record is null");
        }
        _obj = std::move(record);
        Save();
    }

    bool isSetNoBackupFlagInICloud() const { return RecordFile::IsNoBackupFlagSet(_fullPath); }
    void setNoBackupFlagInICloud() const { RecordFile::SetNoBackupFlag(_fullPath); }

    const std::string& FullPath() const { return _fullPath; }

private:
    void write(Engine::Storage::Sync sync) {
        if (_obj && !_writesSuspended) {
            RecordFile::WriteJson(_fullPath, _useEncrypt, JsonService::ToJson(*_obj, false), sync);
        }
    }

    void create(Engine::Storage::Sync sync) {
        _obj = std::make_unique<T>();
        if (OnInitDefaultValue) {
            OnInitDefaultValue(*_obj);
        }
        write(sync);
    }

    void loadExisting() {
        std::vector<std::string> problems;
        try {
            const std::string json = RecordFile::ReadJson(_fullPath, _useEncrypt);
            _obj = _keepReadableMembers ? JsonService::ToObjectKeepingMembers<T>(json, problems)
                                        : JsonService::ToObject<T>(json);
        } catch (const UnreadableError& error) {
            keepUnreadable(error.what());
            return;
        } catch (const std::exception& error) {
            setAsideAndRenew(error.what());
            return;
        }
        if (!_obj) {
            setAsideAndRenew("the record is null");
            return;
        }
        if (const auto problem = _shapeCheck ? _shapeCheck(*_obj) : std::nullopt) {
            setAsideAndRenew(*problem);
            return;
        }
        if (!problems.empty()) {
            std::string list;
            for (const std::string& p : problems) {
                list += (list.empty() ? "" : "; ") + p;
            }
            RecordFile::SetAsideRepaired(_fullPath, list);
            Save();
        }
    }

    void setAsideAndRenew(const std::string& reason) {
        _obj.reset();
        RecordFile::SetAside(_fullPath, reason);
        Renew();
    }

    // The file stays as it is and is never replaced this run: writing a new record over it
    // would lose what it holds (a best score) for good.
    void keepUnreadable(const std::string& reason) {
        RecordFile::ReportUnreadable(_fullPath, reason);
        _writesSuspended = true;
        _obj = std::make_unique<T>();
        if (OnInitDefaultValue) {
            OnInitDefaultValue(*_obj);
        }
    }

    std::unique_ptr<T> _obj;
    std::string _fullPath;
    bool _useEncrypt;
    ShapeCheck _shapeCheck;
    bool _keepReadableMembers = false;
    bool _writesSuspended = false;
};

}  // namespace ZUserData
