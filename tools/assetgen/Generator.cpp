/*
 * Runs the picture and sound recipes on worker threads, writes their files below the output
 * folder, then copies the fonts and writes a manifest of the results. Generate sizes the record
 * lists beforehand, so each job fills its own slot without a lock and the manifest follows catalog
 * order, not finishing order. runParallel hands out job numbers and rethrows the first failure
 * once its threads have ended, so a failed job keeps the run from reaching the fonts and the
 * manifest.
 */
#include "Generator.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <exception>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "Catalog.h"
#include "Palette.h"
#include "Wav.h"

namespace Assetgen {
namespace {

std::string hexColor(const Rgba& color) {
    // Room for '#', six digits and the terminator, which holds for components in 0..1. Adding 0.5
    // rounds to nearest: 0.5 becomes 128, written as 80.
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", static_cast<int>(color.R * 255.0 + 0.5),
                  static_cast<int>(color.G * 255.0 + 0.5), static_cast<int>(color.B * 255.0 + 0.5));
    return text;
}

// Names are plain ASCII paths; quotes and backslashes are still escaped so the file stays valid.
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
        }
        out += c;
    }
    return out + "\"";
}

// Runs job(i) for every i in [0, count) on a few threads; each thread gets its own fonts, since
// a FreeType face must not be shared between threads.
template <typename Job>
void runParallel(std::size_t count, const GeneratorOptions& options, Job job) {
    // Zero asks for the hardware's count, which may itself be reported as 0; the clamp then raises
    // it to 1.
    unsigned threads = options.Threads != 0 ? options.Threads : std::thread::hardware_concurrency();
    threads = std::clamp(threads, 1u, 8u);
    std::atomic<std::size_t> next{0};
    std::exception_ptr failure;
    std::mutex failureLock;
    auto worker = [&] {
        // An exception leaving a thread function would end the program, so everything is caught
        // here, font loading included.
        try {
            const Font bold(options.BoldFont);
            const Font regular(options.RegularFont);
            const Fonts fonts{bold, regular};
            // The atomic increment gives each index to one worker; a worker stops once its number
            // reaches count.
            for (std::size_t i = next++; i < count; i = next++) {
                job(i, fonts);
            }
        } catch (...) {
            const std::lock_guard lock(failureLock);
            if (!failure) {
                failure = std::current_exception();
            }
            // Pushes the counter to the end, so the other workers finish their current job and
            // take no more.
            next = count;
        }
    };
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t) {
        // Each thread gets a copy of the lambda, but its captures are references, so the counter
        // and the failure slot are shared.
        pool.emplace_back(worker);
    }
    // The threads use this function's locals, so they must end before it returns. After the joins,
    // failure can be read without the lock.
    for (std::thread& thread : pool) {
        thread.join();
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

void copyFonts(const GeneratorOptions& options) {
    const std::filesystem::path folder = options.OutputDir / "Fonts";
    std::filesystem::create_directories(folder);
    // The files keep their own names, which the manifest lists under Fonts/. Overwriting lets a
    // repeated run succeed.
    for (const std::filesystem::path& font : {options.RegularFont, options.BoldFont}) {
        std::filesystem::copy_file(font, folder / font.filename(),
                                   std::filesystem::copy_options::overwrite_existing);
    }
}

}  // namespace

std::string PictureFile(const std::string& name) {
    return name + ".png";
}
std::string PackedPictureFile(const std::string& name) {
    return name + ".qoi";
}
// The size goes before the extension: "a/b" at 540 x 960 becomes "a/b.540x960.qoi".
std::string PackedPictureFile(const std::string& name, int width, int height) {
    return name + "." + std::to_string(width) + "x" + std::to_string(height) + ".qoi";
}
std::string SoundFile(const std::string& id) {
    return "Sounds/" + id + ".wav";
}

GeneratedSet Generate(const GeneratorOptions& options) {
    const std::vector<PictureRecipe> pictures = AllPictures();
    const std::vector<SoundRecipe> sounds = AllSounds();
    GeneratedSet set;
    set.RegularFont = options.RegularFont.filename().string();
    set.BoldFont = options.BoldFont.filename().string();
    // Must happen before the jobs start: the workers assign by index, and growing the lists
    // meanwhile would move the records under them.
    set.Pictures.resize(pictures.size());
    set.Sounds.resize(sounds.size());
    const auto makePicture = [&](std::size_t i, const Fonts& fonts) {
        const PictureRecipe& recipe = pictures[i];
        const Canvas canvas = recipe.Draw(fonts);
        const std::string file = PictureFile(recipe.Name);
        canvas.SavePng(options.OutputDir / file, recipe.Opaque);
        canvas.SavePacked(options.OutputDir / PackedPictureFile(recipe.Name), recipe.Opaque);
        // Full-screen pictures also come at the default window's size, so that window loads a
        // quarter of the pixels and resamples nothing.
        if (canvas.Width() == FullScreenWidth && canvas.Height() == FullScreenHeight) {
            const int width = FullScreenWidth / 2, height = FullScreenHeight / 2;
            canvas.Resized(width, height)
                .SavePacked(options.OutputDir / PackedPictureFile(recipe.Name, width, height),
                            recipe.Opaque);
        }
        // Records the PNG and the full size; the packed files and the half-size copy are not
        // listed in the manifest.
        set.Pictures[i] = {recipe.Name, file, canvas.Width(), canvas.Height()};
    };
    const auto makeSound = [&](std::size_t i) {
        const SoundRecipe& recipe = sounds[i];
        Synth::Samples samples = recipe.Make();
        // Comes before the writing and the measuring, so the file and the recorded length both
        // describe the finished samples.
        Synth::Finish(samples, recipe.Music);
        const std::string file = SoundFile(recipe.Id);
        WriteWav(options.OutputDir / file, samples);
        set.Sounds[i] = {recipe.Id, file, Synth::Seconds(samples), recipe.Music};
    };
    std::mutex reportLock;
    // Pictures and sounds share one job list so the big backgrounds overlap with the rest.
    runParallel(pictures.size() + sounds.size(), options, [&](std::size_t i, const Fonts& fonts) {
        const auto start = std::chrono::steady_clock::now();
        // Indexes below the picture count are pictures and the rest are sounds: with 40 pictures,
        // job 42 makes sound 2.
        const bool isPicture = i < pictures.size();
        if (isPicture) {
            makePicture(i, fonts);
        } else {
            makeSound(i - pictures.size());
        }
        if (options.ReportTimes) {
            const std::chrono::duration<double, std::milli> took =
                std::chrono::steady_clock::now() - start;
            // The time is taken before waiting for the lock, so the wait is not counted. The lock
            // keeps report lines in one piece.
            const std::lock_guard lock(reportLock);
            std::printf(
                "%8.1f ms  %s\n", took.count(),
                isPicture ? pictures[i].Name.c_str() : sounds[i - pictures.size()].Id.c_str());
        }
    });
    copyFonts(options);
    WriteManifest(options.OutputDir / "manifest.json", set);
    return set;
}

// Writes the JSON by hand. A comma follows each entry except the last, and an empty list gives an
// empty array.
void WriteManifest(const std::filesystem::path& file, const GeneratedSet& set) {
    std::ofstream out(file, std::ios::trunc);
    out << "{\n  \"pictures\": [\n";
    for (std::size_t i = 0; i < set.Pictures.size(); ++i) {
        const PictureRecord& p = set.Pictures[i];
        out << "    {\"name\": " << quoted(p.Name) << ", \"file\": " << quoted(p.File)
            << ", \"width\": " << p.Width << ", \"height\": " << p.Height << "}"
            << (i + 1 < set.Pictures.size() ? ",\n" : "\n");
    }
    out << "  ],\n  \"sounds\": [\n";
    for (std::size_t i = 0; i < set.Sounds.size(); ++i) {
        const SoundRecord& s = set.Sounds[i];
        char seconds[32];
        // Four fixed decimals, so 1.5 is written as 1.5000.
        std::snprintf(seconds, sizeof seconds, "%.4f", s.Seconds);
        out << "    {\"id\": " << quoted(s.Id) << ", \"file\": " << quoted(s.File)
            << ", \"seconds\": " << seconds << ", \"music\": " << (s.Music ? "true" : "false")
            << "}" << (i + 1 < set.Sounds.size() ? ",\n" : "\n");
    }
    out << "  ],\n  \"fonts\": [" << quoted("Fonts/" + set.RegularFont) << ", "
        << quoted("Fonts/" + set.BoldFont) << "],\n";
    out << "  \"palette\": {\"blocks\": [";
    // The palette has its commas before the entries, skipping the first, so the list stays on one
    // line.
    for (std::size_t i = 0; i < Palette::BlockColors.size(); ++i) {
        out << (i == 0 ? "" : ", ") << quoted(hexColor(Palette::BlockColors[i].Value));
    }
    out << "], \"disabled\": " << quoted(hexColor(Palette::DisabledColor.Value)) << "}\n}\n";
    // Stream errors persist, so this one check also catches a file that could not be opened.
    if (!out) {
        throw std::runtime_error("cannot write " + file.string());
    }
}

}  // namespace Assetgen
