/*
 * Moves one object by Perlin noise while a shake runs. The controller's call stores the parameters
 * and the rest position; each frame's step then displaces the object from that position and drains
 * the trauma. Once the trauma is gone, the step reports back, and the controller's stop restores
 * the rest position.
 */
#include "play/effects/Shakable.h"

#include <cmath>

#include "platform/engine/core/runtime/Time.h"
#include "platform/engine/render/PerlinNoise.h"
#include "play/effects/PseudoCameraShakeController.h"

namespace Effect {

void Shakable::Awake() {
    _cachedPos = GetTransform().LocalPosition();
    if (_controller)
        RegisterController(*_controller);
}

void Shakable::Shake(float seed, float frequency, bool enableTranslationalShake,
                     Engine::Vector3 maximumTranslationalShake, bool enableAngularShake,
                     Engine::Vector3 maximumAngularShake, float trauma, float recoverySpeed) {
    // A shake started over a running one keeps the old rest position; reading it now would store a
    // displaced one.
    if (!_isShaking)
        _cachedPos = GetTransform().LocalPosition();
    _isShaking = true;
    _seed = seed;
    _frequency = frequency;
    _enableTranslationalShake = enableTranslationalShake;
    _enableAngularShake = enableAngularShake;
    if (_isUI)
        _maximumTranslationalShake = maximumTranslationalShake * 100.0f;
    _maximumAngularShake = maximumAngularShake;
    _trauma = trauma;
    _recoverySpeed = recoverySpeed;
}

void Shakable::StopShaking() {
    _isShaking = false;
    GetTransform().SetLocalPosition(_cachedPos);
}

void Shakable::RegisterController(PseudoCameraShakeController& controller) {
    _controller = &controller;
    controller.AddShakable(*this);
}

void Shakable::Update() {
    if (_isShaking)
        Step(Engine::Time::GameTime(), Engine::Time::DeltaTime());
}

void Shakable::Step(double t, float dt) {
    auto noise = [&](float offset) {
        // Stretches a 0..1 sample to -1..1, so the object swings to both sides of its rest
        // position.
        return 2.0f *
                   Engine::PerlinNoise::Sample(_seed + offset, static_cast<float>(t) * _frequency) -
               1.0f;
    };
    if (_enableTranslationalShake) {
        const float amplitude = _isUI ? 40.0f : 0.4f;
        const Engine::Vector3 p = GetTransform().LocalPosition();
        // Vertical only: a board shaking sideways reads as a mistake, up and down as a thump.
        GetTransform().SetLocalPosition(
            {_cachedPos.x, _cachedPos.y + noise(1) * amplitude * _shake, p.z});
    }
    if (_enableAngularShake)
        GetTransform().SetLocalEulerAngles({0, 0, _maximumAngularShake.z * noise(5) * _shake});
    // Trauma falls linearly: from 1, at a recovery speed of 1.5, it is used up after about 0.67 s.
    _trauma = std::clamp(_trauma - _recoverySpeed * dt, 0.0f, 1.0f);
    // Squaring makes the shake die away softly: trauma 0.5 gives 0.25, or -0.25 for the camera.
    // The next step is the first to use this value.
    _shake = std::pow(_trauma, _traumaExponent) * (_isCamera ? -1.0f : 1.0f);
    if (_trauma <= 0)
        OnShakeDone.Invoke();
}

}  // namespace Effect
