#pragma once
// The preference store kept in one JSON file of the data directory. Values live in memory and
// reach the disk, atomically, at a flush. A damaged file (also anything that is not a regular
// file) is moved aside with a warning and the defaults apply. A file that may not be read is kept
// and never flushed over this run; the player is told.
//
// Flush() hands the file work to a worker thread: some settings are flushed at every turn end,
// and writing and syncing the file there would stall the frame. Those writes coalesce like the
// saved game's (see WriteCoalescer) and land in the order the values changed: a snapshot still
// waiting is replaced by a newer one, and one that starts after a newer write has landed writes
// nothing. FlushNow() writes on the caller's thread, also syncing the folder, for the moments
// the process may end right after (going to the background, quitting). A flush with no value
// changed since the file was last written writes nothing.
#include <memory>
#include <string>

#include "platform/core/PreferenceStore.h"

namespace Engine {

class FilePreferenceStore : public MemoryPreferenceStore {
public:
    // Reads the file when it exists; a missing file is not an error.
    explicit FilePreferenceStore(std::string path);

    FilePreferenceStore(FilePreferenceStore&&);
    FilePreferenceStore& operator=(FilePreferenceStore&&);
    // Waits for the write under way (nothing this store writes outlives it).
    ~FilePreferenceStore() override;

    // Writes every value to the file on a worker thread. A failed write is logged, the values
    // stay in memory and the next flush tries again.
    void Flush() override;
    // Writes every value to the file, synced with its folder, before it returns.
    void FlushNow() override;
    // False when the last write that finished could not write the file.
    bool LastFlushSucceeded() const;
    // Waits until no write is under way; true when the file holds the values of the last flush.
    bool WaitForWrites();
    const std::string& Path() const { return _path; }

    static constexpr const char* FileName = "/prefs.json";

private:
    void load();
    void keepUnread(const std::string& reason);
    std::string toText() const;

    struct Writer;

    std::string _path;
    bool _writesSuspended = false;
    uint64_t _flushedChanges = 0;  // Changes() at the last flush
    std::unique_ptr<Writer> _writer;
};

namespace Storage {

// The game's preference store: the file store of DataPath() + FilePreferenceStore::FileName,
// created at first use and again whenever the data directory has changed since.
PreferenceStore& Preferences();
// Replaces the game's preference store (tests, other platforms). Null returns to the default.
void SetPreferences(std::unique_ptr<PreferenceStore> store);
// Waits until the game's preference file holds every value flushed so far (tests and tools that
// read the file from outside the store); nothing to wait for with a store in memory.
void WaitForPreferenceWrites();

}  // namespace Storage
}  // namespace Engine
