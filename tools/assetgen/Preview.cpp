#include "Preview.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "Canvas.h"
#include "Draw.h"
#include "Palette.h"
#include "Text.h"

namespace Assetgen {
namespace {

struct Loaded {
    cairo_surface_t* Surface;
    ~Loaded() { cairo_surface_destroy(Surface); }
};

Loaded load(const std::filesystem::path& file) {
    cairo_surface_t* surface = cairo_image_surface_create_from_png(file.c_str());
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
    const double scale = std::min({w / sw, h / sh, 1.0});
    cairo_save(cr);
    cairo_translate(cr, x + (w - sw * scale) / 2.0, y + (h - sh * scale) / 2.0);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
}

void checker(cairo_t* cr, double x, double y, double w, double h) {
    constexpr double square = 12.0;
    for (double yy = 0; yy < h; yy += square) {
        for (double xx = 0; xx < w; xx += square) {
            const bool dark = (static_cast<int>(xx / square) + static_cast<int>(yy / square)) % 2;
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
    const int rows = static_cast<int>((set.Pictures.size() + columns - 1) / columns);
    Canvas sheet(columns * tile, rows * (tile + label));
    cairo_t* cr = sheet.Cr();
    cairo_set_source_rgb(cr, 0.12, 0.12, 0.14);
    cairo_paint(cr);
    for (std::size_t i = 0; i < set.Pictures.size(); ++i) {
        const double x = static_cast<double>(i % columns) * tile;
        const double y = static_cast<double>(i / columns) * (tile + label);
        checker(cr, x + 4, y + 4, tile - 8, tile - 8);
        const Loaded picture = load(options.OutputDir / set.Pictures[i].File);
        place(cr, picture.Surface, x + 6, y + 6, tile - 12, tile - 12);
        Text::Use(cr, font, 13);
        cairo_set_source_rgb(cr, 0.9, 0.9, 0.9);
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
    place(cr, board.Surface, 4, 4, 8 * cell + 24, 8 * cell + 24);
    const auto cellAt = [&](int row, int col, cairo_surface_t* surface) {
        place(cr, surface, origin + col * cell, origin + row * cell, cell, cell);
    };
    for (int row = 0; row < 8; ++row) {
        for (int col = 0; col < 8; ++col) {
            cellAt(row, col, slot.Surface);
        }
    }
    const auto tinted = [&](const Rgba& color) {
        Loaded copy = load(options.OutputDir / "Board/cell.png");
        Draw::Tint(copy.Surface, color);
        return copy;
    };
    for (std::size_t c = 0; c < Palette::BlockColors.size(); ++c) {
        const Loaded colored = tinted(Palette::BlockColors[c].Value);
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
    std::vector<const PictureRecord*> screens;
    for (const PictureRecord& picture : set.Pictures) {
        if (picture.Width == 1080 && picture.Height == 1920) {
            screens.push_back(&picture);
        }
    }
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

}  // namespace

void WritePreviews(const GeneratorOptions& options, const GeneratedSet& set,
                   const std::filesystem::path& folder) {
    const Font font(options.RegularFont);
    writeSheet(options, set, folder / "sheet.png", font);
    writeTinted(options, folder / "tinted.png");
    writeBackgrounds(options, set, folder / "backgrounds.png");
}

}  // namespace Assetgen
