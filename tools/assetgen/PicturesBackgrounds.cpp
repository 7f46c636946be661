// Full-screen portrait backgrounds (1080 x 1920): the five neon game-over backdrops and the
// calmer play and loading screens.

#include <array>
#include <cmath>
#include <numbers>
#include <random>
#include <string>

#include "Catalog.h"
#include "Draw.h"
#include "Palette.h"

namespace Assetgen {
namespace {

using Draw::Stop;
// The same numbers as FullScreenWidth and FullScreenHeight in Generator.h, repeated here. Fixed
// positions further down, such as the horizon at 1180, are chosen for this size and don't follow a
// change by themselves.
constexpr int width = 1080;
constexpr int height = 1920;
using std::numbers::pi;

// One tube of a neon drawing. neon() calls Path once for each glow layer and once more on the
// picture itself, so Path must add the same outline on each call, to whichever context it is
// handed, and undo its own transforms. It runs after the loop that built it has ended, so loop
// values have to be captured by copy.
struct NeonStroke {
    Draw::Shape Path;
    Rgba Color;
    // Width of the solid tube in screen pixels; the halos and the core are multiples of it. A
    // width of 6 gives halos 42 and 14.4 wide and a core of 2.1.
    double Width = 6.0;
};

// Neon tubes: a wide faint halo, a tighter bright glow and a near-white core, added together
// so that crossings brighten like light does.
void neon(Canvas& canvas, const std::vector<NeonStroke>& strokes) {
    // The glows are soft, so they are drawn and blurred at a fraction of the screen size and
    // scaled up: the same look for a small part of the work.
    struct GlowLayer {
        double Scale;       // of the screen size
        double WidthScale;  // of the tube width
        double Alpha;
        double Blur;  // in screen pixels
    };
    // The scales turn 1080 x 1920 into exactly 270 x 480 and 540 x 960, so the cast to int drops
    // nothing and the enlarged layer covers the whole screen. A scale that leaves a fraction would
    // fall short at the right or bottom edge.
    constexpr GlowLayer layers[] = {{0.25, 7.0, 0.35, 40.0}, {0.5, 2.4, 0.8, 10.0}};
    cairo_t* cr = canvas.Cr();
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
    for (const GlowLayer& layer : layers) {
        Canvas glow(static_cast<int>(width * layer.Scale), static_cast<int>(height * layer.Scale));
        cairo_t* g = glow.Cr();
        // With this scale the paths and line widths below stay in screen coordinates although the
        // canvas is smaller.
        cairo_scale(g, layer.Scale, layer.Scale);
        for (const NeonStroke& stroke : strokes) {
            stroke.Path(g);
            cairo_set_line_width(g, stroke.Width * layer.WidthScale);
            cairo_set_line_cap(g, CAIRO_LINE_CAP_ROUND);
            cairo_set_line_join(g, CAIRO_LINE_JOIN_ROUND);
            Draw::SetColor(g, stroke.Color.WithAlpha(layer.Alpha));
            cairo_stroke(g);
        }
        // The blur acts on the small surface, so its size is converted to layer pixels: 40 * 0.25
        // = 10 and 10 * 0.5 = 5.
        Draw::Blur(glow.Surface(), layer.Blur * layer.Scale);
        cairo_save(cr);
        // Enlarges by 4 or 2. This has to come before the source is set, because cairo fixes a
        // source to the transform in force at that moment.
        cairo_scale(cr, 1.0 / layer.Scale, 1.0 / layer.Scale);
        cairo_set_source_surface(cr, glow.Surface(), 0, 0);
        // The filter belongs to the current source pattern, so it must be set after the surface
        // is.
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
        cairo_paint(cr);
        cairo_restore(cr);
    }
    for (const NeonStroke& stroke : strokes) {
        stroke.Path(cr);
        cairo_set_line_width(cr, stroke.Width);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        Draw::SetColor(cr, stroke.Color.Shade(0.15).WithAlpha(0.9));
        // Keeps the path, so the thinner, paler core can be stroked along the same line.
        cairo_stroke_preserve(cr);
        cairo_set_line_width(cr, stroke.Width * 0.35);
        Draw::SetColor(cr, stroke.Color.Shade(0.65).WithAlpha(0.85));
        cairo_stroke(cr);
    }
    // Ends additive drawing. Callers go on to paint a black vignette, and black added to a colour
    // would not darken it.
    cairo_restore(cr);
}

// The base coat. Each background calls this first, because it fills the whole canvas and would
// cover anything drawn earlier.
void ground(Canvas& canvas, const Rgba& top, const Rgba& bottom) {
    cairo_t* cr = canvas.Cr();
    cairo_rectangle(cr, 0, 0, width, height);
    Draw::FillLinear(cr, 0, 0, 0, height, {{0.0, top}, {1.0, bottom}});
}

// Darkens the edges so the popup in the middle stands out.
void vignette(Canvas& canvas, double strength) {
    // Called last by each background, so that it darkens the finished picture.
    cairo_t* cr = canvas.Cr();
    cairo_save(cr);
    cairo_translate(cr, width / 2.0, height / 2.0);
    // Stretches by 1920 / 1080, about 1.78, so the round gradient becomes an ellipse with the
    // screen's proportions. The square below then reaches 1080 to each side and 1920 up and down
    // from the centre, well past the picture's edges.
    cairo_scale(cr, 1.0, static_cast<double>(height) / width);
    cairo_rectangle(cr, -width, -width, 2.0 * width, 2.0 * width);
    // Darkening starts 324 units from the centre and reaches full strength at 918. The middle of
    // each edge is at 540, about 0.36 of the strength, and a corner at about 764, about 0.74 of
    // it.
    Draw::FillRadial(cr, 0, 0, width * 0.3, width * 0.85,
                     {{0.0, Rgba{0, 0, 0, 0}}, {1.0, Rgba{0, 0, 0, strength}}});
    cairo_restore(cr);
}

// Scattered faint dots of light; the seed keeps each background the same on every build.
void dust(Canvas& canvas, unsigned seed, int count, const Rgba& color, double maxY = height) {
    // All values come from this one sequence, so adding, removing or reordering a draw in the loop
    // moves the dots that follow. The C++ standard fixes the output of the generator but not that
    // of the distributions, so another standard library may scatter them differently.
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> x(0, width);
    std::uniform_real_distribution<double> y(0, maxY);
    std::uniform_real_distribution<double> unit(0, 1);
    cairo_t* cr = canvas.Cr();
    for (int i = 0; i < count; ++i) {
        // Multiplying two random numbers favours small dots: the radius lies between 1 and 3.5 but
        // averages about 1.6.
        const double r = 1.0 + 2.5 * unit(random) * unit(random);
        const double cx = x(random);
        const double cy = y(random);
        // The disc is three times the nominal radius. The bright part falls off within the first
        // 35 percent, which is about r itself, and the rest is a faint halo.
        Draw::Circle(cr, cx, cy, r * 3);
        Draw::FillRadial(cr, cx, cy, 0, r * 3,
                         {{0.0, color.WithAlpha(0.25 + 0.6 * unit(random))},
                          {0.35, color.WithAlpha(0.2)},
                          {1.0, color.WithAlpha(0.0)}});
    }
}

// 00: a sunset over a perspective grid.
Canvas neonHorizon() {
    Canvas canvas(width, height);
    ground(canvas, Rgba::Hex(0x0B0426), Rgba::Hex(0x2A0845));
    cairo_t* cr = canvas.Cr();
    constexpr double horizon = 1180.0;
    // Dot centres stop at y = 1080, above the ground. Drawn before the sun, the dots stay hidden
    // behind its disc except where the stripes let the sky through.
    dust(canvas, 11, 140, Rgba::Hex(0xBFD8FF), horizon - 100);
    // The sun, striped towards its lower edge.
    constexpr double sunY = 930.0;
    constexpr double sunR = 300.0;
    // The glow begins at 240, inside the sun's radius of 300, so no gap shows between the disc and
    // its halo.
    Draw::Circle(cr, width / 2.0, sunY, sunR * 1.9);
    Draw::FillRadial(
        cr, width / 2.0, sunY, sunR * 0.8, sunR * 1.9,
        {{0.0, Palette::Magenta.WithAlpha(0.35)}, {1.0, Palette::Magenta.WithAlpha(0.0)}});
    // The sun, clipped to its disc minus the stripes cut across its lower half.
    cairo_save(cr);
    Draw::Circle(cr, width / 2.0, sunY, sunR);
    cairo_clip(cr);
    cairo_rectangle(cr, 0, 0, width, height);
    for (int i = 0; i < 7; ++i) {
        // Seven stripes start 38 apart and grow from 6 to 24 high. They must not overlap: under
        // the even-odd rule, a place covered by two stripes would count as part of the sun again.
        cairo_rectangle(cr, 0, sunY + 40 + i * 38.0, width, 6 + i * 3.0);
    }
    // The full-screen rectangle counts once and a stripe inside it twice, so even-odd keeps all
    // but the stripes. cairo_clip reads the rule when called and intersects with the earlier clip,
    // which leaves the striped disc. The restore below drops both clips and the rule.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_clip(cr);
    cairo_rectangle(cr, 0, sunY - sunR, width, 2 * sunR);
    Draw::FillLinear(
        cr, 0, sunY - sunR, 0, sunY + sunR,
        {{0.0, Rgba::Hex(0xFFE66B)}, {0.5, Rgba::Hex(0xFF7A59)}, {1.0, Palette::Magenta}});
    cairo_restore(cr);
    // Painted after the sun, whose disc reaches y = 1230, so its lowest 50 pixels sink behind the
    // horizon.
    cairo_rectangle(cr, 0, horizon, width, height - horizon);
    Draw::FillLinear(cr, 0, horizon, 0, height,
                     {{0.0, Rgba::Hex(0x1A0433)}, {1.0, Rgba::Hex(0x0A0218)}});
    std::vector<NeonStroke> strokes;
    strokes.push_back({[](cairo_t* c) {
                           cairo_move_to(c, 0, horizon);
                           cairo_line_to(c, width, horizon);
                       },
                       Palette::Magenta, 7});
    // The lines running into the distance are 34 apart at the horizon and 330 apart at the bottom,
    // so they aim at a common vanishing point about 90 pixels above the horizon. They end 40
    // pixels below the picture, which keeps their round ends out of sight.
    for (int i = -9; i <= 9; ++i) {
        strokes.push_back({[i](cairo_t* c) {
                               cairo_move_to(c, width / 2.0 + i * 34.0, horizon);
                               cairo_line_to(c, width / 2.0 + i * 330.0, height + 40);
                           },
                           Palette::Magenta.Mix(Palette::Violet, 0.4), 4});
    }
    for (int i = 1; i <= 9; ++i) {
        const double t = i / 9.0;
        // Squaring t crowds the lines towards the horizon as perspective does: i = 1 lies at about
        // 1189, i = 5 at about 1408 and i = 9 at 1920. Counting starts at 1 because the horizon
        // has its own stroke.
        const double y = horizon + (height - horizon) * t * t;
        strokes.push_back({[y](cairo_t* c) {
                               cairo_move_to(c, 0, y);
                               cairo_line_to(c, width, y);
                           },
                           Palette::Magenta.Mix(Palette::Violet, 0.4), 3 + 3 * t});
    }
    neon(canvas, strokes);
    vignette(canvas, 0.5);
    return canvas;
}

// 01: concentric rings pulsing out from the upper middle.
Canvas neonRings() {
    Canvas canvas(width, height);
    ground(canvas, Rgba::Hex(0x03142E), Rgba::Hex(0x0A0630));
    dust(canvas, 21, 160, Rgba::Hex(0x9FE8FF));
    std::vector<NeonStroke> strokes;
    constexpr double cx = width / 2.0;
    constexpr double cy = 760.0;
    for (int i = 0; i < 7; ++i) {
        // The gaps between rings widen outwards: the radii start 140, 252, 408 and end at 1472,
        // beyond the screen's edges.
        const double r = 140.0 + i * i * 22.0 + i * 90.0;
        const Rgba color = Palette::Cyan.Mix(Palette::Magenta, i / 6.0);
        // Each ring has a gap, turned a little further each time, so it reads as motion.
        const double start = -pi / 2 + i * 0.7;
        strokes.push_back({[=](cairo_t* c) {
                               // Without a new sub-path, cairo would draw a straight line from any
                               // current point to the start of the arc.
                               cairo_new_sub_path(c);
                               // The arc covers 82 percent of the circle, about 295 degrees, and
                               // each start is about 40 degrees further on.
                               cairo_arc(c, cx, cy, r, start, start + 2 * pi * 0.82);
                           },
                           color, 8 - i * 0.5});
    }
    neon(canvas, strokes);
    vignette(canvas, 0.55);
    return canvas;
}

// 02: block outlines drifting down, in the block colours.
Canvas neonBlocks() {
    Canvas canvas(width, height);
    ground(canvas, Rgba::Hex(0x120628), Rgba::Hex(0x061233));
    dust(canvas, 31, 120, Rgba::Hex(0xFFD0FF));
    // Shapes as cell lists on a small grid.
    const std::vector<std::vector<std::pair<int, int>>> shapes{
        {{0, 0}, {1, 0}, {0, 1}, {1, 1}},         {{0, 0}, {0, 1}, {0, 2}, {1, 2}},
        {{0, 0}, {1, 0}, {2, 0}, {3, 0}},         {{0, 0}, {1, 0}, {2, 0}, {1, 1}},
        {{1, 0}, {0, 1}, {1, 1}, {2, 1}, {1, 2}}, {{0, 0}, {1, 0}, {1, 1}, {2, 1}},
    };
    // X and Y place the corner of grid cell (0, 0), which is also the point the shape turns about.
    // Angle is in radians, clockwise when positive since y points down. Cell is the grid step in
    // pixels, and Shape indexes the list above without a range check.
    struct Placement {
        double X, Y, Angle, Cell;
        int Shape;
    };
    const std::array<Placement, 9> placements{{{90, 120, -0.2, 110, 0},
                                               {720, 40, 0.25, 100, 1},
                                               {330, 560, 0.1, 92, 2},
                                               {820, 700, -0.35, 104, 3},
                                               {40, 900, 0.3, 100, 4},
                                               {600, 1150, -0.15, 116, 5},
                                               {150, 1450, 0.2, 96, 1},
                                               {800, 1560, 0.4, 92, 0},
                                               {360, 1740, -0.3, 100, 3}}};
    std::vector<NeonStroke> strokes;
    for (std::size_t i = 0; i < placements.size(); ++i) {
        const Placement p = placements[i];
        const auto& cells = shapes[static_cast<std::size_t>(p.Shape)];
        // Wraps round, so there may be more placements than block colours.
        const Rgba color = Palette::BlockColors[i % Palette::BlockColors.size()].Value;
        strokes.push_back({[=](cairo_t* c) {
                               cairo_save(c);
                               cairo_translate(c, p.X, p.Y);
                               cairo_rotate(c, p.Angle);
                               for (auto [col, row] : cells) {
                                   // Each outline is inset by 8 on all sides, so a 110 pixel cell
                                   // gives a 94 pixel square, and neighbours are 16 apart.
                                   Draw::RoundedRect(c, col * p.Cell + 8, row * p.Cell + 8,
                                                     p.Cell - 16, p.Cell - 16, 18);
                               }
                               cairo_restore(c);
                           },
                           color, 6});
    }
    neon(canvas, strokes);
    vignette(canvas, 0.5);
    return canvas;
}

// 03: flowing waves with soft bokeh lights.
Canvas neonWaves() {
    Canvas canvas(width, height);
    ground(canvas, Rgba::Hex(0x050B2A), Rgba::Hex(0x1B0636));
    cairo_t* cr = canvas.Cr();
    // The four values of a light are drawn in separate statements, which fixes their order in the
    // sequence; merging them into one call's arguments could change the picture.
    std::mt19937 random(41);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int i = 0; i < 26; ++i) {
        const double x = unit(random) * width;
        const double y = unit(random) * height;
        const double r = 30 + 90 * unit(random);
        const Rgba color = unit(random) < 0.5 ? Palette::Cyan : Palette::Violet;
        Draw::Circle(cr, x, y, r);
        Draw::FillRadial(cr, x, y, r * 0.2, r,
                         {{0.0, color.WithAlpha(0.12)},
                          {0.85, color.WithAlpha(0.08)},
                          {1.0, color.WithAlpha(0.0)}});
    }
    std::vector<NeonStroke> strokes;
    for (int i = 0; i < 6; ++i) {
        const double base = 1040 + i * 70.0;
        const double amplitude = 90 - i * 8.0;
        const double phase = i * 0.6;
        const Rgba color = Palette::Cyan.Mix(Palette::Violet, i / 5.0);
        strokes.push_back({[=](cairo_t* c) {
                               // Starts and ends outside the picture to hide the round ends; the
                               // last point is at 1096. The first cairo_line_to acts as a move
                               // because neon() calls this with an empty path.
                               for (int x = -20; x <= width + 20; x += 12) {
                                   const double y =
                                       base + amplitude * std::sin(x / 210.0 + phase) +
                                       amplitude * 0.4 * std::sin(x / 97.0 + phase * 2);
                                   cairo_line_to(c, x, y);
                               }
                           },
                           color, 6 - i * 0.5});
    }
    neon(canvas, strokes);
    // The highest crest possible is 1040 - 90 * 1.4 = 914, so centres limited to 900 stay above
    // the waves.
    dust(canvas, 43, 90, Rgba::Hex(0xCFF6FF), 900);
    vignette(canvas, 0.5);
    return canvas;
}

// 04: a tunnel of nested diamonds.
Canvas neonTunnel() {
    Canvas canvas(width, height);
    ground(canvas, Rgba::Hex(0x1A0418), Rgba::Hex(0x08051F));
    dust(canvas, 51, 120, Rgba::Hex(0xFFE6B0));
    std::vector<NeonStroke> strokes;
    constexpr double cx = width / 2.0;
    constexpr double cy = height / 2.0 - 80;
    for (int i = 0; i < 9; ++i) {
        // Each size is 1.42 times the one before, from 60 to about 992, which makes the steps look
        // even in depth. Turned by about 45 degrees, the largest ones run past the sides of the
        // screen.
        const double size = 60.0 * std::pow(1.42, i);
        const Rgba color = Palette::Gold.Mix(Palette::Magenta, i / 8.0);
        strokes.push_back({[=](cairo_t* c) {
                               cairo_save(c);
                               cairo_translate(c, cx, cy);
                               // The extra 0.05 radians per step twists the tunnel by about 23
                               // degrees in all.
                               cairo_rotate(c, pi / 4 + i * 0.05);
                               Draw::RoundedRect(c, -size / 2, -size / 2, size, size, size * 0.08);
                               cairo_restore(c);
                           },
                           color, 3 + i * 0.6});
    }
    neon(canvas, strokes);
    vignette(canvas, 0.55);
    return canvas;
}

// Play screen: a calm deep-blue gradient with a faint lattice of rounded squares.
Canvas playBackground() {
    Canvas canvas(width, height);
    ground(canvas, Rgba::Hex(0x1B2456), Rgba::Hex(0x0E1333));
    cairo_t* cr = canvas.Cr();
    Draw::Circle(cr, width / 2.0, 520, 900);
    Draw::FillRadial(cr, width / 2.0, 520, 0, 900,
                     {{0.0, Palette::Sky.WithAlpha(0.14)}, {1.0, Palette::Sky.WithAlpha(0.0)}});
    constexpr double step = 120.0;
    for (int row = 0; row * step < height; ++row) {
        for (int col = 0; col * step < width; ++col) {
            // Odd rows shift right by 60, half a step, and their last square is cut by the
            // screen's edge.
            const double x = col * step + (row % 2) * step / 2;
            Draw::RoundedRect(cr, x + 30, row * step + 30, 60, 60, 14);
        }
    }
    // One fill for the whole lattice, which the loops have gathered into a single path.
    Draw::FillColor(cr, Rgba{1, 1, 1, 0.025});
    vignette(canvas, 0.35);
    return canvas;
}

// Loading screen: a brighter centre glow behind the title.
Canvas loadingBackground() {
    Canvas canvas(width, height);
    ground(canvas, Rgba::Hex(0x232C6A), Rgba::Hex(0x0D1030));
    cairo_t* cr = canvas.Cr();
    Draw::Circle(cr, width / 2.0, 800, 1000);
    Draw::FillRadial(
        cr, width / 2.0, 800, 0, 1000,
        {{0.0, Palette::Violet.WithAlpha(0.35)}, {1.0, Palette::Violet.WithAlpha(0.0)}});
    dust(canvas, 61, 80, Rgba::Hex(0xDDE6FF));
    vignette(canvas, 0.4);
    return canvas;
}

// Wraps a drawing function as a recipe. Nothing is drawn here: the picture is made when the
// recipe's function is called, and the fonts it receives are ignored.
PictureRecipe opaque(std::string name, Canvas (*draw)()) {
    return {std::move(name), true, [draw](const Fonts&) { return draw(); }};
}

}  // namespace

// Lists the recipes without drawing them. The two digits in the game-over names match the numbers
// above the drawing functions.
std::vector<PictureRecipe> BackgroundPictures() {
    return {
        opaque("GameOver/bg_neon_00", neonHorizon),
        opaque("GameOver/bg_neon_01", neonRings),
        opaque("GameOver/bg_neon_02", neonBlocks),
        opaque("GameOver/bg_neon_03", neonWaves),
        opaque("GameOver/bg_neon_04", neonTunnel),
        opaque("Backgrounds/gameplay", playBackground),
        opaque("Backgrounds/loading", loadingBackground),
    };
}

}  // namespace Assetgen
