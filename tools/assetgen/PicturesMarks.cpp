// The shape marks on block cells, one per colour index, so that colour is never a cell's only
// cue: a dark shape with a light rim, which reads on every block colour of every palette.

#include <cmath>

#include "Catalog.h"
#include "Draw.h"
#include "Palette.h"
#include "support/core/BlockPalettes.h"

namespace Assetgen {
namespace {

// The shapes in markPath are fractions of this size and scale with it; the rim width in
// markPicture is a fixed 3 px and does not.
constexpr int markSize = 64;

void markPath(cairo_t* cr, Palettes::Mark mark) {
    const double c = markSize / 2.0, r = markSize * 0.36;
    switch (mark) {
        case Palettes::Mark::Circle:
            Draw::Circle(cr, c, c, r);
            break;
        case Palettes::Mark::Triangle:
            cairo_move_to(cr, c, c - r);
            cairo_line_to(cr, c + r * 0.95, c + r * 0.7);
            cairo_line_to(cr, c - r * 0.95, c + r * 0.7);
            cairo_close_path(cr);
            break;
        case Palettes::Mark::Square:
            Draw::RoundedRect(cr, c - r * 0.8, c - r * 0.8, r * 1.6, r * 1.6, r * 0.2);
            break;
        case Palettes::Mark::Diamond:
            cairo_move_to(cr, c, c - r);
            cairo_line_to(cr, c + r, c);
            cairo_line_to(cr, c, c + r);
            cairo_line_to(cr, c - r, c);
            cairo_close_path(cr);
            break;
        case Palettes::Mark::Plus: {
            // One outline, so the rim does not cross the middle.
            const double w = r * 0.36;
            const double points[][2] = {{-w, -r}, {w, -r}, {w, -w}, {r, -w}, {r, w},   {w, w},
                                        {w, r},   {-w, r}, {-w, w}, {-r, w}, {-r, -w}, {-w, -w}};
            cairo_move_to(cr, c + points[0][0], c + points[0][1]);
            // The first pass repeats the starting corner, a zero-length step that leaves the
            // outline unchanged.
            for (const auto& p : points)
                cairo_line_to(cr, c + p[0], c + p[1]);
            cairo_close_path(cr);
            break;
        }
        case Palettes::Mark::Star:
            Draw::Star(cr, c, c, r * 1.1, r * 0.48, 5);
            break;
    }
}

Canvas markPicture(Palettes::Mark mark) {
    Canvas canvas(markSize, markSize);
    cairo_t* cr = canvas.Cr();
    markPath(cr, mark);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    Draw::SetColor(cr, Palette::Ink.WithAlpha(0.55));
    // Keeps the path for the rim; a plain cairo_fill would clear it and leave the stroke below
    // nothing to draw.
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 3.0);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    Draw::SetColor(cr, Palette::White.WithAlpha(0.7));
    cairo_stroke(cr);
    return canvas;
}

}  // namespace

std::vector<PictureRecipe> MarkPictures() {
    std::vector<PictureRecipe> recipes;
    for (size_t i = 0; i < Palettes::Marks.size(); ++i) {
        const Palettes::Mark mark = Palettes::Marks[i];
        // The number is the position in Palettes::Marks, so reordering that array changes which
        // shape each file holds.
        recipes.push_back({"Marks/mark_" + std::to_string(i), false,
                           [mark](const Fonts&) { return markPicture(mark); }});
    }
    return recipes;
}

}  // namespace Assetgen
