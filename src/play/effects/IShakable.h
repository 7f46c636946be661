#pragma once
// Anything the shake controller can shake: the board camera and chosen UI elements.
#include "platform/engine/core/math/Math.h"
#include "support/core/Multicast.h"

namespace Effect {

class PseudoCameraShakeController;

class IShakable {
public:
    virtual ~IShakable() = default;
    // Raised on every frame once the shake's trauma is used up, until the shake is stopped.
    Util::Multicast<> OnShakeDone;
    virtual void Shake(float seed, float frequency, bool enableTranslationalShake,
                       Engine::Vector3 maximumTranslationalShake, bool enableAngularShake,
                       Engine::Vector3 maximumAngularShake, float trauma, float recoverySpeed) = 0;
    virtual void StopShaking() = 0;
    virtual void RegisterController(PseudoCameraShakeController& controller) = 0;
};

}  // namespace Effect
