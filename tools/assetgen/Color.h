/*
 * Holds a colour as four doubles and derives changed copies from it, leaving the original
 * untouched.
 */
#pragma once

#include <cstdint>

namespace Assetgen {

// A straight (non-premultiplied) colour with components in 0..1.
struct Rgba {
    double R = 0.0;
    double G = 0.0;
    double B = 0.0;
    double A = 1.0;

    // Reads 0xRRGGBB; bits above the lowest 24 are ignored.
    static constexpr Rgba Hex(std::uint32_t rgb, double alpha = 1.0) {
        return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0,
                alpha};
    }
    constexpr Rgba WithAlpha(double alpha) const { return {R, G, B, alpha}; }
    // Moves the colour towards white (amount > 0) or black (amount < 0).
    constexpr Rgba Shade(double amount) const {
        // An amount of 0.5 lifts 0.8 to 0.9, and -0.25 lowers it to 0.6.
        if (amount >= 0.0) {
            return {R + (1.0 - R) * amount, G + (1.0 - G) * amount, B + (1.0 - B) * amount, A};
        }
        return {R * (1.0 + amount), G * (1.0 + amount), B * (1.0 + amount), A};
    }
    // Alpha is blended too, and t is not clamped.
    constexpr Rgba Mix(const Rgba& other, double t) const {
        return {R + (other.R - R) * t, G + (other.G - G) * t, B + (other.B - B) * t,
                A + (other.A - A) * t};
    }
};

}  // namespace Assetgen
