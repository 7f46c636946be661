#pragma once
// A shakable object: the board camera (moves against the noise) or a UI element (amplitudes in
// pixels). It registers with its controller and remembers its rest position when first enabled.
#include "platform/engine/core/objects/GameObject.h"
#include "play/effects/IShakable.h"

namespace Effect {

class Shakable : public Engine::Component, public IShakable {
public:
    PseudoCameraShakeController* _controller = nullptr;
    bool _isUI = false;
    bool _isCamera = false;
    Engine::Vector3 _maximumTranslationalShake{0.5f, 0.5f, 0.5f};

    void Shake(float seed, float frequency, bool enableTranslationalShake,
               Engine::Vector3 maximumTranslationalShake, bool enableAngularShake,
               Engine::Vector3 maximumAngularShake, float trauma, float recoverySpeed) override;
    void StopShaking() override;
    void RegisterController(PseudoCameraShakeController& controller) override;

    bool IsShaking() const { return _isShaking; }
    Engine::Vector3 CachedPosition() const { return _cachedPos; }
    // One frame of the shake at game time t with frame time dt (Update calls it).
    void Step(double t, float dt);

protected:
    void Awake() override;
    void Update() override;

private:
    bool _isShaking = false;
    bool _registered = false;
    float _seed = 0, _frequency = 0;
    bool _enableTranslationalShake = false, _enableAngularShake = false;
    Engine::Vector3 _maximumAngularShake;
    float _trauma = 0;
    float _traumaExponent = 2.0f;
    float _recoverySpeed = 1.5f;
    float _shake = 0;
    Engine::Vector3 _cachedPos;
};

}  // namespace Effect
