#pragma once
// Easing curves: map a tween's linear progress 0..1 to the eased progress.
namespace Engine {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,  // the default of every tween
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InExpo,
    OutExpo,
    InOutExpo,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

// Eased progress for t in 0..1 (values outside are clamped). Every curve maps 0 to 0 and 1 to 1;
// Back and Elastic overshoot in between.
float Evaluate(Ease ease, float t);

}  // namespace Engine
