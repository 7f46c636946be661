/*
 * Adds outlines, gradient fills and pixel effects on top of cairo. The outline functions only
 * append a closed figure to the current path, and a Fill call then paints that path and clears it,
 * so the outline has to come first. Blur and Tint edit the surface bytes directly, between a flush
 * and a mark_dirty that keep cairo in step. SoftShadow joins the two approaches: it draws a shape
 * on a layer of its own, blurs the layer and paints it onto the canvas.
 */
#include "Draw.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace Assetgen::Draw {
namespace {

void addStops(cairo_pattern_t* pattern, std::initializer_list<Stop> stops) {
    for (const Stop& stop : stops) {
        cairo_pattern_add_color_stop_rgba(pattern, stop.Offset, stop.Color.R, stop.Color.G,
                                          stop.Color.B, stop.Color.A);
    }
}

// Takes over the caller's pattern: the context holds its own reference, so the one from creation
// is dropped here.
void fillPattern(cairo_t* cr, cairo_pattern_t* pattern) {
    cairo_set_source(cr, pattern);
    cairo_fill(cr);
    cairo_pattern_destroy(pattern);
}

// One box pass along a line of `count` pixels spaced `stride` bytes apart, 4 channels each.
void boxLine(std::uint8_t* line, int count, int stride, int radius, std::vector<int>& scratch) {
    // Sums go to scratch first, because the sliding window still reads original pixels that an
    // in-place write would have replaced.
    scratch.assign(static_cast<std::size_t>(count) * 4, 0);
    const int window = 2 * radius + 1;
    for (int channel = 0; channel < 4; ++channel) {
        int sum = 0;
        // Positions past either end repeat the edge pixel, so borders do not fade towards zero.
        for (int i = -radius; i <= radius; ++i) {
            sum += line[std::clamp(i, 0, count - 1) * stride + channel];
        }
        // Sliding the window costs one addition and one subtraction per pixel, whatever the
        // radius. With radius 1, the pixels 0, 0, 90, 0, 0 give sums 0, 90, 90, 90, 0, stored
        // below as 0, 30, 30, 30, 0.
        for (int i = 0; i < count; ++i) {
            scratch[static_cast<std::size_t>(i) * 4 + channel] = sum;
            const int leaving = std::clamp(i - radius, 0, count - 1);
            const int entering = std::clamp(i + radius + 1, 0, count - 1);
            sum += line[entering * stride + channel] - line[leaving * stride + channel];
        }
    }
    for (int i = 0; i < count; ++i) {
        for (int channel = 0; channel < 4; ++channel) {
            line[i * stride + channel] = static_cast<std::uint8_t>(
                (scratch[static_cast<std::size_t>(i) * 4 + channel] + window / 2) / window);
        }
    }
}

}  // namespace

// cairo expects straight components here and premultiplies them itself.
void SetColor(cairo_t* cr, const Rgba& color) {
    cairo_set_source_rgba(cr, color.R, color.G, color.B, color.A);
}

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double radius) {
    // Capped at half the shorter side so the corners cannot overlap: a 100 x 40 box asking for 30
    // gets 20.
    const double r = std::min({radius, w / 2.0, h / 2.0});
    const double pi = std::numbers::pi;
    // Starts without a current point, otherwise the first arc would be joined to the earlier path
    // by a line. The lines cairo adds between the arcs form the straight sides.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -pi / 2.0, 0.0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0.0, pi / 2.0);
    cairo_arc(cr, x + r, y + h - r, r, pi / 2.0, pi);
    cairo_arc(cr, x + r, y + r, r, pi, 1.5 * pi);
    cairo_close_path(cr);
}

void Squircle(cairo_t* cr, double x, double y, double size, double radius) {
    // Corners drawn as cubic curves whose handles reach further than a circle's, so the
    // straight edges flow into the corners without a visible joint.
    const double r = std::min(radius, size / 2.0);
    // For r = 50 the handles are 36 long, against about 27.6 for a circular arc.
    const double k = 0.72 * r;
    const double x1 = x + size;
    const double y1 = y + size;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, x + r, y);
    cairo_line_to(cr, x1 - r, y);
    cairo_curve_to(cr, x1 - r + k, y, x1, y + r - k, x1, y + r);
    cairo_line_to(cr, x1, y1 - r);
    cairo_curve_to(cr, x1, y1 - r + k, x1 - r + k, y1, x1 - r, y1);
    cairo_line_to(cr, x + r, y1);
    cairo_curve_to(cr, x + r - k, y1, x, y1 - r + k, x, y1 - r);
    cairo_line_to(cr, x, y + r);
    cairo_curve_to(cr, x, y + r - k, x + r - k, y, x + r, y);
    cairo_close_path(cr);
}

void Circle(cairo_t* cr, double cx, double cy, double radius) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, radius, 0.0, 2.0 * std::numbers::pi);
    cairo_close_path(cr);
}

void Star(cairo_t* cr, double cx, double cy, double outer, double inner, int points) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        // Starts at the top, since y grows downwards, and alternates outer and inner corners: 5
        // points make 10 corners 36 degrees apart.
        const double angle = -std::numbers::pi / 2.0 + i * std::numbers::pi / points;
        const double r = (i % 2 == 0) ? outer : inner;
        cairo_line_to(cr, cx + r * std::cos(angle), cy + r * std::sin(angle));
    }
    cairo_close_path(cr);
}

void FillLinear(cairo_t* cr, double x0, double y0, double x1, double y1,
                std::initializer_list<Stop> stops) {
    cairo_pattern_t* pattern = cairo_pattern_create_linear(x0, y0, x1, y1);
    addStops(pattern, stops);
    fillPattern(cr, pattern);
}

void FillRadial(cairo_t* cr, double cx, double cy, double r0, double r1,
                std::initializer_list<Stop> stops) {
    // Both circles share a centre, so stop offsets 0 and 1 lie at r0 and r1.
    cairo_pattern_t* pattern = cairo_pattern_create_radial(cx, cy, r0, cx, cy, r1);
    addStops(pattern, stops);
    fillPattern(cr, pattern);
}

void FillColor(cairo_t* cr, const Rgba& color) {
    SetColor(cr, color);
    cairo_fill(cr);
}

void Blur(cairo_surface_t* surface, double radius) {
    cairo_surface_flush(surface);
    std::uint8_t* data = cairo_image_surface_get_data(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    // Three box passes of this size approximate a Gaussian of the given radius.
    const int box = std::max(1, static_cast<int>(std::lround(radius / 1.7)));
    // One buffer serves all rows and columns. A radius of 10 gives a box of 6, a window of 13
    // pixels.
    std::vector<int> scratch;
    // Rows step 4 bytes between pixels and columns step one stride. The channels are
    // premultiplied, so transparent pixels bring no stray colour into the edges.
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < height; ++y) {
            boxLine(data + static_cast<std::ptrdiff_t>(y) * stride, width, 4, box, scratch);
        }
        for (int x = 0; x < width; ++x) {
            boxLine(data + static_cast<std::ptrdiff_t>(x) * 4, height, stride, box, scratch);
        }
    }
    cairo_surface_mark_dirty(surface);
}

void SoftShadow(Canvas& canvas, const Shape& shape, const Rgba& color, double radius, double dx,
                double dy, double strokeWidth) {
    // The layer starts with an identity matrix, so a transform set on the canvas does not affect
    // the shape.
    Canvas layer(canvas.Width(), canvas.Height());
    cairo_t* cr = layer.Cr();
    cairo_translate(cr, dx, dy);
    SetColor(cr, color);
    shape(cr);
    if (strokeWidth > 0.0) {
        cairo_set_line_width(cr, strokeWidth);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        // The stroke is centred on the outline, so a width of 8 adds 4 outside it. Preserving the
        // path leaves it for the fill.
        cairo_stroke_preserve(cr);
    }
    cairo_fill(cr);
    Blur(layer.Surface(), radius);
    cairo_save(canvas.Cr());
    // The layer matches the canvas pixel for pixel, so the canvas transform is lifted while
    // painting and restored afterwards.
    cairo_identity_matrix(canvas.Cr());
    cairo_set_source_surface(canvas.Cr(), layer.Surface(), 0.0, 0.0);
    cairo_paint(canvas.Cr());
    cairo_restore(canvas.Cr());
}

void Clipped(cairo_t* cr, const Shape& shape, const std::function<void()>& draw) {
    cairo_save(cr);
    // Drops any leftover path, which would otherwise become part of the clip.
    cairo_new_path(cr);
    shape(cr);
    cairo_clip(cr);
    draw();
    // Clipping can only narrow the region, so restoring the saved state is what brings the old
    // clip back.
    cairo_restore(cr);
}

}  // namespace Assetgen::Draw

namespace Assetgen::Draw {

void Tint(cairo_surface_t* surface, const Rgba& color) {
    cairo_surface_flush(surface);
    std::uint8_t* data = cairo_image_surface_get_data(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    // ARGB32 is stored as native-endian 32-bit words: blue, green, red, alpha on little-endian.
    const double factors[3] = {color.B, color.G, color.R};
    for (int y = 0; y < height; ++y) {
        std::uint8_t* pixel = data + static_cast<std::ptrdiff_t>(y) * stride;
        for (int x = 0; x < width; ++x, pixel += 4) {
            // Only the three colour bytes change. Factors must lie in 0..1; scaling premultiplied
            // colour that way keeps it at or below its alpha.
            for (int c = 0; c < 3; ++c) {
                pixel[c] = static_cast<std::uint8_t>(std::lround(pixel[c] * factors[c]));
            }
        }
    }
    cairo_surface_mark_dirty(surface);
}

}  // namespace Assetgen::Draw
