/*
 * Turns linear progress into eased progress. Evaluate clamps its input and picks a curve; most are
 * written once in their "in" form, and the out and inOut helpers derive the other forms by
 * mirroring it. The functions keep no state, so equal input gives equal output.
 */
#include "platform/engine/core/animation/Ease.h"

#include <cmath>

#include "platform/engine/core/math/Math.h"

namespace Engine {

namespace {

// A larger value makes Back dip further; with this one inBack reaches about -0.1 near t = 0.42.
constexpr float kBack = 1.70158f;

float outBounce(float t) {
    // Four parabolas with the same steepness, each shifted so that neighbours meet at 1: at t = 1
    // / d both the first and the second give 1.
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d)
        return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

float inOut(float t, float (*in)(float)) {
    // Each half runs the in curve at double speed and half height. For inQuad, 0.25 gives 0.125
    // and 0.75 gives 0.875.
    return t < 0.5f ? in(t * 2) * 0.5f : 1 - in((1 - t) * 2) * 0.5f;
}

float inSine(float t) {
    return 1 - std::cos(t * Mathf::Pi * 0.5f);
}
float inQuad(float t) {
    return t * t;
}
float inCubic(float t) {
    return t * t * t;
}
float inQuart(float t) {
    return t * t * t * t;
}
float inExpo(float t) {
    // The power alone would give about 0.001 at t = 0, so the start is set to exactly 0.
    return t == 0 ? 0 : std::pow(2.0f, 10 * t - 10);
}
float inBack(float t) {
    return t * t * ((kBack + 1) * t - kBack);
}
float inBounce(float t) {
    return 1 - outBounce(1 - t);
}
float inElastic(float t) {
    // The formula is slightly off 0 at the start, so both ends are returned exactly.
    if (t == 0 || t == 1)
        return t;
    return -std::pow(2.0f, 10 * t - 10) * std::sin((t * 10 - 10.75f) * (2 * Mathf::Pi / 3));
}
// The out curve of an in curve, mirrored.
float out(float t, float (*in)(float)) {
    return 1 - in(1 - t);
}

}  // namespace

float Evaluate(Ease ease, float t) {
    t = Mathf::Clamp01(t);
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return inSine(t);
        case Ease::OutSine:
            return std::sin(t * Mathf::Pi * 0.5f);
        case Ease::InOutSine:
            return -(std::cos(Mathf::Pi * t) - 1) * 0.5f;
        case Ease::InQuad:
            return inQuad(t);
        case Ease::OutQuad:
            return out(t, inQuad);
        case Ease::InOutQuad:
            return inOut(t, inQuad);
        case Ease::InCubic:
            return inCubic(t);
        case Ease::OutCubic:
            return out(t, inCubic);
        case Ease::InOutCubic:
            return inOut(t, inCubic);
        case Ease::InQuart:
            return inQuart(t);
        case Ease::OutQuart:
            return out(t, inQuart);
        case Ease::InOutQuart:
            return inOut(t, inQuart);
        case Ease::InExpo:
            return inExpo(t);
        case Ease::OutExpo:
            return out(t, inExpo);
        case Ease::InOutExpo:
            return inOut(t, inExpo);
        case Ease::InBack:
            return inBack(t);
        case Ease::OutBack:
            return out(t, inBack);
        case Ease::InOutBack:
            return inOut(t, inBack);
        case Ease::InElastic:
            return inElastic(t);
        case Ease::OutElastic:
            return out(t, inElastic);
        case Ease::InBounce:
            return inBounce(t);
        case Ease::OutBounce:
            return outBounce(t);
        case Ease::InOutBounce:
            return inOut(t, inBounce);
    }
    // Reached only for a value outside the enum, which is treated as linear.
    return t;
}

}  // namespace Engine
