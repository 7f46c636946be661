// The board and tray: the tintable block cell, the empty slots, the panels and the overlays.

#include <cmath>

#include "Catalog.h"
#include "Draw.h"
#include "Palette.h"

namespace Assetgen {
namespace {

using Draw::Stop;

constexpr int cellSize = 128;
constexpr double cellMargin = 3.0;
constexpr double cellRadius = 24.0;

Rgba grey(double level, double alpha = 1.0) {
    return {level, level, level, alpha};
}

Draw::Shape cellShape(double inset) {
    return [inset](cairo_t* cr) {
        const double edge = cellMargin + inset;
        Draw::Squircle(cr, edge, edge, cellSize - 2.0 * edge, cellRadius - inset * 0.7);
    };
}

// The filled cell is drawn in light neutral greys so that multiplying by a block colour gives
// that colour on the face, a lighter rim on top and a deeper one below.
Canvas blockCell() {
    Canvas canvas(cellSize, cellSize);
    cairo_t* cr = canvas.Cr();
    const double size = cellSize;
    // Bevel: the whole shape, light at the top edge and dark at the bottom edge.
    cellShape(0.0)(cr);
    Draw::FillLinear(cr, 0, cellMargin, 0, size - cellMargin,
                     {{0.0, grey(1.0)}, {0.45, grey(0.86)}, {1.0, grey(0.56)}});
    // Face: slightly inset, a gentle top-to-bottom shading.
    cellShape(9.0)(cr);
    Draw::FillLinear(cr, 0, 12, 0, size - 12,
                     {{0.0, grey(0.93)}, {0.6, grey(0.86)}, {1.0, grey(0.8)}});
    // Gentle inner shadow along the face's lower edge, so the face reads as slightly domed.
    Draw::Clipped(cr, cellShape(9.0), [&] {
        cairo_set_line_width(cr, 10.0);
        cellShape(6.0)(cr);
        Draw::SetColor(cr, grey(0.0, 0.10));
        cairo_save(cr);
        cairo_translate(cr, 0, -3);
        cairo_stroke(cr);
        cairo_restore(cr);
        // Gloss over the upper half of the face.
        Draw::RoundedRect(cr, 16, 15, size - 32, size * 0.36, 16);
        Draw::FillLinear(cr, 0, 15, 0, 15 + size * 0.36,
                         {{0.0, grey(1.0, 0.75)}, {1.0, grey(1.0, 0.0)}});
    });
    // A small glint in the upper-left corner.
    Draw::Circle(cr, 25, 24, 5.5);
    Draw::FillColor(cr, grey(1.0, 0.9));
    return canvas;
}

// An empty board place: a recessed slot in the board's own colours, not tinted.
Canvas cellSlot() {
    Canvas canvas(cellSize, cellSize);
    cairo_t* cr = canvas.Cr();
    cellShape(2.0)(cr);
    Draw::FillLinear(cr, 0, 0, 0, cellSize,
                     {{0.0, Palette::Night.Shade(-0.15)}, {1.0, Palette::Night.Shade(0.04)}});
    // Recess: shadow along the top inside edge, faint light along the bottom.
    Draw::Clipped(cr, cellShape(2.0), [&] {
        cairo_set_line_width(cr, 8.0);
        cairo_save(cr);
        cairo_translate(cr, 0, 5);
        cellShape(0.0)(cr);
        Draw::SetColor(cr, grey(0.0, 0.35));
        cairo_stroke(cr);
        cairo_restore(cr);
    });
    cairo_set_line_width(cr, 2.0);
    cellShape(3.0)(cr);
    Draw::SetColor(cr, Palette::Slate.Shade(0.15).WithAlpha(0.55));
    cairo_stroke(cr);
    return canvas;
}

// Drop-shadow overlay: shown in the dragged block's colour at its own alpha.
Canvas shadowCell() {
    Canvas canvas(cellSize, cellSize);
    cairo_t* cr = canvas.Cr();
    cellShape(4.0)(cr);
    Draw::FillColor(cr, grey(1.0, 0.42));
    cairo_set_line_width(cr, 5.0);
    cellShape(6.5)(cr);
    Draw::SetColor(cr, grey(1.0, 0.55));
    cairo_stroke(cr);
    return canvas;
}

// Hint overlay: a bright, glowing white cell that the hint pulses.
Canvas hintCell() {
    Canvas canvas(cellSize, cellSize);
    cairo_t* cr = canvas.Cr();
    Draw::SoftShadow(canvas, cellShape(8.0), grey(1.0, 0.9), 7.0);
    cellShape(6.0)(cr);
    Draw::FillRadial(cr, cellSize / 2.0, cellSize / 2.0, 0, cellSize * 0.6,
                     {{0.0, grey(1.0, 0.35)}, {1.0, grey(1.0, 0.7)}});
    cairo_set_line_width(cr, 5.0);
    cellShape(8.0)(cr);
    Draw::SetColor(cr, grey(1.0, 0.95));
    cairo_stroke(cr);
    return canvas;
}

// Line-preview highlight for one cell: a soft white glow ring over a cell about to clear.
Canvas highlightCell() {
    Canvas canvas(cellSize, cellSize);
    cairo_t* cr = canvas.Cr();
    const auto ring = [](cairo_t* c) {
        cellShape(8.0)(c);
        cellShape(16.0)(c);
        cairo_set_fill_rule(c, CAIRO_FILL_RULE_EVEN_ODD);
    };
    Draw::SoftShadow(canvas, ring, grey(1.0, 0.6), 6.0);
    cairo_set_line_width(cr, 4.0);
    cellShape(11.0)(cr);
    Draw::SetColor(cr, grey(1.0, 0.95));
    cairo_stroke(cr);
    return canvas;
}

// A whole row's highlight band; rotate it for a column.
Canvas lineHighlight() {
    constexpr int width = 1024;
    constexpr int height = 128;
    Canvas canvas(width, height);
    cairo_t* cr = canvas.Cr();
    const auto band = [](cairo_t* c) { Draw::RoundedRect(c, 14, 14, width - 28, height - 28, 36); };
    Draw::SoftShadow(canvas, band, grey(1.0, 0.5), 12.0);
    band(cr);
    Draw::FillLinear(cr, 0, 0, width, 0,
                     {{0.0, grey(1.0, 0.15)}, {0.5, grey(1.0, 0.45)}, {1.0, grey(1.0, 0.15)}});
    return canvas;
}

// A rounded panel in the interface colours with a lit upper rim.
Canvas panel(int width, int height, double radius, const Rgba& top, const Rgba& bottom) {
    Canvas canvas(width, height);
    cairo_t* cr = canvas.Cr();
    const auto shape = [&](double inset) {
        Draw::RoundedRect(cr, inset, inset, width - 2 * inset, height - 2 * inset, radius - inset);
    };
    shape(0.0);
    Draw::FillLinear(cr, 0, 0, 0, height, {{0.0, top.Shade(0.18)}, {1.0, bottom.Shade(-0.25)}});
    shape(5.0);
    Draw::FillLinear(cr, 0, 0, 0, height, {{0.0, top}, {1.0, bottom}});
    cairo_set_line_width(cr, 2.0);
    shape(6.0);
    Draw::SetColor(cr, grey(1.0, 0.07));
    cairo_stroke(cr);
    return canvas;
}

Canvas boardBackground() {
    return panel(1040, 1040, 44, Palette::Indigo.Shade(0.06), Palette::Indigo.Shade(-0.12));
}

Canvas trayBackground() {
    return panel(1040, 320, 44, Palette::Indigo.Shade(0.02), Palette::Indigo.Shade(-0.18));
}

// One tray place: a faint rounded well that the offered block sits in.
Canvas traySlot() {
    constexpr int size = 300;
    Canvas canvas(size, size);
    cairo_t* cr = canvas.Cr();
    Draw::RoundedRect(cr, 6, 6, size - 12, size - 12, 40);
    Draw::FillRadial(cr, size / 2.0, size / 2.0, 0, size * 0.7,
                     {{0.0, Palette::Night.WithAlpha(0.55)}, {1.0, Palette::Night.WithAlpha(0.3)}});
    cairo_set_line_width(cr, 3.0);
    Draw::RoundedRect(cr, 7.5, 7.5, size - 15, size - 15, 38);
    Draw::SetColor(cr, grey(1.0, 0.06));
    cairo_stroke(cr);
    return canvas;
}

// A soft round particle, white so the effect colours it.
Canvas particleDot() {
    constexpr int size = 64;
    Canvas canvas(size, size);
    Draw::Circle(canvas.Cr(), size / 2.0, size / 2.0, size / 2.0);
    Draw::FillRadial(canvas.Cr(), size / 2.0, size / 2.0, 0, size / 2.0,
                     {{0.0, grey(1.0, 1.0)}, {0.35, grey(1.0, 0.8)}, {1.0, grey(1.0, 0.0)}});
    return canvas;
}

// A four-pointed sparkle for celebrations, white for tinting.
Canvas particleSparkle() {
    constexpr int size = 96;
    Canvas canvas(size, size);
    cairo_t* cr = canvas.Cr();
    const double c = size / 2.0;
    Draw::Circle(cr, c, c, c);
    Draw::FillRadial(cr, c, c, 0, c,
                     {{0.0, grey(1.0, 0.7)}, {0.4, grey(1.0, 0.12)}, {1.0, grey(1.0, 0.0)}});
    Draw::Star(cr, c, c, c - 2, 7, 4);
    Draw::FillColor(cr, grey(1.0, 0.95));
    return canvas;
}

// A small rounded shard for cell bursts, lit from the top so it tumbles visibly once tinted.
Canvas particleShard() {
    constexpr int size = 48;
    Canvas canvas(size, size);
    cairo_t* cr = canvas.Cr();
    Draw::RoundedRect(cr, 4, 4, size - 8, size - 8, 9);
    Draw::FillLinear(cr, 0, 4, 0, size - 4, {{0.0, grey(1.0)}, {1.0, grey(0.72)}});
    Draw::RoundedRect(cr, 10, 9, size - 20, 10, 5);
    Draw::FillColor(cr, grey(1.0, 0.8));
    return canvas;
}

// An expanding shock ring for clears, white for tinting.
Canvas particleRing() {
    constexpr int size = 256;
    constexpr double c = size / 2.0;
    Canvas canvas(size, size);
    cairo_t* cr = canvas.Cr();
    Draw::SoftShadow(
        canvas,
        [](cairo_t* s) {
            Draw::Circle(s, c, c, 104);
            Draw::Circle(s, c, c, 88);
            cairo_set_fill_rule(s, CAIRO_FILL_RULE_EVEN_ODD);
        },
        grey(1.0, 0.7), 10.0);
    cairo_set_line_width(cr, 6.0);
    Draw::Circle(cr, c, c, 96);
    Draw::SetColor(cr, grey(1.0, 0.95));
    cairo_stroke(cr);
    return canvas;
}

// A plain white square for solid fills (shields, fades, bars) that the engine tints.
Canvas whiteSquare() {
    Canvas canvas(8, 8);
    cairo_set_source_rgb(canvas.Cr(), 1, 1, 1);
    cairo_paint(canvas.Cr());
    return canvas;
}

}  // namespace

Canvas BlockCellPicture() {
    return blockCell();
}

std::vector<PictureRecipe> BoardPictures() {
    const auto plain = [](Canvas (*draw)()) { return [draw](const Fonts&) { return draw(); }; };
    return {
        {"Board/cell", false, plain(blockCell)},
        {"Board/cell_slot", false, plain(cellSlot)},
        {"Board/cell_shadow", false, plain(shadowCell)},
        {"Board/cell_hint", false, plain(hintCell)},
        {"Board/cell_highlight", false, plain(highlightCell)},
        {"Board/line_highlight", false, plain(lineHighlight)},
        {"Board/board_bg", false, plain(boardBackground)},
        {"Board/tray_bg", false, plain(trayBackground)},
        {"Board/tray_slot", false, plain(traySlot)},
        {"Effects/particle_dot", false, plain(particleDot)},
        {"Effects/particle_sparkle", false, plain(particleSparkle)},
        {"Effects/particle_shard", false, plain(particleShard)},
        {"Effects/ring", false, plain(particleRing)},
        {"UI/white", true, plain(whiteSquare)},
    };
}

}  // namespace Assetgen
