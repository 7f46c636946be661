#pragma once
// The preference store kept in one JSON file of the data directory. Values live in memory and
// reach the disk, atomically, at Flush(). A damaged file is moved aside with a warning and the
// defaults apply.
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
    std::string toText() const;

    std::string _path;
    bool _lastFlushOk = true;
};

namespace Storage {

// The game's preference store: the file store of DataPath() + FilePreferenceStore::FileName,
// created at first use and again whenever the data directory has changed since.
PreferenceStore& Preferences();
// Replaces the game's preference store (tests, other platforms). Null returns to the default.
void SetPreferences(std::unique_ptr<PreferenceStore> store);

}  // namespace Storage
}  // namespace Engine
