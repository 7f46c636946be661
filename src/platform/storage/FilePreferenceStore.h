#pragma once
// The preference store kept in one JSON file of the data directory. Values live in memory and
// reach the disk, atomically, at Flush(). A damaged file (also anything that is not a regular
// file) is moved aside with a warning and the defaults apply. A file that may not be read is kept
// and never flushed over this run; the player is told.
#include <memory>
#include <string>

#include "platform/core/PreferenceStore.h"

namespace Engine {

class FilePreferenceStore : public MemoryPreferenceStore {
public:
    // Reads the file when it exists; a missing file is not an error.
    explicit FilePreferenceStore(std::string path);

    // Writes every value to the file. A failed write is logged; the values stay in memory.
    void Flush() override;
    // False when the last flush could not write the file.
    bool LastFlushSucceeded() const { return _lastFlushOk; }
    const std::string& Path() const { return _path; }

    static constexpr const char* FileName = "/prefs.json";

private:
    void load();
    void keepUnread(const std::string& reason);
    std::string toText() const;

    std::string _path;
    bool _lastFlushOk = true;
    bool _writesSuspended = false;
};

namespace Storage {

// The game's preference store: the file store of DataPath() + FilePreferenceStore::FileName,
// created at first use and again whenever the data directory has changed since.
PreferenceStore& Preferences();
// Replaces the game's preference store (tests, other platforms). Null returns to the default.
void SetPreferences(std::unique_ptr<PreferenceStore> store);

}  // namespace Storage
}  // namespace Engine
