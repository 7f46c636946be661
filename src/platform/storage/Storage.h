#pragma once
// Files in the game's persistent data directory. The program resolves the directory once at
// start (command line, else the platform's per-user folder) and hands it to SetDataDirectory;
// everything that keeps files builds its paths on DataPath().
//
// Writes are atomic: the text goes to a temporary file in the same directory, which is flushed to
// the disk and then renamed over the target, and the directory entry is flushed too (see Sync). A
// crash, a kill or a full disk at any moment leaves either the previous file or the new one.
#include <functional>
#include <string>
#include <string_view>

namespace Engine::Storage {

// Sets the data directory (created when missing). Trailing separators are dropped.
void SetDataDirectory(const std::string& path);
// The data directory without a trailing separator. Until a directory is set this is a per-user
// fallback ($XDG_DATA_HOME/tolvanis or ~/.local/share/tolvanis), with one warning.
const std::string& DataPath();

// True for a regular file (a symbolic link is not followed).
bool Exists(const std::string& path);

// What stands at a path, without following a final symbolic link. Anything that is not a regular
// file (a directory, a FIFO, a link, a device) cannot be a record and is treated as damage.
enum class EntryKind { Missing, Regular, NotRegular, Unknown };
struct Entry {
    EntryKind Kind = EntryKind::Missing;
    std::string Description;  // "a directory", "a symbolic link", … or why it cannot be told
};
Entry Inspect(const std::string& path);

struct ReadResult {
    bool Ok = false;
    std::string Text;
    std::string Error;  // why the read failed, for the log
    // The file is there but this user may not read it: not damage, so it must be kept as it is.
    bool PermissionDenied = false;
};
// Reads the whole file as bytes. Only a regular file is read: a FIFO never blocks the read, and
// a symbolic link is refused.
ReadResult ReadAllText(const std::string& path);

struct WriteResult {
    bool Ok = false;
    std::string Error;  // why the write failed, for the log
    explicit operator bool() const { return Ok; }
};
// How far a write reaches the disk before it returns. Either way a crash or kill of the program
// leaves the previous file or the new one, complete. `Durable` also flushes the directory entry,
// so the new file survives a power loss; `DataOnly` leaves the rename to the file system's next
// commit (a power loss may then bring back the previous file), for writes soon followed by
// another, such as the save at every turn end.
enum class Sync { Durable, DataOnly };
// Creates or replaces the file atomically (see above). On failure the previous file is untouched.
WriteResult WriteAllTextAtomic(const std::string& path, std::string_view text,
                               Sync sync = Sync::Durable);

// Renames a damaged file aside (to "<path>.damaged-<local time>[-n]") so that it is kept for
// diagnosis and a fresh file can take its place. Returns the new path, or empty on failure.
std::string MoveAside(const std::string& path);

// Messages for the player about the files (a file that may not be read, a folder that takes no
// saves). The program shows them on screen; until it installs its sink they wait, so none raised
// during start-up is lost. Each distinct text is passed on once per run.
void Notify(const std::string& text);
void SetNoticeSink(std::function<void(const std::string&)> sink);

// Runs after each file written or moved aside. Where the data directory is only a working copy of
// lasting storage elsewhere (the browser's), this sends the change there. Empty: nothing runs.
void SetChangeObserver(std::function<void()> observer);

}  // namespace Engine::Storage
