#pragma once
// The resource folder packaged with the game: pictures, sounds, fonts and data files, addressed
// by names relative to it ("Texts/great", "Sounds/sound_click.wav"). Names are checked so they
// cannot leave the folder.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class Resources {
public:
    // The folder; by default "resources" beside the running binary.
    static const std::string& Root();
    static void SetRoot(std::string root);

    // Full path of a resource name, or empty when the name is unsafe (absolute, or with "..").
    static std::string PathOf(std::string_view name);
    static bool Exists(std::string_view name);
    // The whole file; none when it does not exist or cannot be read.
    static std::optional<std::vector<uint8_t>> ReadBytes(std::string_view name);
    static std::optional<std::string> ReadText(std::string_view name);
    // A whole file by its full path (any folder); none when it cannot be read.
    static std::optional<std::vector<uint8_t>> ReadFile(const std::string& path);

    // The game's two faces.
    static std::string FontPath(bool bold = false);
};

}  // namespace Engine
