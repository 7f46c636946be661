/*
 * Turns resource names into paths under one root folder and loads whole files from it. Name
 * lookups pass through PathOf, which refuses names that could climb out of the root, while
 * ReadFile takes a full path and does no such check. The root is shared static state, worked out
 * on first use and replaceable with SetRoot.
 */
#include "platform/engine/render/Resources.h"

#include <SDL.h>

#include <cstdio>
#include <filesystem>

#include "platform/core/Log.h"

namespace Engine {
namespace {

std::string defaultRoot() {
    std::string root;
    // SDL's base path ends with a separator and must be released with SDL_free. If it is null, the
    // root becomes the relative "resources", resolved against the working directory.
    if (char* base = SDL_GetBasePath()) {
        root = base;
        SDL_free(base);
    }
    return root + "resources";
}

std::string& root() {
    static std::string value = defaultRoot();
    return value;
}

bool isSafeName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.front() == '\\')
        return false;
    // fopen takes a C string, so an embedded NUL would cut the path short there.
    if (name.find('\0') != std::string_view::npos)
        return false;
    for (const auto& part : std::filesystem::path(std::string(name))) {
        // Compares whole path components: "a/../b" is refused, "a..b" passes.
        if (part == "..")
            return false;
    }
    return true;
}

}  // namespace

const std::string& Resources::Root() {
    return root();
}

void Resources::SetRoot(std::string value) {
    // PathOf adds its own separator. The size check keeps a lone "/" from becoming empty.
    while (value.size() > 1 && (value.back() == '/' || value.back() == '\\'))
        value.pop_back();
    root() = std::move(value);
}

std::string Resources::PathOf(std::string_view name) {
    if (!isSafeName(name)) {
        Log::Warning("Refusing resource name outside the resource folder: " + std::string(name));
        return {};
    }
    return root() + "/" + std::string(name);
}

bool Resources::Exists(std::string_view name) {
    const std::string path = PathOf(name);
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(path, error);
}

std::optional<std::vector<uint8_t>> Resources::ReadBytes(std::string_view name) {
    // A missing file returns none silently; only an existing file that fails to read is logged
    // below.
    if (!Exists(name))
        return std::nullopt;
    auto bytes = ReadFile(PathOf(name));
    if (!bytes)
        Log::Warning("Cannot read resource " + std::string(name));
    return bytes;
}

std::optional<std::vector<uint8_t>> Resources::ReadFile(const std::string& path) {
    // One read of the known size: pictures are megabytes, a byte-wise copy would cost more than
    // decoding them.
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return std::nullopt;
    std::vector<uint8_t> bytes;
    bool ok = std::fseek(file, 0, SEEK_END) == 0;
    const long size = ok ? std::ftell(file) : -1;
    ok = size >= 0 && std::fseek(file, 0, SEEK_SET) == 0;
    if (ok) {
        bytes.resize(size_t(size));
        // A short read counts as failure, not as truncated data. An empty file succeeds with an
        // empty vector.
        ok = std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
    }
    std::fclose(file);
    if (!ok)
        return std::nullopt;
    return bytes;
}

std::optional<std::string> Resources::ReadText(std::string_view name) {
    auto bytes = ReadBytes(name);
    if (!bytes)
        return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

std::string Resources::FontPath(bool bold) {
    return PathOf(bold ? "Fonts/DejaVuSans-Bold.ttf" : "Fonts/DejaVuSans.ttf");
}

}  // namespace Engine
