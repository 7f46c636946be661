#pragma once
// Frame time of the current World, read once per frame from the backend's clock.
//
// Game time runs at TimeScale and is clamped per frame to MaximumDeltaTime (a stall such as a
// dragged window does not become one huge step); real time is the unscaled, unclamped clock.
// Inside FixedUpdate, DeltaTime() is the fixed step.
#include <cstdint>

namespace Engine {

struct FrameClock {
    static constexpr float DefaultFixedDeltaTime = 0.02f;
    static constexpr float DefaultMaximumDeltaTime = 1.0f / 3.0f;

    double GameTime = 0;   // seconds of game time since the world started
    double RealTime = 0;   // seconds of real time since the world started
    double FixedTime = 0;  // game time of the last fixed step
    double FixedAccumulator = 0;
    float DeltaTime = 0;  // game seconds of this frame
    float UnscaledDeltaTime = 0;
    float FixedDeltaTime = DefaultFixedDeltaTime;
    float MaximumDeltaTime = DefaultMaximumDeltaTime;
    float TimeScale = 1;
    uint64_t FrameCount = 0;
    bool InFixedStep = false;
};

// Static access to the current World's clock; zeros when there is no current world.
class Time {
public:
    static float DeltaTime();
    static float UnscaledDeltaTime();
    static float FixedDeltaTime();
    static double GameTime();
    static double RealTime();
    static double FixedTime();
    static uint64_t FrameCount();
    static float TimeScale();
    // Scales game time (0 pauses game-time routines, tweens and fixed steps); negative becomes 0.
    static void SetTimeScale(float scale);
};

}  // namespace Engine
