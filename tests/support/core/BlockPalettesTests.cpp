// The block palettes: the colour-safe one keeps every pair of its colours apart in normal vision
// and under simulated protanopia, deuteranopia and tritanopia by the stated CIEDE2000 distance;
// the standard one does not (its blue and violet merge for deuteranopes), which is why the
// colour-safe one exists. Simulation: Machado, Oliveira and Fernandes (2009), severity 1, applied
// to linear RGB; colour difference: CIEDE2000 (Sharma, Wu and Dalal 2005), D65 white.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "support/core/BlockPalettes.h"

namespace {

using Matrix = std::array<std::array<double, 3>, 3>;
// A colour in CIELAB: L is lightness from 0 to 100, a runs from green to red and b from blue to
// yellow; a grey has a and b at 0.
struct Lab {
    double L, a, b;
};

// Each row gives one output channel from linear red, green and blue. The rows of all four matrices
// sum to 1 within rounding, so greys look the same under each vision.
constexpr Matrix Normal{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
constexpr Matrix Protanopia{{{0.152286, 1.052583, -0.204868},
                             {0.114503, 0.786281, 0.099216},
                             {-0.003882, -0.048116, 1.051998}}};
constexpr Matrix Deuteranopia{{{0.367322, 0.860646, -0.227968},
                               {0.280085, 0.672501, 0.047413},
                               {-0.011820, 0.042940, 0.968881}}};
constexpr Matrix Tritanopia{{{1.255528, -0.076749, -0.178779},
                             {-0.078411, 0.930809, 0.147602},
                             {0.004733, 0.691367, 0.303900}}};

// Undoes the sRGB transfer curve for one channel from 0 to 255, because the matrices hold for
// linear light only. Channel 128 becomes 0.502 and then about 0.216; channels up to 10 fall on the
// straight part near black.
double linear(uint32_t channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Goes from linear RGB through XYZ, relative to the white point, to Lab. The middle row already
// sums to 1 and needs no divisor. White (1, 1, 1) gives x = y = z = 1 and so L = 100, a = b = 0.
Lab labOf(std::array<double, 3> rgb) {
    const double x = (0.4124564 * rgb[0] + 0.3575761 * rgb[1] + 0.1804375 * rgb[2]) / 0.95047;
    const double y = 0.2126729 * rgb[0] + 0.7151522 * rgb[1] + 0.0721750 * rgb[2];
    const double z = (0.0193339 * rgb[0] + 0.1191920 * rgb[1] + 0.9503041 * rgb[2]) / 1.08883;
    // Near zero the cube root is too steep, so a straight line takes over; both give 6/29 at the
    // threshold 216/24389, which leaves no jump.
    const auto f = [](double t) {
        return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116;
    };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

// Takes a colour as 0xRRGGBB. The order matters: decode to linear, apply the matrix, clamp, and
// only then convert to Lab.
Lab seen(uint32_t hex, const Matrix& m) {
    const std::array<double, 3> in{linear(hex >> 16 & 0xFF), linear(hex >> 8 & 0xFF),
                                   linear(hex & 0xFF)};
    std::array<double, 3> out{};
    // The negative coefficients can leave the displayable range: pure blue under protanopia gives
    // red -0.205 and blue 1.052, which become 0 and 1.
    for (size_t i = 0; i < 3; ++i)
        out[i] = std::clamp(m[i][0] * in[0] + m[i][1] * in[1] + m[i][2] * in[2], 0.0, 1.0);
    return labOf(out);
}

double radians(double degrees) {
    return degrees * M_PI / 180;
}

// Computes lightness, chroma and hue differences, divides each by a weight that depends on the
// mean colour, and combines them. The result is 0 for equal colours.
double ciede2000(Lab p, Lab q) {
    const double c1 = std::hypot(p.a, p.b), c2 = std::hypot(q.a, q.b), cm = (c1 + c2) / 2;
    // Stretches the a axis for colours near grey: g is 0.5 at zero chroma and falls towards 0 as
    // the chroma grows.
    const double g = 0.5 * (1 - std::sqrt(std::pow(cm, 7) / (std::pow(cm, 7) + std::pow(25, 7))));
    const double a1 = (1 + g) * p.a, a2 = (1 + g) * q.a;
    const double c1p = std::hypot(a1, p.b), c2p = std::hypot(a2, q.b);
    const auto hue = [](double b, double a) {
        const double h = std::atan2(b, a) * 180 / M_PI;
        // atan2 answers from -180 to 180; the mean and the difference below expect 0 to 360.
        return h < 0 ? h + 360 : h;
    };
    const double h1 = hue(p.b, a1), h2 = hue(q.b, a2);
    double dh = 0;
    // Takes the short way round the hue circle: from 350 to 10 is -340, which becomes +20. If
    // either colour has no chroma its hue means nothing, and the difference stays 0.
    if (c1p * c2p != 0)
        dh = std::abs(h2 - h1) <= 180 ? h2 - h1 : (h2 - h1 > 180 ? h2 - h1 - 360 : h2 - h1 + 360);
    const double dL = q.L - p.L, dC = c2p - c1p;
    const double dH = 2 * std::sqrt(c1p * c2p) * std::sin(radians(dh / 2));
    const double lm = (p.L + q.L) / 2, cmp = (c1p + c2p) / 2;
    // The mean must also lie on the short side: 350 and 10 average to 0, not 180. With a grey the
    // sum stays undivided, which leaves the other colour's hue, as a grey with a and b at zero has
    // hue 0.
    double hm = h1 + h2;
    if (c1p * c2p != 0)
        hm = std::abs(h1 - h2) <= 180 ? (h1 + h2) / 2
                                      : (h1 + h2 < 360 ? (h1 + h2 + 360) / 2 : (h1 + h2 - 360) / 2);
    const double t = 1 - 0.17 * std::cos(radians(hm - 30)) + 0.24 * std::cos(radians(2 * hm)) +
                     0.32 * std::cos(radians(3 * hm + 6)) - 0.20 * std::cos(radians(4 * hm - 63));
    // Peaks at 30 for a mean hue of 275, in the blues, and fades quickly on both sides. Through rt
    // it ties chroma and hue differences together there.
    const double dTheta = 30 * std::exp(-std::pow((hm - 275) / 25, 2));
    const double rc = 2 * std::sqrt(std::pow(cmp, 7) / (std::pow(cmp, 7) + std::pow(25, 7)));
    const double sl = 1 + 0.015 * std::pow(lm - 50, 2) / std::sqrt(20 + std::pow(lm - 50, 2));
    const double sc = 1 + 0.045 * cmp, sh = 1 + 0.015 * cmp * t;
    const double rt = -std::sin(radians(2 * dTheta)) * rc;
    return std::sqrt(std::pow(dL / sl, 2) + std::pow(dC / sc, 2) + std::pow(dH / sh, 2) +
                     rt * (dC / sc) * (dH / sh));
}

struct Vision {
    const char* Name;
    const Matrix* M;
};
constexpr std::array<Vision, 4> Visions{{{"normal", &Normal},
                                         {"protanopia", &Protanopia},
                                         {"deuteranopia", &Deuteranopia},
                                         {"tritanopia", &Tritanopia}}};

// The closest pair of a palette's colours under one vision.
double closestPair(const Palettes::BlockPalette& palette, const Matrix& m) {
    // Starts above any real difference, so the first pair replaces it. The inner loop begins after
    // i because a colour compared with itself would give 0 and win.
    double closest = 1e9;
    for (size_t i = 0; i < palette.Colors.size(); ++i)
        for (size_t j = i + 1; j < palette.Colors.size(); ++j)
            closest = std::min(closest,
                               ciede2000(seen(palette.Colors[i], m), seen(palette.Colors[j], m)));
    return closest;
}

}  // namespace

TEST(BlockPalettes, TheColourDifferenceMatchesPublishedPairs) {
    // Pairs 1, 7, 17 and 25 of the CIEDE2000 test data.
    struct Case {
        Lab P, Q;
        double Expected;
    };
    // The cases reach different branches: two saturated blues where the rotation term counts, a
    // pure grey without a hue, a large difference and a small one. The tolerance matches the four
    // decimals of the expected values.
    for (const Case c :
         {Case{{50, 2.6772, -79.7751}, {50, 0, -82.7485}, 2.0425},
          Case{{50, 0, 0}, {50, -1, 2}, 2.3669}, Case{{50, 2.5, 0}, {73, 25, -18}, 27.1492},
          Case{{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644}})
        EXPECT_NEAR(ciede2000(c.P, c.Q), c.Expected, 1e-4);
}

TEST(BlockPalettes, TheColourSafePaletteStaysApartUnderEverySimulation) {
    const auto& safe = Palettes::Get(static_cast<int32_t>(Palettes::PaletteId::ColourSafe));
    for (const Vision& vision : Visions)
        EXPECT_GE(closestPair(safe, *vision.M), Palettes::ColourSafeMinimumDifference)
            << vision.Name;
    // The standard palette is why: two of its colours merge for deuteranopes.
    const auto& standard = Palettes::Get(static_cast<int32_t>(Palettes::PaletteId::Standard));
    EXPECT_LT(closestPair(standard, Deuteranopia), 5.0);
}

TEST(BlockPalettes, EveryColourHasItsOwnMarkAndUnknownChoicesGiveTheStandardPalette) {
    for (size_t i = 0; i < Palettes::Marks.size(); ++i)
        for (size_t j = i + 1; j < Palettes::Marks.size(); ++j)
            EXPECT_NE(Palettes::Marks[i], Palettes::Marks[j]);
    // These lie on both sides of the valid choices 0 and 1, with 2 the first past the end.
    for (const int32_t id : {-1, 2, 99})
        EXPECT_EQ(Palettes::Get(id).Name, Palettes::All[0].Name) << id;
    EXPECT_EQ(Palettes::Get(1).Name, Palettes::All[1].Name);
}
