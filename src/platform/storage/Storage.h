#pragma once
// Files in the game's persistent data directory. The program resolves the directory once at
// start (command line, else the platform's per-user folder) and hands it to SetDataDirectory;
// everything that keeps files builds its paths on DataPath().
//
// Writes are atomic: the text goes to a temporary file in the same directory, which is flushed to
// the disk and then renamed over the target, and the directory entry is flushed too. A crash, a
// kill or a full disk at any moment leaves either the previous file or the new one.
#include <functional>
#include <string>
#include <string_view>

namespace Engine::Storage {

// Sets the data directory (created when missing). Trailing separators are dropped.
void SetDataDirectory(const std::string& path);
// The data directory without a trailing separator. Until a directory is set this is a per-user
// fallback ($XDG_DATA_HOME/tolvanis or ~/.local/share/tolvanis), with one warning.
const std::string& DataPath();

bool Exists(const std::string& path);

struct ReadResult {
    bool Ok = false;
    std::string Text;
    std::string Error;  // why the read failed, for the log
};
// Reads the whole file as bytes.
ReadResult ReadAllText(const std::string& path);

struct WriteResult {
    bool Ok = false;
    std::string Error;  // why the write failed, for the log
    explicit operator bool() const { return Ok; }
};
// Creates or replaces the file atomically (see above). On failure the previous file is untouched.
WriteResult WriteAllTextAtomic(const std::string& path, std::string_view text);

// Renames a damaged file aside (to "<path>.damaged-<local time>[-n]") so that it is kept for
// diagnosis and a fresh file can take its place. Returns the new path, or empty on failure.
std::string MoveAside(const std::string& path);

// Runs after each file written or moved aside. Where the data directory is only a working copy of
// lasting storage elsewhere (the browser's), this sends the change there. Empty: nothing runs.
void SetChangeObserver(std::function<void()> observer);

}  // namespace Engine::Storage
