#pragma once
// Smooth 2D gradient noise for camera shake and idle motion. Values lie in [0, 1], about 0.5 on
// average; whole-number coordinates always give 0.5. The same (x, y) always gives the same value.
namespace Engine {

class PerlinNoise {
public:
    static float Sample(float x, float y);
};

}  // namespace Engine
