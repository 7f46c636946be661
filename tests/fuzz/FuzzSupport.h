#pragma once
// Shared pieces of the fuzz targets: one private data folder per process, files written into it
// from the input, and the check that turns a broken promise into a finding (abort, so libFuzzer
// keeps the input).
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Log.h"

namespace Fuzz {

inline void Require(bool condition, const char* promise) {
    if (!condition) {
        std::fprintf(stderr, "broken promise: %s\n", promise);
        std::abort();
    }
}

// A folder of this process, emptied on every call: each input starts from a clean disk. It lives
// in memory (/dev/shm) where there is one: every save syncs to the disk, which would otherwise
// cost more than all the rest of a run.
inline const std::string& FreshDataDir() {
    // Never destroyed: the removal at exit still needs the name.
    static const std::string* dir = [] {
        std::error_code error;
        const bool shm = std::filesystem::is_directory("/dev/shm", error);
        std::string pattern =
            (shm ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path()) /
            "tolvanis-fuzz-XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        const char* made = ::mkdtemp(buffer.data());
        Require(made != nullptr, "a temporary folder can be made");
        auto* name = new std::string(made);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(*dir, ignored);
        });
        return name;
    }();
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(*dir, ignored))
        std::filesystem::remove_all(entry.path(), ignored);
    return *dir;
}

inline void WriteBytes(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Warnings about damaged input are expected by the thousand; only a crash or a broken promise
// is news.
inline void Quiet() {
    static const bool once = [] {
        Engine::Log::SetMinimumLevel(Engine::LogLevel::Off);
        return true;
    }();
    (void)once;
}

}  // namespace Fuzz
