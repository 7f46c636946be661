/*
 * Picks the folder for the game's files by trying candidates in turn: the requested one, the
 * per-user one, then a fresh temporary one. Each of the first two is tested by really making the
 * directory and a file in it, so testing a missing folder creates it. Reasons go to the log, and
 * the returned notice is the shorter text for the player.
 */
#include "app/DataDirectory.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/core/Log.h"

namespace fs = std::filesystem;

namespace App {
namespace {

// Creating (and removing) a file is the one test that answers for every cause at once:
// permissions, a read-only mount, a full inode table.
std::string cannotCreateFileIn(const std::string& dir) {
    // The process id keeps two running copies from using the same name. O_EXCL refuses a file that
    // already exists, so the unlink below removes only what this call made.
    const std::string probe = dir + "/.tolvanis-probe-" + std::to_string(::getpid());
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        return std::string("cannot create files in it: ") + std::strerror(errno);
    }
    ::close(fd);
    ::unlink(probe.c_str());
    return {};
}

std::string privateTemporaryFolder() {
    std::error_code error;
    const fs::path base = fs::temp_directory_path(error);
    std::string pattern = (error ? fs::path("/tmp") : base).string() + "/tolvanis-unsaved-XXXXXX";
    // mkdtemp writes the final name over the X's, so it needs a writable, null-terminated buffer.
    // It returns null on failure, which becomes an empty string here.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    return ::mkdtemp(buffer.data()) ? std::string(buffer.data()) : std::string();
}

}  // namespace

std::string UnusableDataDirectory(const std::string& dir) {
    if (dir.empty()) {
        return "no folder";
    }
    std::error_code error;
    fs::create_directories(dir, error);
    // This sets `error` anew, so the answers below describe the path as it now stands: a plain
    // file there gives "it is not a folder".
    const bool isDirectory = fs::is_directory(dir, error);
    if (error) {
        return error.message();
    }
    if (!isDirectory) {
        return "it is not a folder";
    }
    return cannotCreateFileIn(dir);
}

DataDirectoryChoice ChooseDataDirectory(const std::string& requested, const std::string& perUser) {
    const std::string first = requested.empty() ? perUser : requested;
    const std::string why = UnusableDataDirectory(first);
    if (why.empty()) {
        return {first, {}};
    }
    Engine::Log::Warning("Data directory " + (first.empty() ? "(none)" : first) + " is unusable (" +
                         why + ")");
    // Skipped when the per-user folder was itself the first candidate, since it has just failed.
    if (!requested.empty() && requested != perUser) {
        if (const std::string whyNot = UnusableDataDirectory(perUser); whyNot.empty()) {
            Engine::Log::Warning("Saving to the per-user folder " + perUser + " instead");
            return {perUser,
                    "Cannot save in " + requested + ": saving to " + perUser + " instead."};
        }
    }
    const std::string temporary = privateTemporaryFolder();
    Engine::Log::Warning("No usable data directory; this session keeps its files in " +
                         (temporary.empty() ? std::string("no folder") : temporary) +
                         ", which is not kept");
    // If even the temporary folder failed, the first candidate is returned although unusable, and
    // it may be empty.
    return {temporary.empty() ? first : temporary,
            "Your progress cannot be saved: no usable data folder."};
}

}  // namespace App
