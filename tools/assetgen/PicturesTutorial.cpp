// The tutorial's pictures: the marks on the target cells, the skip button and the edge of the
// shade that dims the score bar while the tutorial runs. Its lettering (title, caption) lives with
// the other lettered pictures.

#include "Catalog.h"
#include "Draw.h"
#include "Palette.h"

namespace Assetgen {
namespace {

// A target cell: a glowing gold frame with a faint fill, a little larger than a cell so the glow
// spills over the slot's edge and reads on both empty and filled neighbours.
Canvas targetMark() {
    constexpr int size = 156;
    constexpr double inset = 20.0;
    Canvas canvas(size, size);
    cairo_t* cr = canvas.Cr();
    const auto frame = [](cairo_t* c) { Draw::Squircle(c, inset, inset, size - 2 * inset, 24.0); };
    Draw::SoftShadow(canvas, frame, Palette::Gold.WithAlpha(0.85), 8.0, 0, 0, 8.0);
    frame(cr);
    Draw::FillRadial(cr, size / 2.0, size / 2.0, 0, size * 0.6,
                     {{0.0, Palette::White.WithAlpha(0.08)}, {1.0, Palette::Gold.WithAlpha(0.32)}});
    cairo_set_line_width(cr, 7.0);
    frame(cr);
    Draw::SetColor(cr, Rgba::Hex(0xFFF3C4));
    cairo_stroke(cr);
    return canvas;
}

// A dark pill with "SKIP" and a double chevron: quieter than the game's candy buttons, because
// skipping is not what the screen invites.
Canvas skipButton(const Fonts& fonts) {
    constexpr int width = 290;
    constexpr int height = 140;
    constexpr double margin = 18.0;  // room for the soft shadow to fade out
    constexpr double faceHeight = 96.0;
    constexpr double faceTop = margin;
    constexpr double middle = faceTop + faceHeight / 2;
    Canvas canvas(width, height);
    cairo_t* cr = canvas.Cr();
    const auto pill = [&](cairo_t* c, double y) {
        Draw::RoundedRect(c, margin, y, width - 2 * margin, faceHeight, faceHeight / 2);
    };
    Draw::SoftShadow(
        canvas, [&](cairo_t* c) { pill(c, faceTop + 6); }, Palette::Ink.WithAlpha(0.5), 4.0);
    pill(cr, faceTop + 6);
    Draw::FillColor(cr, Palette::Ink.WithAlpha(0.9));
    pill(cr, faceTop);
    Draw::FillLinear(cr, 0, faceTop, 0, faceTop + faceHeight,
                     {{0.0, Palette::Slate.Shade(0.15)}, {1.0, Palette::Indigo.Shade(-0.1)}});
    cairo_set_line_width(cr, 3.0);
    pill(cr, faceTop + 1.5);
    Draw::SetColor(cr, Palette::White.WithAlpha(0.25));
    cairo_stroke(cr);
    Text::Use(cr, fonts.Bold, 48);
    Text::CenteredPath(cr, "SKIP", width / 2.0 - 22, middle + 17, 3.0);
    Draw::FillColor(cr, Palette::White);
    cairo_set_line_width(cr, 8.0);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    for (double x : {204.0, 224.0}) {
        cairo_move_to(cr, x, middle - 15);
        cairo_line_to(cr, x + 13, middle);
        cairo_line_to(cr, x, middle + 15);
    }
    Draw::SetColor(cr, Palette::Gold);
    cairo_stroke(cr);
    return canvas;
}

// The lower edge of the shade over the score bar: from the shade's depth down to nothing, just
// above the board. The shade itself is a plain translucent fill in the same ink, which costs far
// less to draw than a stretched picture; this edge is stretched across the screen with its side
// margins placed outside it, and its thin top margin overlaps the fill.
Canvas shadeEdge() {
    constexpr int width = 128;
    constexpr int height = 124;
    constexpr double side = 20.0, top = 4.0;
    Canvas canvas(width, height);
    cairo_t* cr = canvas.Cr();
    cairo_rectangle(cr, side, top, width - 2 * side, height - top - side);
    Draw::FillLinear(cr, 0, top, 0, height - side,
                     {{0.0, Palette::Ink.WithAlpha(0.9)},
                      {0.4, Palette::Ink.WithAlpha(0.6)},
                      {1.0, Palette::Ink.WithAlpha(0.0)}});
    return canvas;
}

}  // namespace

std::vector<PictureRecipe> TutorialPictures() {
    return {
        {"Board/tutorial_target", false, [](const Fonts&) { return targetMark(); }},
        {"UI/btn_skip", false, skipButton},
        {"Tutorial/shade_edge", false, [](const Fonts&) { return shadeEdge(); }},
    };
}

}  // namespace Assetgen
