/*
 * Reads finished pictures and sounds back from the output folder and lays them out on five PNG
 * sheets to be judged by eye. The files must be on disk before WritePreviews runs, because the
 * helpers open them by path under OutputDir. A PNG comes in through load, then goes onto a sheet
 * either through place, which fits it into a box, or through stamp, which centres it on a point at
 * a given scale. Two sheets show pictures from the GeneratedSet and one its sounds, while the
 * tinted board and the mock screens name their pictures in the code, so renaming one of those
 * pictures means changing it here too.
 */
#include "Preview.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "Canvas.h"
#include "Draw.h"
#include "Palette.h"
#include "Synth.h"
#include "Text.h"

namespace Assetgen {
namespace {

// Owns one reference to a cairo surface and drops it when the scope ends, also when a later load
// throws halfway through a sheet.
struct Loaded {
    cairo_surface_t* Surface;
    ~Loaded() { cairo_surface_destroy(Surface); }
};

Loaded load(const std::filesystem::path& file) {
    cairo_surface_t* surface = cairo_image_surface_create_from_png(file.c_str());
    // Cairo reports a failed read through the status of the returned surface, not through a null
    // pointer, so the status is what has to be tested.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        throw std::runtime_error("cannot read " + file.string());
    }
    return {surface};
}

// Draws `surface` scaled into the box (x, y, w, h), keeping its proportions.
void place(cairo_t* cr, cairo_surface_t* surface, double x, double y, double w, double h) {
    const double sw = cairo_image_surface_get_width(surface);
    const double sh = cairo_image_surface_get_height(surface);
    // The 1.0 stops small pictures from being enlarged. A 1080 x 1920 picture in a 208 x 208 box
    // gets min(0.193, 0.108, 1.0) = 0.108 and is drawn 117 x 208, with 45.5 px free on the left
    // and right.
    const double scale = std::min({w / sw, h / sh, 1.0});
    // Without the save and restore, the translation and scale would pile up from one picture to
    // the next.
    cairo_save(cr);
    cairo_translate(cr, x + (w - sw * scale) / 2.0, y + (h - sh * scale) / 2.0);
    cairo_scale(cr, scale, scale);
    // Set after the transform, because cairo ties a source to the user space in force at this
    // moment; set earlier, the picture would be neither moved nor scaled.
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
}

void checker(cairo_t* cr, double x, double y, double w, double h) {
    constexpr double square = 12.0;
    for (double yy = 0; yy < h; yy += square) {
        for (double xx = 0; xx < w; xx += square) {
            // Column number plus row number, so the shade alternates in both directions.
            const bool dark = (static_cast<int>(xx / square) + static_cast<int>(yy / square)) % 2;
            // The last column and row are cut to fit. A 212 px box takes 17 whole squares, 204 px,
            // and then a strip of 8 px.
            cairo_rectangle(cr, x + xx, y + yy, std::min(square, w - xx), std::min(square, h - yy));
            Draw::FillColor(cr, dark ? Rgba::Hex(0x5A5F6E) : Rgba::Hex(0x6C7283));
        }
    }
}

void writeSheet(const GeneratorOptions& options, const GeneratedSet& set,
                const std::filesystem::path& file, const Font& font) {
    constexpr int tile = 220;
    constexpr int label = 22;
    constexpr int columns = 8;
    // Rounds up so that a partly filled last row still gets its space: 16 pictures give 23 / 8 = 2
    // rows, 17 give 24 / 8 = 3.
    const int rows = static_cast<int>((set.Pictures.size() + columns - 1) / columns);
    Canvas sheet(columns * tile, rows * (tile + label));
    cairo_t* cr = sheet.Cr();
    cairo_set_source_rgb(cr, 0.12, 0.12, 0.14);
    cairo_paint(cr);
    for (std::size_t i = 0; i < set.Pictures.size(); ++i) {
        const double x = static_cast<double>(i % columns) * tile;
        const double y = static_cast<double>(i / columns) * (tile + label);
        checker(cr, x + 4, y + 4, tile - 8, tile - 8);
        // Loaded inside the loop, so one decoded picture is held at a time however large the set
        // is.
        const Loaded picture = load(options.OutputDir / set.Pictures[i].File);
        place(cr, picture.Surface, x + 6, y + 6, tile - 12, tile - 12);
        Text::Use(cr, font, 13);
        cairo_set_source_rgb(cr, 0.9, 0.9, 0.9);
        // The text baseline is 14 px below the tile, which leaves 8 px of the 22 px label strip
        // for descenders.
        cairo_move_to(cr, x + 6, y + tile + 14);
        cairo_show_text(cr, set.Pictures[i].Name.c_str());
    }
    sheet.SavePng(file);
}

// A mock board: the panel, the slot grid and tinted cells in every block colour, with a
// disabled block and the overlays beside it, at the size the game shows them.
void writeTinted(const GeneratorOptions& options, const std::filesystem::path& file) {
    const Loaded board = load(options.OutputDir / "Board/board_bg.png");
    const Loaded slot = load(options.OutputDir / "Board/cell_slot.png");
    const Loaded hint = load(options.OutputDir / "Board/cell_hint.png");
    constexpr double cell = 60.0;
    constexpr double origin = 16.0;
    Canvas sheet(540, 560);
    cairo_t* cr = sheet.Cr();
    cairo_set_source_rgb(cr, Palette::Night.R, Palette::Night.G, Palette::Night.B);
    cairo_paint(cr);
    // The panel's box starts at 4 and is 24 px larger than the grid, so it leaves 12 px on each
    // side and the first cell starts at 4 + 12 = 16, the value of origin. Change these numbers
    // together.
    place(cr, board.Surface, 4, 4, 8 * cell + 24, 8 * cell + 24);
    const auto cellAt = [&](int row, int col, cairo_surface_t* surface) {
        place(cr, surface, origin + col * cell, origin + row * cell, cell, cell);
    };
    for (int row = 0; row < 8; ++row) {
        for (int col = 0; col < 8; ++col) {
            cellAt(row, col, slot.Surface);
        }
    }
    // Starts from the file each time because Tint changes the surface it is given; tinting one
    // shared copy again would mix the new colour with the last one.
    const auto tinted = [&](const Rgba& color) {
        Loaded copy = load(options.OutputDir / "Board/cell.png");
        Draw::Tint(copy.Surface, color);
        return copy;
    };
    for (std::size_t c = 0; c < Palette::BlockColors.size(); ++c) {
        const Loaded colored = tinted(Palette::BlockColors[c].Value);
        // Row c shows c + 3 cells, so rows 0 to 5 grow from 3 cells to the full 8. A seventh
        // colour would run past the right edge and into row 6, which the disabled block uses.
        for (int col = 0; col < static_cast<int>(c) + 3; ++col) {
            cellAt(static_cast<int>(c), col, colored.Surface);
        }
    }
    const Loaded disabled = tinted(Palette::DisabledColor.Value);
    cellAt(6, 0, disabled.Surface);
    cellAt(6, 1, disabled.Surface);
    cellAt(7, 0, disabled.Surface);
    {
        Loaded blueShadow = load(options.OutputDir / "Board/cell_shadow.png");
        Draw::Tint(blueShadow.Surface, Palette::BlockColors[4].Value);
        cellAt(6, 4, blueShadow.Surface);
        cellAt(6, 5, blueShadow.Surface);
        cellAt(7, 5, blueShadow.Surface);
    }
    cellAt(7, 7, hint.Surface);
    cellAt(6, 7, hint.Surface);
    // Lower strip: each colour at a larger size.
    for (std::size_t c = 0; c < Palette::BlockColors.size(); ++c) {
        const Loaded colored = tinted(Palette::BlockColors[c].Value);
        place(cr, colored.Surface, 10 + c * 88.0, 504, 50, 50);
    }
    const Loaded big = tinted(Palette::DisabledColor.Value);
    place(cr, big.Surface, 10 + 6 * 88.0 - 30, 504, 50, 50);
    sheet.SavePng(file);
}

// The full-screen pictures side by side at a quarter of their size.
void writeBackgrounds(const GeneratorOptions& options, const GeneratedSet& set,
                      const std::filesystem::path& file) {
    // The pointers refer to records inside set.Pictures, which stays unchanged while this function
    // runs.
    std::vector<const PictureRecord*> screens;
    for (const PictureRecord& picture : set.Pictures) {
        // Full-screen pictures are recognised by their recorded size alone, so one made at any
        // other size does not appear on this sheet.
        if (picture.Width == 1080 && picture.Height == 1920) {
            screens.push_back(&picture);
        }
    }
    // Each column is 280 px wide: a 270 x 480 picture, exactly a quarter of 1080 x 1920, with 5 px
    // on every side.
    Canvas sheet(static_cast<int>(screens.size()) * 280, 490);
    cairo_t* cr = sheet.Cr();
    cairo_set_source_rgb(cr, 0.12, 0.12, 0.14);
    cairo_paint(cr);
    for (std::size_t i = 0; i < screens.size(); ++i) {
        const Loaded picture = load(options.OutputDir / screens[i]->File);
        place(cr, picture.Surface, static_cast<double>(i) * 280 + 5, 5, 270, 480);
    }
    sheet.SavePng(file);
}

// Draws the named picture centred at (cx, cy) at `scale` of its size, optionally tinted.
void stamp(cairo_t* cr, const GeneratorOptions& options, const std::string& name, double cx,
           double cy, double scale, const Rgba* tint = nullptr) {
    // Takes the name without its extension and reads the file on every call. The tint therefore
    // starts from the untouched picture, and the same cell can be stamped in several colours. The
    // cost is many repeated reads: the mock board loads the slot picture 64 times.
    Loaded picture = load(options.OutputDir / (name + ".png"));
    if (tint != nullptr) {
        Draw::Tint(picture.Surface, *tint);
    }
    // These are the sizes after scaling, so the translation to the top left corner has to come
    // before cairo_scale. A 128 px picture at 0.5 is 64 px wide and starts 32 px left of cx.
    const double w = cairo_image_surface_get_width(picture.Surface) * scale;
    const double h = cairo_image_surface_get_height(picture.Surface) * scale;
    cairo_save(cr);
    cairo_translate(cr, cx - w / 2, cy - h / 2);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, picture.Surface, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
}

// Positions in the mock screens are already written in the halved 540 x 960 space, so changing
// this resizes pictures without moving them.
constexpr double previewScale = 0.5;  // pictures are drawn for a 1080-wide screen

// Stamps run from back to front and later ones cover earlier ones, so the background must come
// first and the hand last.
void mockPlayScreen(cairo_t* cr, const GeneratorOptions& options) {
    const double k = previewScale;
    stamp(cr, options, "Backgrounds/gameplay", 270, 480, k);
    stamp(cr, options, "UI/btn_pause", 40, 44, k * 0.6);
    stamp(cr, options, "UI/score_panel", 270, 120, k);
    stamp(cr, options, "UI/icon_crown", 200, 60, k * 0.5);
    stamp(cr, options, "Board/board_bg", 270, 440, k * 0.97);
    constexpr double cell = 62.0;
    // Gives the middle of a cell, since stamp works from centres. With x0 = 270 - 248 = 22, column
    // 0 is centred at 53 and column 7 at 487.
    const auto at = [](int index) { return (index + 0.5) * cell; };
    const double x0 = 270 - 4 * cell;
    const double y0 = 440 - 4 * cell;
    for (int row = 0; row < 8; ++row) {
        for (int col = 0; col < 8; ++col) {
            // Assumes cell pictures 128 px wide, which this scale brings to 62 px. A new picture
            // size needs the same change in the other divisions by 128.
            stamp(cr, options, "Board/cell_slot", x0 + at(col), y0 + at(row), cell / 128.0);
            // A loose pattern of filled cells in the lower half.
            if (row >= 4 && (row * 5 + col * 3) % 11 < 7) {
                // The integer division gives up to three neighbouring columns one colour: in row
                // 4, columns 0 to 2 take index 4, columns 3 to 5 take 5, and columns 6 and 7 wrap
                // round to 0.
                const Rgba color = Palette::BlockColors[(row + col / 3) % 6].Value;
                stamp(cr, options, "Board/cell", x0 + at(col), y0 + at(row), cell / 128.0, &color);
            }
        }
    }
    stamp(cr, options, "Board/cell_hint", x0 + at(2), y0 + at(1), cell / 128.0);
    const Rgba blue = Palette::BlockColors[4].Value;
    for (int col : {5, 6}) {
        stamp(cr, options, "Board/cell_shadow", x0 + at(col), y0 + at(2), cell / 128.0, &blue);
    }
    stamp(cr, options, "Texts/amazing", 270, 300, k * 0.9);
    stamp(cr, options, "Bonus/score_4", 400, 380, k * 0.8);
    // The tray: a vertical three, a horizontal three and a disabled vertical three.
    stamp(cr, options, "Board/tray_bg", 270, 820, k);
    // Indexed by tray slot, so the order here is the order from left to right.
    const Rgba colors[3] = {Palette::BlockColors[1].Value, Palette::BlockColors[5].Value,
                            Palette::DisabledColor.Value};
    constexpr double trayCell = 34.0;
    for (int slot = 0; slot < 3; ++slot) {
        const double cx = 270 + (slot - 1) * 170.0;
        stamp(cr, options, "Board/tray_slot", cx, 820, k * 0.95);
        const bool across = slot == 1;
        // Counts from -1 to 1 so that the middle cell sits on the slot's centre and the three
        // cells need no further offset.
        for (int i = -1; i <= 1; ++i) {
            stamp(cr, options, "Board/cell", cx + (across ? i * trayCell : 0),
                  820 + (across ? 0 : i * trayCell), trayCell / 128.0, &colors[slot]);
        }
    }
    stamp(cr, options, "UI/hand", 330, 700, k * 0.7);
}

void mockLoadingScreen(cairo_t* cr, const GeneratorOptions& options) {
    stamp(cr, options, "Backgrounds/loading", 270, 480, previewScale);
    stamp(cr, options, "Loading/logo", 270, 400, previewScale * 0.9);
}

void mockGameOverScreen(cairo_t* cr, const GeneratorOptions& options) {
    const double k = previewScale;
    stamp(cr, options, "GameOver/bg_neon_02", 270, 480, k);
    stamp(cr, options, "UI/popup_panel", 270, 470, k * 0.95);
    stamp(cr, options, "UI/ribbon", 270, 225, k * 0.95);
    stamp(cr, options, "Banners/new_best_score", 270, 360, k * 0.8);
    // Three full stars and then two empty ones, centred at 130 to 410 and so balanced around the
    // screen's middle at 270.
    for (int i = 0; i < 5; ++i) {
        stamp(cr, options, i < 3 ? "UI/star_full" : "UI/star_empty", 130 + i * 70.0, 460, k * 0.7);
    }
    stamp(cr, options, "UI/button_green", 270, 600, k);
    stamp(cr, options, "UI/btn_replay", 200, 720, k * 0.8);
    stamp(cr, options, "UI/btn_review", 340, 720, k * 0.8);
    stamp(cr, options, "UI/btn_close", 470, 220, k * 0.6);
}

// Rough play, loading and game-over screens at 540 x 960, to judge the pieces together at the
// size a small phone shows them.
void writeScreens(const GeneratorOptions& options, const std::filesystem::path& file) {
    // Screens start at 0, 550 and 1100, which leaves two gaps of 10 px; the last one ends at 1640,
    // the sheet's width.
    Canvas sheet(3 * 540 + 20, 960);
    cairo_t* cr = sheet.Cr();
    int index = 0;
    // The list holds function pointers of one type, so another mock screen needs the same
    // parameters, and the sheet must be widened for it.
    for (auto mock : {mockPlayScreen, mockLoadingScreen, mockGameOverScreen}) {
        cairo_save(cr);
        cairo_translate(cr, index++ * 550.0, 0);
        mock(cr, options);
        cairo_restore(cr);
    }
    sheet.SavePng(file);
}

// Reads back a generated 16-bit mono WAV (the layout WriteWav produces).
std::vector<double> readSamples(const std::filesystem::path& file) {
    // A file that cannot be opened gives no bytes and so no samples; its row then shows a flat
    // line instead of stopping the run.
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<double> samples;
    // Skips a header of 44 bytes without checking it. A shorter file gives no samples, and an odd
    // last byte is dropped.
    for (std::size_t at = 44; at + 1 < bytes.size(); at += 2) {
        // Unsigned, so that a low byte of 0x80 or more is not sign-extended over the high byte.
        // The sign comes from the cast to int16: bytes 00 80 make 0x8000, which becomes -32768 and
        // then -1.0.
        const auto low = static_cast<unsigned char>(bytes[at]);
        const auto high = static_cast<unsigned char>(bytes[at + 1]);
        samples.push_back(static_cast<std::int16_t>(low | (high << 8)) / 32768.0);
    }
    return samples;
}

// One row per sound: its waveform envelope on a shared time scale of 1.5 s, with the -3 dBFS
// lines, to spot clipping, abrupt ends and badly balanced parts.
void writeWaveforms(const GeneratorOptions& options, const GeneratedSet& set,
                    const std::filesystem::path& file, const Font& font) {
    constexpr int rowHeight = 60;
    constexpr int labelWidth = 200;
    constexpr int plotWidth = 1200;
    constexpr double span = 1.5;
    Canvas sheet(labelWidth + plotWidth, rowHeight * static_cast<int>(set.Sounds.size()));
    cairo_t* cr = sheet.Cr();
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.12);
    cairo_paint(cr);
    for (std::size_t i = 0; i < set.Sounds.size(); ++i) {
        const double top = static_cast<double>(i) * rowHeight;
        const double mid = top + rowHeight / 2.0;
        Text::Use(cr, font, 13);
        cairo_set_source_rgb(cr, 0.9, 0.9, 0.9);
        cairo_move_to(cr, 6, mid + 4);
        cairo_show_text(cr, set.Sounds[i].Id.c_str());
        const std::vector<double> samples = readSamples(options.OutputDir / set.Sounds[i].File);
        // Samples per pixel column, each column covering 1.25 ms; at a rate of 48000 that would be
        // 60. Whatever lies beyond 1.5 s is not drawn, as with most of the music loop.
        const double perPixel = span * Synth::SampleRate / plotWidth;
        for (int x = 0; x < plotWidth; ++x) {
            const auto from = static_cast<std::size_t>(x * perPixel);
            // One column's end is computed just like the next column's start, so no sample is
            // skipped or counted twice even when perPixel is a fraction. Past the end of a short
            // sound, `to` is no greater than `from` and the loop below does nothing.
            const auto to = std::min(samples.size(), static_cast<std::size_t>((x + 1) * perPixel));
            double low = 0.0;
            double high = 0.0;
            for (std::size_t k = from; k < to; ++k) {
                low = std::min(low, samples[k]);
                high = std::max(high, samples[k]);
            }
            // The y axis points down, so the positive peak is subtracted. Full scale reaches 30 px
            // either way, and the minimum height of 1 px keeps silence visible as a thin line.
            cairo_rectangle(cr, labelWidth + x, mid - high * rowHeight / 2, 1,
                            std::max(1.0, (high - low) * rowHeight / 2));
        }
        Draw::FillColor(cr, Rgba::Hex(0x6FD3FF));
        // Drawn after the waveform so that the level lines stay visible on top of it.
        for (double level : {-Synth::PeakLevel, Synth::PeakLevel}) {
            cairo_rectangle(cr, labelWidth, mid - level * rowHeight / 2, plotWidth, 1);
        }
        Draw::FillColor(cr, Rgba{1, 0.4, 0.4, 0.4});
    }
    sheet.SavePng(file);
}

}  // namespace

// The writers do not depend on one another's sheets, but an exception in one skips those after it
// and leaves the earlier sheets on disk.
void WritePreviews(const GeneratorOptions& options, const GeneratedSet& set,
                   const std::filesystem::path& folder) {
    const Font font(options.RegularFont);
    writeSheet(options, set, folder / "sheet.png", font);
    writeTinted(options, folder / "tinted.png");
    writeBackgrounds(options, set, folder / "backgrounds.png");
    writeScreens(options, folder / "screens.png");
    writeWaveforms(options, set, folder / "sounds.png", font);
}

}  // namespace Assetgen
