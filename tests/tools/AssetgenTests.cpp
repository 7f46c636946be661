// Generates the whole resource set once into a temporary folder and checks what the game relies
// on: every catalogue entry is in the manifest and on disk, pictures decode at their stated size
// with sensible alpha, and sounds are valid, clean, normalised clips.

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Catalog.h"
#include "Generator.h"
#include "Synth.h"
#include "common/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Reads in binary so the text comes back byte for byte, which GenerationIsRepeatable needs for
// comparing pictures and sounds. A file that cannot be opened yields an empty string instead of an
// error.
std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Checks the resource folder the build generated (the test target depends on it), so that
// every test process reads the one set instead of drawing its own.
class GeneratedResources : public ::testing::Test {
protected:
    // The manifest is parsed once before the first test of the suite and then shared read-only by
    // all of them. An unreadable or malformed manifest makes the parse throw here, before any test
    // body runs.
    static void SetUpTestSuite() {
        _manifest = std::make_unique<nlohmann::json>(
            nlohmann::json::parse(readText(_dir / "manifest.json")));
    }
    static void TearDownTestSuite() { _manifest.reset(); }

    static const nlohmann::json& Pictures() { return _manifest->at("pictures"); }
    static const nlohmann::json& Sounds() { return _manifest->at("sounds"); }

    // Linear search by name. The reference points into the shared manifest, so it is valid until
    // TearDownTestSuite. An unknown name throws, which lets callers chain at() directly and lets
    // ProvidesEveryNameTheGameLoads test for presence with EXPECT_NO_THROW.
    static const nlohmann::json& Picture(const std::string& name) {
        for (const nlohmann::json& entry : Pictures()) {
            if (entry.at("name").get<std::string>() == name) {
                return entry;
            }
        }
        throw std::runtime_error("no picture " + name);
    }

    static inline const fs::path _dir = TOLVANIS_RESOURCE_DIR;
    static inline std::unique_ptr<nlohmann::json> _manifest;
};

// A decoded PNG: cairo's premultiplied native-endian words, read out as straight channels.
struct Pixels {
    // Both sizes stay 0 when decoding fails, so a size check is enough to notice a picture that
    // could not be read.
    int Width = 0;
    int Height = 0;
    bool Opaque = false;  // decoded as RGB24, whose top byte is undefined
    // One word per pixel, row after row with no padding, so pixel (x, y) sits at y * Width + x.
    std::vector<std::uint32_t> Words;

    double Alpha(std::size_t i) const { return Opaque ? 1.0 : (Words[i] >> 24) / 255.0; }
    double Alpha(int x, int y) const { return Alpha(static_cast<std::size_t>(y) * Width + x); }
    // Straight (not premultiplied) channel 0 = red, 1 = green, 2 = blue, in 0..1.
    double Channel(std::size_t i, int c) const {
        // Undoes the premultiplication. For the word 0x80402010 alpha is 128/255, about 0.502, and
        // red is 64/255 divided by that, about 0.5; green gives 0.25 and blue 0.125. A fully
        // transparent pixel has no colour to recover and returns 0 instead of dividing by zero.
        const double a = Alpha(i);
        return a > 0 ? ((Words[i] >> (16 - 8 * c)) & 0xFF) / 255.0 / a : 0.0;
    }
};

// Turns a PNG into tightly packed words. On failure cairo still returns a surface object, in an
// error state, so the status decides whether pixels are read, while the destroy at the end runs on
// both paths.
Pixels decode(const fs::path& file) {
    cairo_surface_t* surface = cairo_image_surface_create_from_png(file.c_str());
    Pixels pixels;
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
        // Cairo requires a flush before the pixel memory is read directly, so that pending drawing
        // has reached it.
        cairo_surface_flush(surface);
        pixels.Width = cairo_image_surface_get_width(surface);
        pixels.Height = cairo_image_surface_get_height(surface);
        pixels.Opaque = cairo_image_surface_get_format(surface) == CAIRO_FORMAT_RGB24;
        const int stride = cairo_image_surface_get_stride(surface);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        pixels.Words.resize(static_cast<std::size_t>(pixels.Width) * pixels.Height);
        for (int y = 0; y < pixels.Height; ++y) {
            // Copied row by row because cairo's stride may be larger than Width * 4; one large
            // copy would carry padding into Words and shift later rows. The 4 is the bytes per
            // pixel of both ARGB32 and RGB24.
            std::memcpy(&pixels.Words[static_cast<std::size_t>(y) * pixels.Width],
                        data + static_cast<std::ptrdiff_t>(y) * stride,
                        static_cast<std::size_t>(pixels.Width) * 4);
        }
    }
    cairo_surface_destroy(surface);
    return pixels;
}

struct Wav {
    bool Valid = false;
    std::string Problem;
    std::vector<double> Samples;  // -1..1
};

// Assembles a little-endian number of up to 4 bytes, starting from the highest byte: 44 AC 00 00
// becomes 0xAC44, which is 44100. There is no bounds check, so the caller must know that at + size
// lies within the string.
std::uint32_t readLe(const std::string& bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) {
        // Without the unsigned cast, a byte such as 0xAC could be sign-extended where char is
        // signed, and the OR would then set all the higher bits.
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    }
    return value;
}

// Accepts only the plain 44-byte header layout, with "fmt " at offset 12 and "data" at 36; a file
// with extra chunks between them is rejected. Each failed check returns early with Valid still
// false and the reason in Problem.
Wav readWav(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Wav wav;
    const auto problem = [&](const std::string& what) {
        wav.Problem = what;
        return wav;
    };
    // The length check comes first because the fixed-offset reads below rely on at least 44 bytes.
    // A missing file reads as empty and also ends here.
    if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) {
        return problem("not a RIFF/WAVE file");
    }
    // The RIFF size leaves out its own first 8 bytes. One second of sound has 88200 data bytes, so
    // the file is 88244 bytes long, this field holds 88236 and the data size checked below is
    // 88200.
    if (readLe(bytes, 4, 4) != bytes.size() - 8) {
        return problem("RIFF size does not match the file");
    }
    // The fields depend on each other: 44100 samples of 2 bytes on one channel make 88200 bytes a
    // second and a block size of 2.
    if (bytes.compare(12, 4, "fmt ") != 0 || readLe(bytes, 16, 4) != 16 ||
        readLe(bytes, 20, 2) != 1 || readLe(bytes, 22, 2) != 1 || readLe(bytes, 24, 4) != 44100 ||
        readLe(bytes, 28, 4) != 88200 || readLe(bytes, 32, 2) != 2 || readLe(bytes, 34, 2) != 16) {
        return problem("format is not 16-bit PCM mono 44.1 kHz");
    }
    if (bytes.compare(36, 4, "data") != 0 || readLe(bytes, 40, 4) != bytes.size() - 44) {
        return problem("data chunk size does not match the file");
    }
    for (std::size_t at = 44; at + 1 < bytes.size(); at += 2) {
        // Narrowing to 16 bits restores the sign, so 0xFFFF becomes -1. Dividing by 32768 maps the
        // range to -1 up to just under 1, as 32767 gives 0.99997.
        const auto value = static_cast<std::int16_t>(readLe(bytes, at, 2));
        wav.Samples.push_back(value / 32768.0);
    }
    wav.Valid = true;
    return wav;
}

TEST_F(GeneratedResources, ManifestListsEveryCatalogueEntryOnceWithItsFile) {
    const auto pictures = Assetgen::AllPictures();
    // The equal count must hold before the loop, since it indexes the manifest by catalogue
    // position. It also means the manifest has to keep the catalogue's order.
    ASSERT_EQ(Pictures().size(), pictures.size());
    std::set<std::string> names;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const nlohmann::json& entry = Pictures()[i];
        EXPECT_EQ(entry.at("name").get<std::string>(), pictures[i].Name);
        EXPECT_EQ(entry.at("file").get<std::string>(), pictures[i].Name + ".png");
        EXPECT_TRUE(fs::is_regular_file(_dir / entry.at("file").get<std::string>()))
            << pictures[i].Name;
        // insert reports false in second when the name is already in the set, which is how a
        // duplicate shows.
        EXPECT_TRUE(names.insert(pictures[i].Name).second) << "duplicate " << pictures[i].Name;
    }
    const auto sounds = Assetgen::AllSounds();
    ASSERT_EQ(Sounds().size(), sounds.size());
    std::set<std::string> ids;
    for (std::size_t i = 0; i < sounds.size(); ++i) {
        const nlohmann::json& entry = Sounds()[i];
        EXPECT_EQ(entry.at("id").get<std::string>(), sounds[i].Id);
        EXPECT_EQ(entry.at("file").get<std::string>(), "Sounds/" + sounds[i].Id + ".wav");
        EXPECT_TRUE(fs::is_regular_file(_dir / entry.at("file").get<std::string>()))
            << sounds[i].Id;
        EXPECT_TRUE(ids.insert(sounds[i].Id).second) << "duplicate " << sounds[i].Id;
    }
    for (const nlohmann::json& font : _manifest->at("fonts")) {
        EXPECT_GT(fs::file_size(_dir / font.get<std::string>()), 100000u)
            << font.get<std::string>();
    }
    EXPECT_EQ(_manifest->at("palette").at("blocks").size(), 6u);
}

// The names the game loads by name; a rename in the generator must not slip through.
TEST_F(GeneratedResources, ProvidesEveryNameTheGameLoads) {
    const std::vector<std::string> pictures{
        "Texts/great",         "Texts/cool",          "Texts/amazing",       "Texts/awesome",
        "Texts/fantastic",     "Texts/incredible",    "GameOver/bg_neon_00", "GameOver/bg_neon_01",
        "GameOver/bg_neon_02", "GameOver/bg_neon_03", "GameOver/bg_neon_04", "Board/cell",
        "Board/cell_slot",     "Board/cell_shadow",   "Board/cell_hint",     "Bonus/score_1",
        "Bonus/score_6",       "UI/star_full",        "UI/star_empty",       "UI/hand"};
    // This is a subset check: pictures beyond the list are fine, and each missing name is reported
    // separately because the expectation does not stop the loop.
    for (const std::string& name : pictures) {
        EXPECT_NO_THROW(Picture(name)) << name;
    }
    std::set<std::string> ids;
    for (const nlohmann::json& entry : Sounds()) {
        ids.insert(entry.at("id").get<std::string>());
    }
    const std::vector<std::string> sounds{
        "sound_click",      "sound_block_placed", "sound_block_missed", "sound_block_spawned",
        "sound_popup",      "sound_new_game",     "sound_lose",         "sound_completed",
        "sound_best_score", "sound_clear_1",      "sound_clear_2",      "sound_clear_3",
        "sound_clear_4",    "sound_clear_5",      "sound_clear_6"};
    for (const std::string& id : sounds) {
        EXPECT_TRUE(ids.contains(id)) << id;
    }
}

TEST_F(GeneratedResources, PicturesDecodeAtTheirSizeWithExpectedAlpha) {
    // The expected opacity is taken from the recipes and looked up by name. A manifest name that
    // is not in the catalogue makes opaque.at(name) throw below.
    std::map<std::string, bool> opaque;
    for (const Assetgen::PictureRecipe& recipe : Assetgen::AllPictures()) {
        opaque[recipe.Name] = recipe.Opaque;
    }
    for (const nlohmann::json& entry : Pictures()) {
        const std::string name = entry.at("name").get<std::string>();
        SCOPED_TRACE(name);
        const Pixels pixels = decode(_dir / entry.at("file").get<std::string>());
        // A picture that failed to decode has size 0 and stops here, before the pixel checks run
        // on an empty word list.
        ASSERT_EQ(pixels.Width, static_cast<int>(entry.at("width").get<double>()));
        ASSERT_EQ(pixels.Height, static_cast<int>(entry.at("height").get<double>()));
        double minAlpha = 1.0;
        double maxAlpha = 0.0;
        std::set<std::uint32_t> colors;
        for (std::size_t i = 0; i < pixels.Words.size(); ++i) {
            minAlpha = std::min(minAlpha, pixels.Alpha(i));
            maxAlpha = std::max(maxAlpha, pixels.Alpha(i));
            // Coarse colours (4 bits a channel) count as distinct shades.
            if (colors.size() < 64) {
                // Keeps the upper 4 bits of each byte, so 0xFF8A8A8A and 0xFF858585 both become
                // 0x0F080808 and count once. The alpha byte takes part too, so a white overlay
                // that only fades in alpha still has many shades. The cap of 64 keeps the set
                // small, as only 8 are needed.
                colors.insert((pixels.Words[i] >> 4) & 0x0F0F0F0F);
            }
        }
        if (opaque.at(name)) {
            EXPECT_EQ(minAlpha, 1.0);
        } else {
            EXPECT_EQ(minAlpha, 0.0) << "a shape should leave a transparent margin";
            EXPECT_GT(maxAlpha, 0.25) << "nearly invisible";
        }
        // Glows and shadows must fade out inside the picture: a partly transparent border means
        // one was cut off. Panels that fill to their edges are fully opaque there.
        double borderAlpha = 0.0;
        for (int y = 0; y < pixels.Height; ++y) {
            for (int x = 0; x < pixels.Width; ++x) {
                if (x == 0 || y == 0 || x == pixels.Width - 1 || y == pixels.Height - 1) {
                    borderAlpha = std::max(borderAlpha, pixels.Alpha(x, y));
                }
            }
        }
        // The highest alpha on the border decides: a byte value up to 15 passes as faded out, 16
        // to 254 fails as cut off, and 255 passes as a filled edge.
        EXPECT_TRUE(borderAlpha < 16 / 255.0 || borderAlpha == 1.0)
            << "border alpha " << borderAlpha * 255;
        // A solid square may be flat; anything else must have shading.
        if (name != "UI/white") {
            EXPECT_GE(colors.size(), 8u) << "flat or empty picture";
        }
    }
}

// The cell is tinted by multiplication, so it must be neutral grey and light enough that the
// block colours keep their strength.
TEST_F(GeneratedResources, BlockCellIsNeutralAndLight) {
    const Pixels cell = decode(_dir / "Board/cell.png");
    double lightSum = 0.0;
    int solid = 0;
    for (std::size_t i = 0; i < cell.Words.size(); ++i) {
        // Only nearly solid pixels are judged, from alpha byte 253 upwards, so soft edges do not
        // influence the colour or the average.
        if (cell.Alpha(i) < 0.99) {
            continue;
        }
        EXPECT_NEAR(cell.Channel(i, 0), cell.Channel(i, 1), 0.02);
        EXPECT_NEAR(cell.Channel(i, 1), cell.Channel(i, 2), 0.02);
        lightSum += cell.Channel(i, 0);
        ++solid;
    }
    // Requires more than half the area to be solid and, being fatal, also protects the division
    // below from a zero count. A failed decode gives 0 > 0 and stops here.
    ASSERT_GT(solid, cell.Width * cell.Height / 2);
    EXPECT_GT(lightSum / solid, 0.8);
}

// Overlays and particles get their colour from the engine; their own colour must be white.
TEST_F(GeneratedResources, TintedOverlaysAreWhite) {
    for (const char* name :
         {"Board/cell_shadow", "Board/cell_hint", "Board/cell_highlight", "Board/line_highlight",
          "Effects/particle_dot", "Effects/particle_sparkle", "Effects/ring", "UI/white"}) {
        SCOPED_TRACE(name);
        const Pixels pixels = decode(_dir / Picture(name).at("file").get<std::string>());
        for (std::size_t i = 0; i < pixels.Words.size(); ++i) {
            // Fainter pixels are skipped because premultiplied rounding distorts them: at alpha
            // byte 5, one step down in a channel already reads as 0.8, while at 26 it reads as
            // about 0.96.
            if (pixels.Alpha(i) > 0.1) {
                ASSERT_GT(
                    std::min({pixels.Channel(i, 0), pixels.Channel(i, 1), pixels.Channel(i, 2)}),
                    0.9);
            }
        }
    }
}

TEST_F(GeneratedResources, GameOverBackgroundsAreDistinctPortraitScreens) {
    std::vector<Pixels> screens;
    for (int i = 0; i < 5; ++i) {
        const std::string name = "GameOver/bg_neon_0" + std::to_string(i);
        EXPECT_EQ(Picture(name).at("width").get<double>(), 1080);
        EXPECT_EQ(Picture(name).at("height").get<double>(), 1920);
        screens.push_back(decode(_dir / Picture(name).at("file").get<std::string>()));
    }
    for (std::size_t a = 0; a < screens.size(); ++a) {
        for (std::size_t b = a + 1; b < screens.size(); ++b) {
            double difference = 0.0;
            std::size_t samples = 0;
            // Samples every 97th pixel to stay quick, about 21,000 of them per pair. Since 1080 is
            // not a multiple of 97, the sampled columns shift from row to row. The same index is
            // used on both screens, so they must have equal sizes.
            for (std::size_t i = 0; i < screens[a].Words.size(); i += 97, ++samples) {
                for (int c = 0; c < 3; ++c) {
                    difference += std::abs(screens[a].Channel(i, c) - screens[b].Channel(i, c));
                }
            }
            // The three channel differences are summed before averaging, so 0.03 corresponds to
            // about 0.01 per channel.
            EXPECT_GT(difference / static_cast<double>(samples), 0.03)
                << "backgrounds " << a << " and " << b << " look alike";
        }
    }
}

TEST_F(GeneratedResources, SoundsAreCleanNormalisedClipsOfTheStatedLength) {
    for (const nlohmann::json& entry : Sounds()) {
        const std::string id = entry.at("id").get<std::string>();
        SCOPED_TRACE(id);
        const Wav wav = readWav(_dir / entry.at("file").get<std::string>());
        ASSERT_TRUE(wav.Valid) << wav.Problem;
        const double seconds = static_cast<double>(wav.Samples.size()) / 44100.0;
        // The tolerance of 0.0005 seconds is about 22 samples.
        EXPECT_NEAR(seconds, entry.at("seconds").get<double>(), 0.0005);
        if (!entry.at("music").get<bool>()) {
            EXPECT_GE(seconds, 0.05);
            EXPECT_LE(seconds, 1.5);
        }
        double peak = 0.0;
        double sum = 0.0;
        for (double s : wav.Samples) {
            peak = std::max(peak, std::abs(s));
            sum += s;
        }
        // Peak level relative to full scale. The window from -3.5 to -2.5 dB means a peak between
        // about 0.668 and 0.750; a silent clip gives minus infinity and fails the lower bound.
        const double peakDb = 20.0 * std::log10(peak);
        EXPECT_GT(peakDb, -3.5);
        EXPECT_LT(peakDb, -2.5);
        // The mean should be close to zero, since a constant offset would shift the whole waveform
        // to one side.
        EXPECT_LT(std::abs(sum / wav.Samples.size()), 0.005) << "DC offset";
        const std::size_t last = wav.Samples.size() - 1;
        if (entry.at("music").get<bool>()) {
            // A loop must join without a jump at its seam.
            EXPECT_LT(std::abs(wav.Samples[0] - wav.Samples[last]), 0.05);
            continue;
        }
        // Both ends start from and return to silence and ramp gently: no click on start or stop.
        EXPECT_LT(std::abs(wav.Samples[0]), 0.004);
        EXPECT_LT(std::abs(wav.Samples[last]), 0.004);
        // Covers the first 8 samples, about 0.18 ms, and below it the last 32, about 0.73 ms, so
        // the fade-out is held quiet for longer than the attack.
        for (std::size_t i = 0; i < 8; ++i) {
            ASSERT_LT(std::abs(wav.Samples[i]), 0.05) << "start, sample " << i;
        }
        for (std::size_t i = 0; i < 32; ++i) {
            ASSERT_LT(std::abs(wav.Samples[last - i]), 0.05) << "end, sample " << last - i;
        }
    }
}

// More lines must sound bigger: each clear sound lasts at least as long as the one below it
// and carries more energy.
TEST_F(GeneratedResources, ClearSoundsGrowWithTheLineCount) {
    // Starting from zero lets the first clip go through the same comparisons as the others, while
    // still requiring it to have some energy.
    double lastSeconds = 0.0;
    double lastEnergy = 0.0;
    for (int lines = 1; lines <= 6; ++lines) {
        const std::string id = "sound_clear_" + std::to_string(lines);
        const Wav wav = readWav(_dir / ("Sounds/" + id + ".wav"));
        ASSERT_TRUE(wav.Valid) << id;
        double energy = 0.0;
        for (double s : wav.Samples) {
            // A total of squares and not an average, so a longer clip gains energy as well as a
            // louder one. Length may stay equal between steps, but energy has to rise strictly.
            energy += s * s;
        }
        const double seconds = wav.Samples.size() / 44100.0;
        EXPECT_GE(seconds, lastSeconds) << id;
        EXPECT_GT(energy, lastEnergy) << id;
        lastSeconds = seconds;
        lastEnergy = energy;
    }
}

// A second run, on a different number of threads, writes the same manifest and the same bytes:
// the build output does not depend on scheduling.
TEST_F(GeneratedResources, GenerationIsRepeatable) {
    const Testing::TempDir scratch("tolvanis-assetgen");
    const fs::path dir = scratch.Path();
    Assetgen::GeneratorOptions options;
    options.OutputDir = dir;
    options.BoldFont = TOLVANIS_FONT_BOLD;
    options.RegularFont = TOLVANIS_FONT_REGULAR;
    // Generate runs the full set into the scratch folder; the manifest and a few pictures and
    // sounds are then compared with the build's copies byte for byte, so even a change in the
    // manifest's formatting or entry order would fail.
    options.Threads = 3;
    Assetgen::Generate(options);
    EXPECT_EQ(readText(dir / "manifest.json"), readText(_dir / "manifest.json"));
    for (const char* file : {"Board/cell.png", "Texts/incredible.png", "GameOver/bg_neon_02.png",
                             "Sounds/sound_clear_6.wav", "Sounds/music_background.wav"}) {
        EXPECT_EQ(readText(dir / file), readText(_dir / file)) << file;
    }
}

}  // namespace
