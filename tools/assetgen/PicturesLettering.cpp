// Lettered pictures: the compliment words, the floating bonus scores, the banners and the title.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "Catalog.h"
#include "Draw.h"
#include "Palette.h"

namespace Assetgen {
namespace {

using Draw::Stop;

// How one word is lettered: a vertical gradient face, a dark outline, a coloured glow.
struct LetterStyle {
    double Size = 150.0;
    Rgba FaceTop;
    Rgba FaceBottom;
    Rgba Outline;
    Rgba Glow;
    // Goes to both the width measurement and the path drawing in letter, so the picture always
    // fits the spacing used.
    double Tracking = 4.0;
    double Slant = -0.12;  // a little forward lean reads livelier
    int Sparkles = 0;      // twinkles around the word, for the bigger compliments
};

// Margin on all four sides of the lettering. It has to hold the glow: at size 150 the glow stroke
// alone reaches 150 * 0.11 * 2.6 / 2 = 21.45 px past the glyph edge, before any blur.
constexpr double padding = 60.0;

// Four-pointed twinkles at the word's corners, inside the picture's margin.
void sparkle(Canvas& canvas, const LetterStyle& style) {
    struct Spot {
        double X, Y, Scale;  // X and Y as fractions of the picture
    };
    constexpr Spot spots[] = {{0.06, 0.22, 1.0}, {0.95, 0.78, 0.8}, {0.9, 0.14, 0.6}};
    cairo_t* cr = canvas.Cr();
    // The cap at 3 matches the length of spots, so a larger Sparkles value can't read past the
    // array. Spots are used in order: a count of 1 draws just the upper left one.
    for (int i = 0; i < std::min(style.Sparkles, 3); ++i) {
        const Spot& spot = spots[i];
        const double x = canvas.Width() * spot.X;
        const double y = canvas.Height() * spot.Y;
        const double r = style.Size * 0.2 * spot.Scale;
        Draw::Circle(cr, x, y, r);
        Draw::FillRadial(
            cr, x, y, 0, r,
            {{0.0, style.Glow.Shade(0.6).WithAlpha(0.8)}, {1.0, style.Glow.WithAlpha(0.0)}});
        Draw::Star(cr, x, y, r, r * 0.16, 4);
        Draw::FillColor(cr, Rgba{1, 1, 1, 0.95});
    }
}

// Sizes the canvas from the measured word, then paints back to front. The same path closure feeds
// every layer, so glow, shadow, outline, face and gloss line up.
Canvas letter(const Fonts& fonts, const std::string& text, const LetterStyle& style) {
    // Measure on a scratch surface to size the picture to the word.
    Canvas scratch(1, 1);
    // The font belongs to the cairo context, so it must be set here before measuring, and path
    // sets it again on each context it draws to.
    Text::Use(scratch.Cr(), fonts.Bold, style.Size);
    const TextBox box = Text::Measure(scratch.Cr(), text);
    const double inkWidth = Text::TrackedWidth(scratch.Cr(), text, style.Tracking);
    // The shear spreads the word sideways by the slant times its full height: a height of 150 at
    // -0.12 needs 18 px more.
    const double slantExtra = std::abs(style.Slant) * (box.Ascent + box.Descent);
    const int width = static_cast<int>(std::ceil(inkWidth + slantExtra + 2 * padding));
    const int height = static_cast<int>(std::ceil(box.Ascent + box.Descent + 2 * padding));
    Canvas canvas(width, height);
    cairo_t* cr = canvas.Cr();
    const double baseline = padding + box.Ascent;
    // Takes the context as a parameter because the shadows and the clip call it with one of their
    // choosing. cairo_restore undoes the shear but keeps the current path, so the letters stay
    // slanted while later strokes use an unsheared pen.
    const auto path = [&](cairo_t* c) {
        cairo_save(c);
        // Shear about the baseline so the word leans without moving off its centre.
        cairo_matrix_t shear;
        // Gives x' = x + Slant * (y - baseline). At -0.12 a point 100 px above the baseline moves
        // 12 px right, and points on the baseline stay put.
        cairo_matrix_init(&shear, 1.0, 0.0, style.Slant, 1.0, -style.Slant * baseline, 0.0);
        cairo_transform(c, &shear);
        Text::Use(c, fonts.Bold, style.Size);
        Text::CenteredPath(c, text, width / 2.0, baseline, style.Tracking);
        cairo_restore(c);
    };
    // Visible outline thickness, 16.5 px at size 150. Strokes are centred on the path, so they use
    // twice this width and the face then covers the inner half.
    const double outline = style.Size * 0.11;
    // Outer glow, then a drop shadow, then the outline and the face on top.
    Draw::SoftShadow(
        canvas,
        [&](cairo_t* c) {
            path(c);
            cairo_set_line_width(c, outline * 2.6);
            cairo_set_line_join(c, CAIRO_LINE_JOIN_ROUND);
            cairo_stroke_preserve(c);
        },
        style.Glow.WithAlpha(0.75), padding * 0.55);
    Draw::SoftShadow(
        canvas,
        [&](cairo_t* c) {
            // Same stroke width as the outline below, so the shadow has the silhouette of the
            // outlined word.
            path(c);
            cairo_set_line_width(c, outline * 2.0);
            cairo_set_line_join(c, CAIRO_LINE_JOIN_ROUND);
            cairo_stroke_preserve(c);
        },
        Palette::Ink.WithAlpha(0.6), 6.0, 0.0, style.Size * 0.06);
    path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, outline * 2.0);
    Draw::SetColor(cr, style.Outline);
    // Preserving the path lets the gradient fill reuse it. Filling after stroking is what hides
    // the inner half of the stroke.
    cairo_stroke_preserve(cr);
    const double top = baseline - box.Ascent;
    const double bottom = baseline + box.Descent;
    // The stops at 0.48 and 0.52 sit close together, so the colour changes almost abruptly at
    // mid-height and looks like a reflection.
    Draw::FillLinear(cr, 0, top, 0, bottom,
                     {{0.0, style.FaceTop.Shade(0.55)},
                      {0.48, style.FaceTop},
                      {0.52, style.FaceBottom},
                      {1.0, style.FaceBottom.Shade(-0.15)}});
    // Thin white inner line along the top for a glossy edge.
    Draw::Clipped(cr, path, [&] {
        // Two copies of the word, one shifted down by outline * 0.45, go into one path. Under the
        // even-odd rule their overlap cancels, leaving slivers along the upper edges inside the
        // letters and along the lower edges outside them, and the clip removes the latter.
        cairo_save(cr);
        cairo_translate(cr, 0, outline * 0.45);
        path(cr);
        cairo_restore(cr);
        path(cr);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        Draw::FillColor(cr, Rgba{1, 1, 1, 0.45});
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    });
    sparkle(canvas, style);
    return canvas;
}

// Sets only the colours. Size, tracking, slant and sparkles keep the LetterStyle defaults unless
// the caller changes them.
LetterStyle wordStyle(const Rgba& top, const Rgba& bottom, const Rgba& glow) {
    LetterStyle style;
    style.FaceTop = top;
    style.FaceBottom = bottom;
    style.Outline = Palette::Ink;
    style.Glow = glow;
    return style;
}

struct Lettering {
    const char* Name;
    const char* Text;
    LetterStyle Style;
};

std::vector<Lettering> letterings() {
    using namespace Palette;
    // Bonus scores warm up from gold to hot pink as more lines clear at once.
    const auto bonus = [](int lines) {
        // Runs from 0 for one line to 1 for six. Three lines give 0.4, with a size of 104 + 18 =
        // 122.
        const double heat = (lines - 1) / 5.0;
        LetterStyle style =
            wordStyle(Rgba::Hex(0xFFE45C).Mix(Rgba::Hex(0xFFB0E8), heat),
                      GoldDeep.Mix(Magenta, heat), Rgba::Hex(0xFFB020).Mix(Magenta, heat));
        style.Size = 104.0 + lines * 6.0;
        style.Tracking = 2.0;
        return style;
    };
    LetterStyle banner = wordStyle(White, Rgba::Hex(0xC9D6FF), Sky);
    banner.Size = 92.0;
    banner.Tracking = 2.0;
    // Upright text also makes slantExtra zero in letter, so no width is added for the lean.
    banner.Slant = 0.0;
    LetterStyle best = wordStyle(Gold, GoldDeep, Rgba::Hex(0xFF9A1F));
    best.Size = 92.0;
    best.Tracking = 2.0;
    best.Slant = 0.0;
    LetterStyle done = wordStyle(Mint, MintDeep, Mint);
    done.Size = 92.0;
    done.Tracking = 2.0;
    done.Slant = 0.0;
    LetterStyle title = wordStyle(Gold, GoldDeep, Rgba::Hex(0xFF9A1F));
    title.Size = 104.0;
    title.Tracking = 3.0;
    LetterStyle caption = wordStyle(White, Rgba::Hex(0xC9D6FF), Violet);
    caption.Size = 64.0;
    caption.Tracking = 1.0;
    caption.Slant = 0.0;
    // The bigger the clear, the more twinkles around its word.
    const auto compliment = [](std::uint32_t top, std::uint32_t bottom, const Rgba& glow,
                               int sparkles) {
        LetterStyle style = wordStyle(Rgba::Hex(top), Rgba::Hex(bottom), glow);
        style.Sparkles = sparkles;
        return style;
    };
    // Each row is the recipe name, the text to draw and its style. The bonus argument matches the
    // number in the name, so a seventh score would push heat past 1.
    return {
        {"Texts/great", "Great!", compliment(0x7CFF6B, 0x1FB85A, Mint, 0)},
        {"Texts/cool", "Cool!", compliment(0x7BE7FF, 0x2A86F0, Sky, 0)},
        {"Texts/amazing", "Amazing!", compliment(0xD7A2FF, 0x7B3CF0, Violet, 1)},
        {"Texts/awesome", "Awesome!", compliment(0xFFE07A, 0xFF7A1F, GoldDeep, 1)},
        {"Texts/fantastic", "Fantastic!", compliment(0xFFA3EC, 0xE2319F, Magenta, 2)},
        {"Texts/incredible", "Incredible!", compliment(0xFFF27A, 0xFF4A3D, Coral, 3)},
        {"Bonus/score_1", "+10", bonus(1)},
        {"Bonus/score_2", "+30", bonus(2)},
        {"Bonus/score_3", "+60", bonus(3)},
        {"Bonus/score_4", "+100", bonus(4)},
        {"Bonus/score_5", "+200", bonus(5)},
        {"Bonus/score_6", "+300", bonus(6)},
        {"Banners/no_more_moves", "No more moves", banner},
        {"Banners/new_best_score", "New best score!", best},
        {"Banners/tutorial_completed", "Well done!", done},
        {"Tutorial/title", "How to play", title},
        {"Tutorial/caption", "Fill the marked cells", caption},
    };
}

// The title for the loading screen: a little cluster of tinted cells above the lettered name.
Canvas logo(const Fonts& fonts) {
    LetterStyle style = wordStyle(Palette::White, Rgba::Hex(0xBFD4FF), Palette::Violet);
    style.Size = 176.0;
    style.Tracking = 6.0;
    style.Slant = 0.0;
    const Canvas word = letter(fonts, "Tolvanis", style);
    constexpr double cell = 84.0;
    // Two rows of cells plus 40 px, 208 in all. The word picture is pasted 40 px higher, at 168,
    // so that its empty top margin overlaps the cluster. The height calculation subtracts the same
    // 40, and the three places must change together.
    constexpr double clusterHeight = 2 * cell + 40;
    const int width = word.Width();
    const int height = static_cast<int>(clusterHeight) + word.Height() - 40;
    Canvas canvas(width, height);
    cairo_t* cr = canvas.Cr();
    // Cells in grid units: an L of three and a pair, in four of the block colours.
    struct Placed {
        double Col, Row;
        std::size_t Color;
    };
    // Fractional positions make the gaps: column 2.2 leaves 0.2 of a cell after the first shape,
    // and row 0.5 centres the pair between the two rows. Color indexes Palette::BlockColors.
    const Placed cells[] = {{0, 1, 0},     {1, 1, 0},   {1, 0, 0},   {2.2, 0.5, 2},
                            {3.2, 0.5, 3}, {4.4, 0, 4}, {4.4, 1, 4}, {5.4, 1, 5}};
    // The rightmost cell starts at column 5.4 and is one cell wide, hence 6.4. Update this when
    // the layout changes, or the cluster will sit off centre.
    const double clusterWidth = 6.4 * cell;
    const double left = (width - clusterWidth) / 2.0;
    Canvas base = BlockCellPicture();
    // All cells cast their shadow in one pass before any is painted, so no shadow darkens a
    // neighbouring cell. Each shape is inset 6 px per side and moved 10 px down from its cell.
    Draw::SoftShadow(
        canvas,
        [&](cairo_t* c) {
            for (const Placed& p : cells) {
                Draw::RoundedRect(c, left + p.Col * cell + 6, 26 + p.Row * cell + 10, cell - 12,
                                  cell - 12, 20);
            }
        },
        Palette::Ink.WithAlpha(0.6), 10.0);
    for (const Placed& p : cells) {
        // Tints a fresh copy for every cell, so base keeps its original colours for the next one.
        Canvas tinted(base.Width(), base.Height());
        cairo_set_source_surface(tinted.Cr(), base.Surface(), 0, 0);
        cairo_paint(tinted.Cr());
        Draw::Tint(tinted.Surface(), Palette::BlockColors[p.Color].Value);
        cairo_save(cr);
        // Translating before scaling keeps the offset in canvas pixels. The scale then fits the
        // block picture to 84 px, whatever its own size.
        cairo_translate(cr, left + p.Col * cell, 20 + p.Row * cell);
        cairo_scale(cr, cell / base.Width(), cell / base.Height());
        cairo_set_source_surface(cr, tinted.Surface(), 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
    }
    cairo_set_source_surface(cr, word.Surface(), 0, clusterHeight - 40);
    cairo_paint(cr);
    return canvas;
}

}  // namespace

std::vector<PictureRecipe> LetteringPictures() {
    std::vector<PictureRecipe> pictures;
    for (const Lettering& item : letterings()) {
        // Captures item by value because the recipe runs later, when the vector returned by
        // letterings() is gone. Name and Text point to string literals, so the copied pointers
        // stay valid.
        pictures.push_back({item.Name, false, [item](const Fonts& fonts) {
                                return letter(fonts, item.Text, item.Style);
                            }});
    }
    pictures.push_back({"Loading/logo", false, logo});
    return pictures;
}

}  // namespace Assetgen
