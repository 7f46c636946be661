#pragma once
// Helpers for tests that touch real files: a fresh directory per test (tests/common's), and small
// filesystems (tmpfs, read-only bind mounts) for the failure cases. Mounting needs root; callers
// skip when a mount cannot be made.
#include <linux/capability.h>
#include <sys/mount.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/TempDir.h"

namespace TestFiles {

// The temporary folder and the whole-file helpers are the shared ones of tests/common.
using Testing::ReadFile;
using Testing::TempDir;
using Testing::WriteFile;

// Files in a directory whose name starts with `prefix` (for files moved aside).
inline std::vector<std::string> FilesStartingWith(const std::string& directory,
                                                  const std::string& prefix) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) == 0) {
            found.push_back(entry.path().string());
        }
    }
    return found;
}

// A mount that is undone with the object. Ok() is false when the mount failed (not root, no
// privilege in this container): the test then skips.
class Mount {
public:
    static Mount Tmpfs(const std::string& target, size_t bytes) {
        const std::string options = "size=" + std::to_string(bytes);
        return Mount(target, ::mount("tmpfs", target.c_str(), "tmpfs", 0, options.c_str()) == 0);
    }
    // Binds `source` onto `target` read-only (a bind mount takes the flag on a remount).
    static Mount ReadOnlyBind(const std::string& source, const std::string& target) {
        if (::mount(source.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) != 0) {
            return Mount(target, false);
        }
        Mount bound(target, true);
        bound._ok = ::mount(nullptr, target.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY,
                            nullptr) == 0;
        return bound;
    }
    Mount(Mount&& other) noexcept : _path(std::move(other._path)), _ok(other._ok) {
        other._path.clear();
    }
    ~Mount() {
        if (!_path.empty()) {
            ::umount2(_path.c_str(), MNT_DETACH);
        }
    }
    bool Ok() const { return _ok; }
    static bool IsRoot() { return ::geteuid() == 0; }

private:
    Mount(std::string path, bool mounted) : _path(mounted ? std::move(path) : ""), _ok(mounted) {}
    std::string _path;
    bool _ok;
};

// While it lives, file permissions bind this process even as root: the capabilities that
// override them (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH) leave the effective set and come back
// after. An ordinary user is bound by permissions anyway. Threads started meanwhile inherit it.
class PermissionsApply {
public:
    PermissionsApply() {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        if (::syscall(SYS_capget, &header, _saved) != 0) {
            return;
        }
        __user_cap_data_struct reduced[2] = {_saved[0], _saved[1]};
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        _changed = ::syscall(SYS_capset, &header, reduced) == 0;
    }
    ~PermissionsApply() {
        if (_changed) {
            __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
            ::syscall(SYS_capset, &header, _saved);
        }
    }
    PermissionsApply(const PermissionsApply&) = delete;
    PermissionsApply& operator=(const PermissionsApply&) = delete;

private:
    __user_cap_data_struct _saved[2]{};
    bool _changed = false;
};

}  // namespace TestFiles
