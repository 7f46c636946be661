/*
 * Holds one shared record of window size, density and safe area, which Set replaces whole and the
 * getters copy out.
 */
#include "platform/engine/core/device/Display.h"

namespace Engine {

namespace {
struct State {
    Vector2 Size{540, 960};
    float Dpi = 160.0f;
    Rect SafeArea{0, 0, 540, 960};
};
State& state() {
    static State s;
    return s;
}
}  // namespace

Vector2 Display::Size() {
    return state().Size;
}
float Display::Dpi() {
    return state().Dpi;
}
Rect Display::SafeArea() {
    return state().SafeArea;
}

void Display::Set(Vector2 size, float dpi, Rect safeArea) {
    State& s = state();
    s.Size = size;
    // Keeps the density positive when the system reports zero or less.
    s.Dpi = dpi > 0 ? dpi : 160.0f;
    s.SafeArea = safeArea;
}

}  // namespace Engine
