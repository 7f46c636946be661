// Interface pictures: round icon buttons, wide buttons, stars, the tutorial hand, the popup
// panel and ribbon, and small icons.

#include <cmath>
#include <numbers>

#include "Catalog.h"
#include "Draw.h"
#include "Palette.h"

namespace Assetgen {
namespace {

using Draw::Stop;
using std::numbers::pi;

// Icon glyphs, drawn as white shapes into a 100 x 100 box centred on the origin.
namespace Glyph {

// Sets the pen and draws nothing. The settings stay on the context until changed or restored, so a
// glyph calls this before its strokes. No glyph sets a colour: the caller chooses it, which lets
// roundButton() draw the same glyph once as a shadow and once in white.
void roundStroke(cairo_t* cr, double width) {
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
}

// The bars mirror each other about x = 0, from 8 to 26 on either side.
void pause(cairo_t* cr) {
    Draw::RoundedRect(cr, -26, -32, 18, 64, 7);
    Draw::RoundedRect(cr, 8, -32, 18, 64, 7);
    cairo_fill(cr);
}

// Stroking the outline with a round 12 pixel pen and then filling it rounds the corners and makes
// the triangle 6 larger all round. The stroke has to preserve the path for the fill.
void play(cairo_t* cr) {
    cairo_move_to(cr, -18, -30);
    cairo_line_to(cr, 30, 0);
    cairo_line_to(cr, -18, 30);
    cairo_close_path(cr);
    roundStroke(cr, 12);
    cairo_stroke_preserve(cr);
    cairo_fill(cr);
}

void replay(cairo_t* cr) {
    // A clockwise circular arrow: the arc leaves a gap at the top and the head at its end
    // points across the gap.
    constexpr double radius = 27.0;
    // Angles grow clockwise because y points down. The arc runs from about -50 to 238 degrees, 288
    // in all, and the remaining 72 degrees lie around the top.
    constexpr double begin = -pi * 0.28;
    constexpr double end = pi * 1.32;
    roundStroke(cr, 13);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 3, radius, begin, end);
    cairo_stroke(cr);
    cairo_save(cr);
    // Moves the origin to the arc's end, at about (-14.5, -19.8).
    cairo_translate(cr, radius * std::cos(end), 3 + radius * std::sin(end));
    // A quarter turn beyond the end angle is the direction of travel there, so local +x now points
    // onwards along the circle. The head's tip lies 17 ahead, and its base 6 behind overlaps the
    // end of the arc.
    cairo_rotate(cr, end + pi / 2);
    cairo_move_to(cr, 17, 0);
    cairo_line_to(cr, -6, -15);
    cairo_line_to(cr, -6, 15);
    cairo_close_path(cr);
    roundStroke(cr, 6);
    cairo_stroke_preserve(cr);
    cairo_fill(cr);
    cairo_restore(cr);
}

// Both bars go into one stroke, so where they cross is painted once, which matters when the colour
// is translucent, as in the shadow pass.
void close(cairo_t* cr) {
    roundStroke(cr, 15);
    cairo_move_to(cr, -22, -22);
    cairo_line_to(cr, 22, 22);
    cairo_move_to(cr, 22, -22);
    cairo_line_to(cr, -22, 22);
    cairo_stroke(cr);
}

// The part shared by soundOn() and soundOff(). It keeps to the left, up to x = -2 plus half the
// pen, which leaves the right side for the waves or the cross.
void speaker(cairo_t* cr) {
    cairo_move_to(cr, -34, -11);
    cairo_line_to(cr, -20, -11);
    cairo_line_to(cr, -2, -28);
    cairo_line_to(cr, -2, 28);
    cairo_line_to(cr, -20, 11);
    cairo_line_to(cr, -34, 11);
    cairo_close_path(cr);
    roundStroke(cr, 6);
    cairo_stroke_preserve(cr);
    cairo_fill(cr);
}

// speaker() ends with a fill, which clears the path, so the first arc starts afresh. Stroking
// after each arc prevents a line from joining the two. Both are quarter circles centred on the
// speaker's wide edge.
void soundOn(cairo_t* cr) {
    speaker(cr);
    roundStroke(cr, 8);
    cairo_arc(cr, -2, 0, 16, -pi / 4, pi / 4);
    cairo_stroke(cr);
    cairo_arc(cr, -2, 0, 30, -pi / 4, pi / 4);
    cairo_stroke(cr);
}

// Sits between x = 12 and 36, to the right of the speaker.
void muteCross(cairo_t* cr) {
    roundStroke(cr, 8);
    cairo_move_to(cr, 12, -13);
    cairo_line_to(cr, 36, 13);
    cairo_move_to(cr, 36, -13);
    cairo_line_to(cr, 12, 13);
    cairo_stroke(cr);
}

void soundOff(cairo_t* cr) {
    speaker(cr);
    muteCross(cr);
}

void note(cairo_t* cr) {
    // Two beamed eighth notes.
    cairo_save(cr);
    // The scale turns the circle into an ellipse 25 wide and 20 high. A path keeps its shape after
    // cairo_restore, so both heads can be filled together below.
    cairo_translate(cr, -16, 22);
    cairo_scale(cr, 1.25, 1.0);
    Draw::Circle(cr, 0, 0, 10);
    cairo_restore(cr);
    cairo_save(cr);
    cairo_translate(cr, 22, 14);
    cairo_scale(cr, 1.25, 1.0);
    Draw::Circle(cr, 0, 0, 10);
    cairo_restore(cr);
    cairo_fill(cr);
    // The stems run down to the centre height of their heads, 22 and 14, and overlap the heads'
    // right sides so that no gap shows.
    cairo_rectangle(cr, -9, -26, 7, 48);
    cairo_rectangle(cr, 29, -34, 7, 48);
    cairo_fill(cr);
    // The beam rises by 8 from left to right, like the tops of the stems, and is 14 thick.
    cairo_move_to(cr, -9, -26);
    cairo_line_to(cr, 36, -34);
    cairo_line_to(cr, 36, -20);
    cairo_line_to(cr, -9, -12);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void slash(cairo_t* cr) {
    roundStroke(cr, 9);
    cairo_move_to(cr, -34, -34);
    cairo_line_to(cr, 34, 34);
    cairo_stroke(cr);
}

void musicOff(cairo_t* cr) {
    note(cr);
    // A gap around the slash keeps it legible over the note.
    cairo_save(cr);
    // Erases a band 21 wide down to transparency; the 9 wide slash drawn afterwards leaves a gap
    // of 6 on either side. This needs a layer that holds just the glyph, which roundButton()
    // provides. Drawn straight onto the button, it would cut through the face as well.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    roundStroke(cr, 21);
    cairo_move_to(cr, -34, -34);
    cairo_line_to(cr, 34, 34);
    cairo_stroke(cr);
    cairo_restore(cr);
    slash(cr);
}

void musicOn(cairo_t* cr) {
    note(cr);
}

// The three bars share a baseline at y = 32, and the star stands clear above the middle one.
void leaderboard(cairo_t* cr) {
    Draw::RoundedRect(cr, -36, -2, 22, 34, 4);
    Draw::RoundedRect(cr, -11, -24, 22, 56, 4);
    Draw::RoundedRect(cr, 14, 8, 22, 24, 4);
    cairo_fill(cr);
    Draw::Star(cr, 0, -38, 9, 4);
    cairo_fill(cr);
}

// The lids are mirrored curves. Control points at 30 pull them to 22.5 from the centre line, three
// quarters of the way. The outline's stroke clears the path before the pupil is filled.
void eye(cairo_t* cr) {
    cairo_move_to(cr, -38, 0);
    cairo_curve_to(cr, -20, -30, 20, -30, 38, 0);
    cairo_curve_to(cr, 20, 30, -20, 30, -38, 0);
    cairo_close_path(cr);
    roundStroke(cr, 8);
    cairo_stroke(cr);
    Draw::Circle(cr, 0, 0, 12);
    cairo_fill(cr);
}

// The notch in the lower edge is the door. It is 14 wide in the path, and the 5 pixel outline
// narrows it to 9.
void home(cairo_t* cr) {
    cairo_move_to(cr, 0, -34);
    cairo_line_to(cr, 34, -2);
    cairo_line_to(cr, 24, -2);
    cairo_line_to(cr, 24, 30);
    cairo_line_to(cr, 7, 30);
    cairo_line_to(cr, 7, 10);
    cairo_line_to(cr, -7, 10);
    cairo_line_to(cr, -7, 30);
    cairo_line_to(cr, -24, 30);
    cairo_line_to(cr, -24, -2);
    cairo_line_to(cr, -34, -2);
    cairo_close_path(cr);
    roundStroke(cr, 5);
    cairo_stroke_preserve(cr);
    cairo_fill(cr);
}

}  // namespace Glyph

// A round candy button: a deep base that gives it thickness, a glossy face and a white glyph.
Canvas roundButton(const Rgba& face, const Rgba& deep, void (*glyph)(cairo_t*)) {
    // The layers build up from the back: shadow, base, face, gloss, rim, glyph shadow, glyph. The
    // face spans y = 10 to 158 and the base ends at 167, so the taller canvas leaves room below
    // for the soft shadow.
    constexpr int width = 176;
    constexpr int height = 184;
    constexpr double cx = width / 2.0;
    constexpr double cy = 84.0;
    constexpr double radius = 74.0;
    constexpr double depth = 9.0;
    Canvas canvas(width, height);
    cairo_t* cr = canvas.Cr();
    Draw::SoftShadow(
        canvas, [&](cairo_t* c) { Draw::Circle(c, cx, cy + depth + 4, radius); },
        Palette::Ink.WithAlpha(0.45), 8.0);
    // The same circle as the face, 9 lower, so a crescent of it stays visible as the button's
    // thickness.
    Draw::Circle(cr, cx, cy + depth, radius);
    Draw::FillColor(cr, deep);
    Draw::Circle(cr, cx, cy, radius);
    Draw::FillLinear(cr, 0, cy - radius, 0, cy + radius,
                     {{0.0, face.Shade(0.25)}, {0.55, face}, {1.0, face.Shade(-0.12)}});
    // Gloss on the upper half.
    cairo_save(cr);
    // Builds a flattened ellipse from about y = 24 to 82. The transform is undone before the fill,
    // so the gradient below is given in plain canvas coordinates while the path keeps its squashed
    // shape.
    cairo_translate(cr, cx, cy - radius * 0.42);
    cairo_scale(cr, 1.0, 0.55);
    Draw::Circle(cr, 0, 0, radius * 0.72);
    cairo_restore(cr);
    Draw::FillLinear(cr, 0, cy - radius * 0.85, 0, cy,
                     {{0.0, Palette::White.WithAlpha(0.45)}, {1.0, Palette::White.WithAlpha(0.0)}});
    cairo_set_line_width(cr, 3.0);
    // Half of the 3 pixel line is taken off the radius, so its outer edge meets the face's edge
    // exactly.
    Draw::Circle(cr, cx, cy, radius - 1.5);
    Draw::SetColor(cr, face.Shade(0.35).WithAlpha(0.6));
    cairo_stroke(cr);
    // Glyph with a soft darker shadow beneath it.
    const auto drawGlyph = [&](cairo_t* c, double dy) {
        // The caller sets the colour on the context first, and the glyph draws with it. Saving and
        // restoring keeps the glyph's pen settings and the move to the button's centre from
        // leaking out.
        cairo_save(c);
        cairo_translate(c, cx, cy + dy);
        cairo_scale(c, 0.95, 0.95);
        glyph(c);
        cairo_restore(c);
    };
    // The shadow has its own canvas because the blur works on a whole surface and must not soften
    // the button beneath.
    Canvas glyphShadow(width, height);
    Draw::SetColor(glyphShadow.Cr(), deep.Shade(-0.3).WithAlpha(0.55));
    drawGlyph(glyphShadow.Cr(), 4.0);
    Draw::Blur(glyphShadow.Surface(), 4.0);
    cairo_set_source_surface(cr, glyphShadow.Surface(), 0, 0);
    cairo_paint(cr);
    // The glyph also gets its own layer, since musicOff() erases part of what it has drawn.
    // Painting the finished layer lets the button's face show through that gap.
    Canvas glyphLayer(width, height);
    Draw::SetColor(glyphLayer.Cr(), Palette::White);
    drawGlyph(glyphLayer.Cr(), 0.0);
    cairo_set_source_surface(cr, glyphLayer.Surface(), 0, 0);
    cairo_paint(cr);
    return canvas;
}

// A wide pill button for labelled actions; the game writes the label over it.
Canvas wideButton(const Rgba& face, const Rgba& deep) {
    // The face covers y = 4 to 132, the base ends at 142 and the shadow shape at 146, which leaves
    // 10 pixels for its soft edge.
    constexpr int width = 440;
    constexpr int height = 156;
    constexpr double depth = 10.0;
    constexpr double faceHeight = 128.0;
    Canvas canvas(width, height);
    cairo_t* cr = canvas.Cr();
    // The corner radius is half the height, so the ends are full half circles. The face, base and
    // shadow share this outline and differ in y alone.
    const auto pill = [&](cairo_t* c, double y) {
        Draw::RoundedRect(c, 8, y, width - 16, faceHeight, faceHeight / 2);
    };
    Draw::SoftShadow(
        canvas, [&](cairo_t* c) { pill(c, 4 + depth + 4); }, Palette::Ink.WithAlpha(0.4), 7.0);
    pill(cr, 4 + depth);
    Draw::FillColor(cr, deep);
    pill(cr, 4);
    Draw::FillLinear(cr, 0, 4, 0, 4 + faceHeight,
                     {{0.0, face.Shade(0.25)}, {0.55, face}, {1.0, face.Shade(-0.1)}});
    // The gloss is a smaller pill, about 54 high with half of that as its radius, and fades out
    // before the face's middle.
    Draw::RoundedRect(cr, 30, 12, width - 60, faceHeight * 0.42, faceHeight * 0.21);
    Draw::FillLinear(cr, 0, 12, 0, 12 + faceHeight * 0.42,
                     {{0.0, Palette::White.WithAlpha(0.4)}, {1.0, Palette::White.WithAlpha(0.0)}});
    return canvas;
}

// Both rating stars use this size and the outline below, so one can replace the other without a
// shift.
constexpr int starSize = 176;
constexpr double starCentre = starSize / 2.0;

// A five-pointed star sitting a little below the picture's centre, lowered by dy.
void starPath(cairo_t* cr, double outer, double dy = 0.0) {
    // A star with one tip up reaches its full radius above its centre but about 0.81 of it below.
    // With a radius of 72 and the shift of 6, that is 66 above the picture's centre and about 64
    // below.
    Draw::Star(cr, starCentre, starCentre + 6 + dy, outer, outer * 0.5);
}

// Fills and strokes a star path with rounded tips in one colour.
void roundedStar(cairo_t* cr, double outer, double dy, const Rgba& color) {
    // The 14 pixel stroke adds 7 all round, so a radius of 72 comes out as about 79. The round
    // joins stop the tips from growing into long spikes.
    starPath(cr, outer, dy);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, 14.0);
    Draw::SetColor(cr, color);
    cairo_stroke_preserve(cr);
    cairo_fill(cr);
}

// A lit rating star: glowing gold with a darker rim below and a brighter upper facet.
Canvas starFull() {
    constexpr double c = starCentre;
    Canvas canvas(starSize, starSize);
    cairo_t* cr = canvas.Cr();
    Draw::SoftShadow(
        canvas, [](cairo_t* s) { starPath(s, 76); }, Palette::Gold.WithAlpha(0.65), 14.0);
    // The dark star lies 5 lower and is drawn first, so it shows as a rim beneath the gold one.
    roundedStar(cr, 72, 5, Palette::GoldDeep.Shade(-0.2));
    starPath(cr, 72);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, 14.0);
    Draw::SetColor(cr, Palette::GoldDeep);
    // Stroked before the fill: the gradient then covers the inner half of the line, and the outer
    // 7 pixels remain as a border.
    cairo_stroke_preserve(cr);
    Draw::FillLinear(cr, 0, c - 70, 0, c + 70,
                     {{0.0, Rgba::Hex(0xFFF0A0)}, {0.5, Palette::Gold}, {1.0, Palette::GoldDeep}});
    Draw::Clipped(
        cr, [](cairo_t* s) { starPath(s, 72); },
        [&] {
            // A triangle from the star's centre to the picture's two upper corners. The clip cuts
            // it to the star, so just the upward-facing part is brightened.
            cairo_move_to(cr, c, c + 6);
            cairo_line_to(cr, 0, 0);
            cairo_line_to(cr, starSize, 0);
            cairo_close_path(cr);
            Draw::FillColor(cr, Palette::White.WithAlpha(0.22));
        });
    Draw::Circle(cr, c - 18, c - 18, 7);
    Draw::FillColor(cr, Palette::White.WithAlpha(0.85));
    return canvas;
}

// An unlit star: a dark recessed socket of the same outline.
Canvas starEmpty() {
    constexpr double c = starCentre;
    Canvas canvas(starSize, starSize);
    cairo_t* cr = canvas.Cr();
    // The outer radius of 72 matches starFull(), so lit and unlit stars have the same outline. The
    // translucent star, 4 lower, shows as a lower edge.
    roundedStar(cr, 72, 4, Palette::Ink.WithAlpha(0.7));
    roundedStar(cr, 72, 0, Palette::Slate.Shade(-0.25));
    // The smaller star leaves a lighter border around the dark socket, and lowering it by 2 makes
    // that border thicker at the top.
    starPath(cr, 62, 2);
    Draw::FillLinear(cr, 0, c - 60, 0, c + 60,
                     {{0.0, Palette::Night.Shade(-0.2)}, {1.0, Palette::Night.Shade(0.1)}});
    return canvas;
}

// A pointing hand (index finger up), a white glove with a dark outline for the tutorial.
Canvas hand() {
    constexpr int width = 220;
    constexpr int height = 290;
    Canvas canvas(width, height);
    cairo_t* cr = canvas.Cr();
    // The hand is a set of overlapping rounded shapes in one path. It relies on the default
    // winding rule to fill them as one; even-odd would leave holes at the overlaps. Stroking this
    // path also draws the edges inside the hand, which the fill further down covers.
    const auto outline = [](cairo_t* c) {
        // Index finger.
        Draw::RoundedRect(c, 62, 14, 42, 140, 21);
        // Folded fingers as three knuckles.
        Draw::RoundedRect(c, 98, 96, 38, 76, 19);
        Draw::RoundedRect(c, 130, 106, 36, 72, 18);
        Draw::RoundedRect(c, 160, 118, 32, 66, 16);
        // Palm.
        Draw::RoundedRect(c, 56, 128, 136, 104, 42);
        // Thumb, resting against the side of the palm.
        cairo_save(c);
        // Turns the thumb about the point (74, 184), near the palm's left side. The restore undoes
        // the turn for later shapes but leaves the thumb in the path.
        cairo_translate(c, 74, 184);
        cairo_rotate(c, -0.8);
        Draw::RoundedRect(c, -60, -23, 76, 46, 23);
        cairo_restore(c);
    };
    const auto cuff = [](cairo_t* c) { Draw::RoundedRect(c, 70, 214, 112, 44, 14); };
    Draw::SoftShadow(
        canvas,
        [&](cairo_t* c) {
            outline(c);
            cuff(c);
        },
        Palette::Ink.WithAlpha(0.45), 10.0, 6, 10);
    // A first outline for the cuff, placed under the hand.
    cuff(cr);
    cairo_set_line_width(cr, 14.0);
    Draw::SetColor(cr, Palette::Ink);
    cairo_stroke(cr);
    // The order matters: stroke the whole outline, then fill it. The fill hides the inner edges
    // and the inner half of the line, leaving 7 pixels of dark border around the hand. The path is
    // built twice because cairo_stroke clears it.
    outline(cr);
    cairo_set_line_width(cr, 14.0);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    Draw::SetColor(cr, Palette::Ink);
    cairo_stroke(cr);
    outline(cr);
    Draw::FillLinear(cr, 0, 10, width, height, {{0.0, Palette::White}, {1.0, Rgba::Hex(0xD8DEF0)}});
    // Creases between the folded fingers and a nail on the index finger.
    cairo_set_line_width(cr, 4.0);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    Draw::SetColor(cr, Palette::Ink.WithAlpha(0.35));
    // The creases sit where neighbouring finger shapes overlap: these shapes meet at x = 130 to
    // 136 and 160 to 166. They stand in for the edges that the fill has just covered.
    for (double x : {132.0, 163.0}) {
        cairo_move_to(cr, x, 128);
        cairo_line_to(cr, x, 150);
    }
    cairo_move_to(cr, 100, 128);
    cairo_line_to(cr, 100, 156);
    cairo_stroke(cr);
    // The nail is 22 wide and centred at x = 83, the middle of the index finger.
    Draw::RoundedRect(cr, 72, 24, 22, 26, 10);
    Draw::FillColor(cr, Rgba::Hex(0xBFC8E6));
    // The sleeve cuff, drawn last so it overlaps the wrist.
    cuff(cr);
    // The cuff's top is at 214 and the palm ends at 232, so it covers the lowest 18 pixels of the
    // palm. Filling after the stroke leaves 4 pixels of this line outside the cuff.
    cairo_set_line_width(cr, 8.0);
    Draw::SetColor(cr, Palette::Ink);
    cairo_stroke_preserve(cr);
    Draw::FillLinear(cr, 0, 214, 0, 258, {{0.0, Palette::Sky.Shade(0.2)}, {1.0, Palette::SkyDeep}});
    return canvas;
}

// The popup's body: a raised rounded panel with a lit rim and a darker inner well.
Canvas popupPanel() {
    constexpr int width = 920;
    constexpr int height = 1100;
    constexpr double radius = 64.0;
    Canvas canvas(width, height);
    cairo_t* cr = canvas.Cr();
    // The top and sides move in by inset, while the bottom edge sits bottomInset above the
    // canvas's lower edge. Adding the same amount to both shrinks the shape evenly. The corner
    // radius shrinks more slowly than the inset: 12 in gives 56.8.
    const auto shape = [&](cairo_t* c, double inset, double bottomInset) {
        Draw::RoundedRect(c, inset, inset, width - 2 * inset, height - inset - bottomInset,
                          radius - inset * 0.6);
    };
    shape(cr, 0, 0);
    Draw::FillColor(cr, Palette::Indigo.Shade(-0.45));
    // The bottom is raised by 14, so a strip of the dark base stays visible there and gives the
    // panel its thickness.
    shape(cr, 0, 14);
    Draw::FillLinear(cr, 0, 0, 0, height,
                     {{0.0, Palette::Sky.Shade(-0.15)}, {1.0, Palette::SkyDeep.Shade(-0.35)}});
    // Both values grow by 12, which leaves a rim of that width on all four sides.
    shape(cr, 12, 26);
    Draw::FillLinear(cr, 0, 0, 0, height,
                     {{0.0, Palette::Indigo.Shade(0.12)}, {1.0, Palette::Indigo.Shade(-0.1)}});
    cairo_set_line_width(cr, 2.0);
    shape(cr, 14, 28);
    Draw::SetColor(cr, Palette::White.WithAlpha(0.10));
    cairo_stroke(cr);
    return canvas;
}

// A title ribbon with folded ends, for popup headings.
Canvas ribbon() {
    constexpr int width = 860;
    constexpr int height = 200;
    Canvas canvas(width, height);
    cairo_t* cr = canvas.Cr();
    const Rgba face = Palette::Coral;
    const Rgba deep = Palette::CoralDeep;
    // Tails behind the band.
    for (int side = 0; side < 2; ++side) {
        cairo_save(cr);
        if (side == 1) {
            cairo_translate(cr, width, 0);
            cairo_scale(cr, -1, 1);
        }
        cairo_move_to(cr, 12, 70);
        cairo_line_to(cr, 150, 70);
        cairo_line_to(cr, 150, 176);
        cairo_line_to(cr, 12, 176);
        // The notch of the swallowtail, halfway between the tail's upper and lower edges.
        cairo_line_to(cr, 52, 123);
        cairo_close_path(cr);
        Draw::FillColor(cr, deep.Shade(-0.15));
        // The fold: a darker triangle where the tail appears to turn behind the band. Its top edge
        // at 150 is hidden by the band, which reaches down to 152.
        cairo_move_to(cr, 110, 150);
        cairo_line_to(cr, 150, 176);
        cairo_line_to(cr, 150, 150);
        cairo_close_path(cr);
        Draw::FillColor(cr, deep.Shade(-0.5));
        cairo_restore(cr);
    }
    // Drawn after the tails so that it covers their inner ends from x = 110 onwards.
    Draw::RoundedRect(cr, 110, 24, width - 220, 128, 18);
    Draw::FillLinear(cr, 0, 24, 0, 152, {{0.0, face.Shade(0.25)}, {0.6, face}, {1.0, deep}});
    Draw::RoundedRect(cr, 124, 32, width - 248, 44, 14);
    Draw::FillLinear(cr, 0, 32, 0, 76,
                     {{0.0, Palette::White.WithAlpha(0.35)}, {1.0, Palette::White.WithAlpha(0.0)}});
    return canvas;
}

// A crown for the best score.
Canvas crown() {
    constexpr int width = 140;
    constexpr int height = 116;
    Canvas canvas(width, height);
    cairo_t* cr = canvas.Cr();
    const auto shape = [](cairo_t* c) {
        cairo_move_to(c, 14, 36);
        cairo_line_to(c, 44, 62);
        cairo_line_to(c, 70, 18);
        cairo_line_to(c, 96, 62);
        cairo_line_to(c, 126, 36);
        cairo_line_to(c, 114, 96);
        cairo_line_to(c, 26, 96);
        cairo_close_path(c);
    };
    // The stroke adds a dark border, and the gradient fill then covers its inner half. Round joins
    // keep the sharp points from turning into spikes.
    shape(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, 10);
    Draw::SetColor(cr, Palette::GoldDeep.Shade(-0.2));
    cairo_stroke_preserve(cr);
    Draw::FillLinear(cr, 0, 18, 0, 96, {{0.0, Rgba::Hex(0xFFF0A0)}, {1.0, Palette::GoldDeep}});
    // A ball for each point of the crown, centred 4 above it. The first pair names its type so
    // that the compiler can deduce the bare braces after it.
    for (const auto& [x, y] : {std::pair{14.0, 32.0}, {70.0, 14.0}, {126.0, 32.0}}) {
        Draw::Circle(cr, x, y, 9);
        Draw::FillColor(cr, Palette::Gold.Shade(0.3));
    }
    // The headband covers the body's lower edge at 96 together with its outline.
    Draw::RoundedRect(cr, 24, 90, 92, 16, 6);
    Draw::FillColor(cr, Palette::GoldDeep.Shade(-0.1));
    return canvas;
}

// A trophy cup for the new-best-score panel.
Canvas trophy() {
    constexpr int width = 160;
    constexpr int height = 170;
    Canvas canvas(width, height);
    cairo_t* cr = canvas.Cr();
    // The bowl, stem and foot overlap slightly. Stroked first and filled afterwards, they join
    // into one shape without lines between them.
    const auto cup = [](cairo_t* c) {
        cairo_move_to(c, 38, 20);
        cairo_line_to(c, 122, 20);
        cairo_curve_to(c, 122, 80, 108, 104, 80, 108);
        cairo_curve_to(c, 52, 104, 38, 80, 38, 20);
        cairo_close_path(c);
        Draw::RoundedRect(c, 70, 100, 20, 30, 4);
        Draw::RoundedRect(c, 46, 126, 68, 26, 8);
    };
    // Handles as rings on both sides.
    cairo_set_line_width(cr, 11);
    // The rings are centred at x = 34 and 126, close to the bowl's upper edge. The cup is drawn
    // over them and hides their inner parts, so what is left reads as handles. The new sub-path
    // keeps a line from joining the two rings.
    for (double side : {-1.0, 1.0}) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, 80 + side * 46, 48, 20, 0, 2 * pi);
    }
    Draw::SetColor(cr, Palette::GoldDeep.Shade(-0.2));
    cairo_stroke(cr);
    cup(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, 9);
    Draw::SetColor(cr, Palette::GoldDeep.Shade(-0.2));
    cairo_stroke_preserve(cr);
    Draw::FillLinear(cr, 0, 20, 0, 150,
                     {{0.0, Rgba::Hex(0xFFF0A0)}, {0.6, Palette::Gold}, {1.0, Palette::GoldDeep}});
    Draw::RoundedRect(cr, 54, 28, 14, 52, 7);
    Draw::FillColor(cr, Palette::White.WithAlpha(0.55));
    Draw::Star(cr, 92, 58, 16, 7);
    Draw::FillColor(cr, Palette::White.WithAlpha(0.85));
    return canvas;
}

// A heart for the thank-you panel of the rating popup.
Canvas heart() {
    constexpr int size = 160;
    Canvas canvas(size, size);
    cairo_t* cr = canvas.Cr();
    // Starts at the lower tip and goes round clockwise; the second pair of curves mirrors the
    // first about x = 80. The same path serves the glow, the outline and the fill.
    const auto shape = [](cairo_t* c) {
        cairo_move_to(c, 80, 138);
        cairo_curve_to(c, 20, 100, 14, 62, 28, 40);
        cairo_curve_to(c, 44, 16, 74, 20, 80, 46);
        cairo_curve_to(c, 86, 20, 116, 16, 132, 40);
        cairo_curve_to(c, 146, 62, 140, 100, 80, 138);
        cairo_close_path(c);
    };
    Draw::SoftShadow(canvas, shape, Palette::Coral.WithAlpha(0.6), 10.0);
    shape(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, 9);
    Draw::SetColor(cr, Palette::CoralDeep.Shade(-0.2));
    cairo_stroke_preserve(cr);
    Draw::FillLinear(cr, 0, 20, 0, 138,
                     {{0.0, Palette::Coral.Shade(0.35)}, {1.0, Palette::CoralDeep}});
    cairo_save(cr);
    cairo_translate(cr, 50, 52);
    // Rotating before scaling flattens the glint along its own tilted axis. In the opposite order
    // the shape would be skewed.
    cairo_rotate(cr, -0.7);
    cairo_scale(cr, 1.0, 0.6);
    Draw::Circle(cr, 0, 0, 14);
    cairo_restore(cr);
    Draw::FillColor(cr, Palette::White.WithAlpha(0.7));
    return canvas;
}

// A dark translucent pill behind score labels.
Canvas scorePanel() {
    constexpr int width = 440;
    constexpr int height = 140;
    Canvas canvas(width, height);
    cairo_t* cr = canvas.Cr();
    Draw::RoundedRect(cr, 4, 4, width - 8, height - 8, (height - 8) / 2.0);
    Draw::FillLinear(cr, 0, 0, 0, height,
                     {{0.0, Palette::Ink.WithAlpha(0.55)}, {1.0, Palette::Ink.WithAlpha(0.4)}});
    cairo_set_line_width(cr, 2.0);
    // Inset by one pixel more than the fill, so the 2 pixel line runs flush with the pill's edge.
    // Both radii are half their shape's height, which keeps the ends round.
    Draw::RoundedRect(cr, 5, 5, width - 10, height - 10, (height - 10) / 2.0);
    Draw::SetColor(cr, Palette::White.WithAlpha(0.1));
    cairo_stroke(cr);
    return canvas;
}

// A leaderboard row: a light rounded plate with a lit upper edge, tinted by the screen (the
// player's own row warm, the others dark).
Canvas listRow() {
    constexpr int width = 860;
    constexpr int height = 80;
    Canvas canvas(width, height);
    cairo_t* cr = canvas.Cr();
    // Drawn in white alone so that a tint sets the colour, while the differences in alpha keep the
    // shading.
    Draw::RoundedRect(cr, 2, 2, width - 4, height - 4, 22);
    Draw::FillLinear(cr, 0, 0, 0, height,
                     {{0.0, Palette::White.WithAlpha(0.95)}, {1.0, Palette::White.WithAlpha(0.8)}});
    Draw::RoundedRect(cr, 10, 6, width - 20, 20, 10);
    Draw::FillLinear(cr, 0, 6, 0, 26,
                     {{0.0, Palette::White.WithAlpha(0.5)}, {1.0, Palette::White.WithAlpha(0.0)}});
    cairo_set_line_width(cr, 2.0);
    // The 2 pixel line at inset 3 covers 2 to 4, so it lines up with the plate's edge; the radius
    // is one less to match.
    Draw::RoundedRect(cr, 3, 3, width - 6, height - 6, 21);
    Draw::SetColor(cr, Palette::White);
    cairo_stroke(cr);
    return canvas;
}

// A loading spinner: a ring of dots fading round the circle, turned by the loading screen.
Canvas spinner() {
    constexpr int size = 160;
    constexpr double c = size / 2.0;
    constexpr int dots = 12;
    Canvas canvas(size, size);
    cairo_t* cr = canvas.Cr();
    for (int i = 0; i < dots; ++i) {
        // Starts at the top and goes clockwise in steps of 30 degrees.
        const double angle = -pi / 2 + 2 * pi * i / dots;
        // Dividing by dots - 1 lets the last dot reach exactly 1. Dots grow from radius 6 and
        // alpha 0.15 to radius 12 and alpha 1. The brightest lies just before the top, next to the
        // faintest, so the fading tail trails behind when the picture turns clockwise. More than
        // one dot is needed, or this divides by zero.
        const double t = static_cast<double>(i) / (dots - 1);
        Draw::Circle(cr, c + 58 * std::cos(angle), c + 58 * std::sin(angle), 6 + 6 * t);
        Draw::FillColor(cr, Palette::White.WithAlpha(0.15 + 0.85 * t));
    }
    return canvas;
}

// Builds the recipe for a round button and draws nothing yet. The lambda copies both colours, so
// it stays valid after the caller's local colours are gone.
PictureRecipe button(const char* name, const Rgba& face, const Rgba& deep,
                     void (*glyph)(cairo_t*)) {
    return {name, false, [=](const Fonts&) { return roundButton(face, deep, glyph); }};
}

// Wraps a drawing function that needs neither colours nor fonts.
PictureRecipe plain(const char* name, Canvas (*draw)()) {
    return {name, false, [draw](const Fonts&) { return draw(); }};
}

}  // namespace

// Lists the recipes for the interface; drawing happens when a recipe's function is called.
std::vector<PictureRecipe> InterfacePictures() {
    using namespace Palette;
    // Greyed colours for the sound and music buttons in their off state, in place of the violet
    // used when they are on.
    const Rgba mutedFace = Rgba::Hex(0x8790B0);
    const Rgba mutedDeep = Rgba::Hex(0x4A5278);
    return {
        button("UI/btn_pause", Sky, SkyDeep, Glyph::pause),
        button("UI/btn_play", Mint, MintDeep, Glyph::play),
        button("UI/btn_replay", Mint, MintDeep, Glyph::replay),
        button("UI/btn_close", Coral, CoralDeep, Glyph::close),
        button("UI/btn_sound_on", Violet, VioletDeep, Glyph::soundOn),
        button("UI/btn_sound_off", mutedFace, mutedDeep, Glyph::soundOff),
        button("UI/btn_music_on", Violet, VioletDeep, Glyph::musicOn),
        button("UI/btn_music_off", mutedFace, mutedDeep, Glyph::musicOff),
        button("UI/btn_leaderboard", Gold, GoldDeep, Glyph::leaderboard),
        button("UI/btn_review", Sky, SkyDeep, Glyph::eye),
        button("UI/btn_home", Sky, SkyDeep, Glyph::home),
        {"UI/button_green", false, [=](const Fonts&) { return wideButton(Mint, MintDeep); }},
        {"UI/button_blue", false, [=](const Fonts&) { return wideButton(Sky, SkyDeep); }},
        {"UI/button_red", false, [=](const Fonts&) { return wideButton(Coral, CoralDeep); }},
        {"UI/button_gold", false, [=](const Fonts&) { return wideButton(Gold, GoldDeep); }},
        plain("UI/star_full", starFull),
        plain("UI/star_empty", starEmpty),
        plain("UI/hand", hand),
        plain("UI/popup_panel", popupPanel),
        plain("UI/ribbon", ribbon),
        plain("UI/icon_crown", crown),
        plain("UI/icon_trophy", trophy),
        plain("UI/icon_heart", heart),
        plain("UI/score_panel", scorePanel),
        plain("UI/list_row", listRow),
        plain("Loading/spinner", spinner),
    };
}

}  // namespace Assetgen
