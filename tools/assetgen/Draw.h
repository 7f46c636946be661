#pragma once

#include <cairo.h>

#include <functional>
#include <initializer_list>
#include <utility>

#include "Canvas.h"
#include "Color.h"

namespace Assetgen::Draw {

using Shape = std::function<void(cairo_t*)>;

struct Stop {
    double Offset;
    Rgba Color;
};

void SetColor(cairo_t* cr, const Rgba& color);
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double radius);
// A rounded square whose sides bulge slightly, which reads softer than a plain rounded rect.
void Squircle(cairo_t* cr, double x, double y, double size, double radius);
void Circle(cairo_t* cr, double cx, double cy, double radius);
// A star with `points` tips, the first pointing straight up.
void Star(cairo_t* cr, double cx, double cy, double outer, double inner, int points = 5);

// Fills the current path with a gradient and clears the path.
void FillLinear(cairo_t* cr, double x0, double y0, double x1, double y1,
                std::initializer_list<Stop> stops);
void FillRadial(cairo_t* cr, double cx, double cy, double r0, double r1,
                std::initializer_list<Stop> stops);
void FillColor(cairo_t* cr, const Rgba& color);

// Separable three-pass box blur (close to a Gaussian) of a whole ARGB32 surface.
void Blur(cairo_surface_t* surface, double radius);

// Paints a blurred copy of `shape` filled with `color` under whatever is drawn next: soft
// shadows and glows. The shape is drawn in the canvas' own coordinates, offset by (dx, dy);
// with a stroke width the outline is thickened by that much as well (round joins).
void SoftShadow(Canvas& canvas, const Shape& shape, const Rgba& color, double radius,
                double dx = 0.0, double dy = 0.0, double strokeWidth = 0.0);

// Runs `draw` clipped to `shape`.
void Clipped(cairo_t* cr, const Shape& shape, const std::function<void()>& draw);

}  // namespace Assetgen::Draw

namespace Assetgen::Draw {

// Multiplies every pixel's colour by `color` (alpha kept), as a sprite tint does on screen.
void Tint(cairo_surface_t* surface, const Rgba& color);

}  // namespace Assetgen::Draw
