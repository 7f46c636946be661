/*
 * Gives the engine its plain value types and the scalar helpers they build on. The types own no
 * resources and are copied freely; operators return new values, and the compound forms assign such
 * a result back. Nearly all of it is inline and mostly constexpr, while the heavier matrix work is
 * defined in the source file. Interpolation is unclamped unless the name says otherwise, and
 * equality compares floats exactly, so computed values need a tolerance instead.
 */
#pragma once
// Small value types shared by the whole engine layer: 2D/3D vectors, colours, rectangles and a
// 4x4 matrix for transforms. World space is y-up; screen space has its origin at the bottom left.
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Engine {

namespace Mathf {
inline constexpr float Pi = 3.14159265358979323846f;
inline constexpr float Deg2Rad = Pi / 180.0f;
inline constexpr float Rad2Deg = 180.0f / Pi;
// An absolute tolerance, suited to values around 1. Near 1000 neighbouring floats are about 6e-5
// apart, so there it accepts only equal values.
inline constexpr float Epsilon = 1e-5f;

// Expects lo <= hi. A NaN fails both comparisons and is returned unchanged.
constexpr float Clamp(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
constexpr float Clamp01(float v) {
    return Clamp(v, 0.0f, 1.0f);
}
// A t outside 0..1 extrapolates: Lerp(10, 20, 1.5) is 25. Callers that must stay between the ends
// use LerpClamped.
constexpr float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}
constexpr float LerpClamped(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
inline bool Approximately(float a, float b, float eps = Epsilon) {
    return std::fabs(a - b) <= eps;
}
// The inverse of Lerp: where `v` lies between a and b (0..1, clamped); 0 when a == b.
inline float InverseLerp(float a, float b, float v) {
    // The equality test keeps a zero range from dividing by zero. Descending ranges work too: a =
    // 10, b = 0, v = 2.5 gives -7.5 / -10 = 0.75.
    return a == b ? 0.0f : Clamp01((v - a) / (b - a));
}
}  // namespace Mathf

struct Vector2 {
    float x = 0, y = 0;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    static constexpr Vector2 Zero() { return {0, 0}; }
    static constexpr Vector2 One() { return {1, 1}; }

    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    // The divisor is not checked, so callers must rule out zero.
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vector2& operator+=(Vector2 o) { return *this = *this + o; }
    constexpr Vector2& operator-=(Vector2 o) { return *this = *this - o; }
    constexpr Vector2& operator*=(float s) { return *this = *this * s; }
    // Exact comparison of both components, with no tolerance: results of different calculations
    // may differ in the last bit.
    constexpr bool operator==(const Vector2&) const = default;

    float Magnitude() const { return std::sqrt(x * x + y * y); }
    // Avoids the square root when only comparing lengths; the limit must be squared as well, e.g.
    // 100 for a distance of 10.
    constexpr float SqrMagnitude() const { return x * x + y * y; }
    static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).Magnitude(); }
    static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
    // Multiplies component by component, unlike Dot, which adds the products into one number.
    static constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
};
constexpr Vector2 operator*(float s, Vector2 v) {
    return v * s;
}

struct Vector3 {
    float x = 0, y = 0, z = 0;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    // Lets a Vector2 be passed wherever a Vector3 is expected, placing it on the z = 0 plane. XY
    // goes the other way and drops z, so a round trip through Vector2 loses the depth.
    constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}  // NOLINT: implicit like the 2D case

    static constexpr Vector3 Zero() { return {0, 0, 0}; }
    static constexpr Vector3 One() { return {1, 1, 1}; }

    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vector3& operator+=(Vector3 o) { return *this = *this + o; }
    constexpr Vector3& operator-=(Vector3 o) { return *this = *this - o; }
    constexpr Vector3& operator*=(float s) { return *this = *this * s; }
    constexpr bool operator==(const Vector3&) const = default;

    constexpr Vector2 XY() const { return {x, y}; }
    float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    constexpr float SqrMagnitude() const { return x * x + y * y + z * z; }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }
    static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
    static constexpr Vector3 Scale(Vector3 a, Vector3 b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z};
    }
};
constexpr Vector3 operator*(float s, Vector3 v) {
    return v * s;
}

// Colour with float channels 0..1 (straight alpha).
struct Color {
    // A default colour is opaque white, which leaves another colour unchanged when multiplied with
    // it.
    float r = 1, g = 1, b = 1, a = 1;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }
    static constexpr Color Green() { return {0, 1, 0, 1}; }
    static constexpr Color Blue() { return {0, 0, 1, 1}; }
    static constexpr Color Gray() { return {0.5f, 0.5f, 0.5f, 1}; }
    // From 8-bit channels, e.g. Color::FromBytes(0xF5, 0x7C, 0x00).
    static constexpr Color FromBytes(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
        // Dividing by 255 rather than 256 makes the byte 255 map to exactly 1.
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }
    // From 0xRRGGBB (opaque).
    static constexpr Color FromHex(uint32_t rgb) {
        // Each cast keeps the low 8 bits, so 0xF57C00 splits into 0xF5, 0x7C and 0x00, and bits
        // above the lowest 24 are ignored.
        return FromBytes(uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb));
    }

    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    // Tints channel by channel, alpha included, so two half-transparent colours give an alpha of
    // 0.25. The result is not clamped.
    constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr bool operator==(const Color&) const = default;
    static constexpr Color Lerp(Color x, Color y, float t) {
        return {Mathf::Lerp(x.r, y.r, t), Mathf::Lerp(x.g, y.g, t), Mathf::Lerp(x.b, y.b, t),
                Mathf::Lerp(x.a, y.a, t)};
    }
    // 8-bit channel (0..255), rounded and clamped.
    static constexpr uint8_t ToByte(float channel) {
        // Adding 0.5 before the truncating cast rounds to nearest: 0.5 becomes 127.5 + 0.5 = 128,
        // and 1 becomes 255.5, cut to 255. Clamping first keeps the value within a byte.
        return uint8_t(Mathf::Clamp01(channel) * 255.0f + 0.5f);
    }
};

// Axis-aligned rectangle: position is the minimum corner (bottom-left in y-up spaces).
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}

    constexpr float XMin() const { return x; }
    constexpr float YMin() const { return y; }
    constexpr float XMax() const { return x + width; }
    constexpr float YMax() const { return y + height; }
    constexpr Vector2 Position() const { return {x, y}; }
    constexpr Vector2 Size() const { return {width, height}; }
    constexpr Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Inclusive of the minimum edges, exclusive of the maximum edges.
    constexpr bool Contains(Vector2 p) const {
        // Half-open edges give a point on a shared border to one neighbour only: with x ranges
        // 0..10 and 10..20, x = 10 belongs to the second. A rectangle of zero width or height
        // contains nothing.
        return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height;
    }
    constexpr bool Overlaps(const Rect& o) const {
        // Strict comparisons mean rectangles that merely touch do not overlap. A zero-size
        // rectangle strictly inside another still does, although it contains no point.
        return o.x < XMax() && o.XMax() > x && o.y < YMax() && o.YMax() > y;
    }
    constexpr bool operator==(const Rect&) const = default;
};

// Column-major 4x4 matrix (m[col][row]) for affine transforms.
struct Matrix4x4 {
    // The default is the identity, so a matrix that is filled in only partly keeps 0, 0, 0, 1 as
    // its bottom row, as an affine matrix needs.
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    static constexpr Matrix4x4 Identity() { return {}; }
    // Translation * rotation (Euler degrees, applied z, then x, then y) * scale.
    static Matrix4x4 TRS(Vector3 position, Vector3 eulerDegrees, Vector3 scale);

    Matrix4x4 operator*(const Matrix4x4& o) const;
    // Applies the translation as well, and ignores the bottom row, so there is no perspective
    // divide.
    Vector3 MultiplyPoint(Vector3 p) const;
    // For directions and offsets: leaves out the translation but keeps rotation and scale, so the
    // length can change.
    Vector3 MultiplyVector(Vector3 v) const;
    // Inverse of an affine matrix; identity when it is singular.
    Matrix4x4 InverseAffine() const;
    Vector3 Translation() const { return {m[3][0], m[3][1], m[3][2]}; }
};

}  // namespace Engine
