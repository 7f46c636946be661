#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace Assetgen {

struct GeneratorOptions {
    std::filesystem::path OutputDir;
    std::filesystem::path BoldFont;
    std::filesystem::path RegularFont;
    unsigned Threads = 0;      // 0: one per hardware thread
    bool ReportTimes = false;  // print how long each item took, to find slow ones
};

struct PictureRecord {
    std::string Name;
    std::string File;  // relative to the output folder
    int Width = 0;
    int Height = 0;
};

struct SoundRecord {
    std::string Id;
    std::string File;
    double Seconds = 0.0;
    bool Music = false;
};

struct GeneratedSet {
    std::vector<PictureRecord> Pictures;
    std::vector<SoundRecord> Sounds;
    std::string RegularFont;  // file names below "Fonts/"
    std::string BoldFont;
};

// The reference screen the pictures are drawn for.
constexpr int FullScreenWidth = 1080;
constexpr int FullScreenHeight = 1920;

std::string PictureFile(const std::string& name);
// The packed copy of a picture, and of a full-screen picture at another size ("name.WxH.qoi").
std::string PackedPictureFile(const std::string& name);
std::string PackedPictureFile(const std::string& name, int width, int height);
std::string SoundFile(const std::string& id);

// Draws every picture, synthesises every sound, writes them and "manifest.json" below the
// output folder, and returns what it wrote in catalogue order.
GeneratedSet Generate(const GeneratorOptions& options);

void WriteManifest(const std::filesystem::path& file, const GeneratedSet& set);

}  // namespace Assetgen
