/*
 * Keeps the game's files under one data directory: it resolves that directory, inspects and reads
 * files, replaces them atomically, moves damaged ones aside and queues messages for the player.
 * The directory, its set flag, the change observer and the notices are function-local statics
 * shared by the whole process. A write goes to a temporary file, is synced, renamed over the
 * target and then reported to the observer. Failures come back in the result, as an empty path or
 * in the log, so callers must check them.
 */
#include "platform/storage/Storage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <set>
#include <utility>
#include <vector>

#include "platform/core/Log.h"

namespace fs = std::filesystem;

namespace Engine::Storage {
namespace {

std::string& dataDirectory() {
    static std::string directory;
    return directory;
}

// A separate flag is needed because an empty directory string is a valid setting: it stands for
// the root.
bool& dataDirectorySet() {
    static bool set = false;
    return set;
}

// "/data//" becomes "/data". The size check stops the loop at a single character, so "//" ends as
// "/" and is then emptied below.
std::string withoutTrailingSeparators(std::string path) {
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    // The root itself becomes empty, so that appending "/name" gives "/name".
    if (path == "/") {
        path.clear();
    }
    return path;
}

std::string fallbackDirectory() {
    // A variable that is set but empty counts as unset, otherwise the path would start at the
    // root.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        return std::string(xdg) + "/tolvanis";
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::string(home) + "/.local/share/tolvanis";
    }
    return "./tolvanis-data";
}

void createDirectory(const std::string& path) {
    // Empty stands for the root, which needs no creating.
    if (path.empty()) {
        return;
    }
    std::error_code error;
    // The error_code overload reports a failure instead of throwing it. The game goes on after the
    // warning, and later writes return their own errors.
    fs::create_directories(path, error);
    if (error) {
        Log::Warning("Cannot create the data directory " + path + ": " + error.message());
    }
}

// Call this straight after the failed call, before anything else can overwrite errno.
std::string errnoText(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

// "/a/b.json" gives "/a", "/b.json" gives "/", and a bare "b.json" gives "." for the working
// directory.
std::string directoryOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool writeFully(int fd, std::string_view text) {
    size_t written = 0;
    while (written < text.size()) {
        // write() may take fewer bytes than asked, so each round goes on from the count already
        // written.
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0) {
            // A signal arrived before any byte was written, so the same range is tried again.
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        written += static_cast<size_t>(n);
    }
    return true;
}

// The rename is durable only once the directory entry itself reaches the disk.
void syncDirectory(const std::string& directory) {
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return;
    }
    ::fsync(fd);
    ::close(fd);
}

std::function<void()>& changeObserver() {
    static std::function<void()> observer;
    return observer;
}

// Runs on the thread that wrote or moved the file, so an observer may be called from a background
// writer.
void notifyChange() {
    if (changeObserver())
        changeObserver()();
}

std::string localStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The stamp is eight digits, a dash and six digits: 15 characters and the terminator.
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

}  // namespace

void SetDataDirectory(const std::string& path) {
    dataDirectory() = withoutTrailingSeparators(path);
    dataDirectorySet() = true;
    createDirectory(dataDirectory());
}

const std::string& DataPath() {
    if (!dataDirectorySet()) {
        // Set before the warning is logged, so that a log sink asking for DataPath() would not
        // enter this branch again.
        dataDirectorySet() = true;
        dataDirectory() = fallbackDirectory();
        Log::Warning("No data directory was set; using " + dataDirectory());
        createDirectory(dataDirectory());
    }
    return dataDirectory();
}

bool Exists(const std::string& path) {
    // A path that cannot be inspected also gives false, so false does not prove that the name is
    // free.
    return Inspect(path).Kind == EntryKind::Regular;
}

Entry Inspect(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        // ENOTDIR means that a parent in the path is not a directory, so nothing can exist below
        // it. Other errors leave the answer open and become Unknown.
        if (errno == ENOENT || errno == ENOTDIR) {
            return {EntryKind::Missing, "missing"};
        }
        return {EntryKind::Unknown, errnoText("cannot inspect")};
    }
    if (S_ISREG(info.st_mode)) {
        return {EntryKind::Regular, "a regular file"};
    }
    const char* what = S_ISDIR(info.st_mode)    ? "a directory"
                       : S_ISLNK(info.st_mode)  ? "a symbolic link"
                       : S_ISFIFO(info.st_mode) ? "a FIFO"
                       : S_ISSOCK(info.st_mode) ? "a socket"
                                                : "a device";
    return {EntryKind::NotRegular, std::string("not a regular file but ") + what};
}

ReadResult ReadAllText(const std::string& path) {
    ReadResult result;
    // Non-blocking so that a FIFO put in a file's place cannot hang the start.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        // A symbolic link refused by O_NOFOLLOW fails with another error (ELOOP), so it is not
        // reported as a permission problem.
        result.PermissionDenied = errno == EACCES || errno == EPERM;
        result.Error = errnoText("cannot open");
        return result;
    }
    struct stat info {};
    // Checks the open descriptor, not the path, so the file tested is the one read even if the
    // path is replaced meanwhile. A FIFO gets past the non-blocking open and is turned away here.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        result.Error = "not a regular file";
        ::close(fd);
        return result;
    }
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            result.PermissionDenied = errno == EACCES || errno == EPERM;
            result.Error = errnoText("read error");
            ::close(fd);
            // Drops the part already read, so a truncated text is not taken for the file's
            // content.
            result.Text.clear();
            return result;
        }
        // Zero bytes mean the end of the file. An empty file is therefore a successful read with
        // an empty Text.
        if (n == 0) {
            break;
        }
        result.Text.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    result.Ok = true;
    return result;
}

WriteResult WriteAllTextAtomic(const std::string& path, std::string_view text, Sync sync) {
    // One writer per file, so a fixed temporary name suffices; a temporary left by a killed
    // process is simply overwritten by the next save.
    const std::string temporary = path + ".tmp";
    WriteResult result;
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        result.Error = errnoText("cannot create the temporary file");
        return result;
    }
    // The data must be on the disk before the rename. In the other order a power loss could leave
    // the new name pointing at incomplete content.
    bool ok = writeFully(fd, text);
    if (!ok) {
        result.Error = errnoText("write failed");
    } else if (::fdatasync(fd) != 0) {
        ok = false;
        result.Error = errnoText("fdatasync failed");
    }
    // close() stands first in the condition so that it runs after a failed write too, while the
    // check of ok keeps the earlier error text.
    if (::close(fd) != 0 && ok) {
        ok = false;
        result.Error = errnoText("close failed");
    }
    // The temporary lies in the target's own directory, so the rename stays within one file system
    // and replaces the target in one step.
    if (ok && ::rename(temporary.c_str(), path.c_str()) != 0) {
        ok = false;
        result.Error = errnoText("rename failed");
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        return result;
    }
    if (sync == Sync::Durable) {
        syncDirectory(directoryOf(path));
    }
    result.Ok = true;
    notifyChange();
    return result;
}

std::string MoveAside(const std::string& path) {
    const std::string base = path + ".damaged-" + localStamp();
    std::string target = base;
    std::error_code unknown;  // a name that cannot be checked is tried; the rename then decides
    // rename() would silently replace an existing file, so a free name is sought first: the plain
    // stamp, then "-1", "-2" and so on for files damaged within the same second.
    for (int n = 1; fs::exists(target, unknown); ++n) {
        target = base + "-" + std::to_string(n);
    }
    if (::rename(path.c_str(), target.c_str()) != 0) {
        Log::Error("Cannot move the damaged file " + path + " aside: " + std::strerror(errno));
        return {};
    }
    syncDirectory(directoryOf(path));
    notifyChange();
    return target;
}

namespace {
struct Notices {
    std::function<void(const std::string&)> Sink;
    std::vector<std::string> Waiting;
    std::set<std::string> Seen;
};
Notices& notices() {
    static Notices all;
    return all;
}
}  // namespace

void Notify(const std::string& text) {
    Notices& n = notices();
    // A text counts as seen even while it waits for a sink, so a repeat is not queued twice.
    if (!n.Seen.insert(text).second) {
        return;
    }
    if (n.Sink) {
        n.Sink(text);
    } else {
        n.Waiting.push_back(text);
    }
}

void SetNoticeSink(std::function<void(const std::string&)> sink) {
    Notices& n = notices();
    n.Sink = std::move(sink);
    if (!n.Sink) {
        n.Seen.clear();  // a new run in the same process tells its player again
        return;
    }
    // The queue is emptied before the loop, so a sink that calls Notify() itself does not change
    // the list being walked.
    for (const std::string& text : std::exchange(n.Waiting, {})) {
        n.Sink(text);
    }
}

void SetChangeObserver(std::function<void()> observer) {
    changeObserver() = std::move(observer);
}

}  // namespace Engine::Storage
