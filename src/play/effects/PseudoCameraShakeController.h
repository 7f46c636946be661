#pragma once
// Shakes every registered shakable together with the same noise seed after a big clear: the
// camera moves one way, UI elements the other, and all come back to rest when the last one has
// used up its trauma.
#include <vector>

#include "platform/engine/core/objects/GameObject.h"
#include "play/effects/IShakable.h"

namespace Effect {

class PseudoCameraShakeController : public Engine::Component {
public:
    int _frequency = 25;
    Engine::Vector3 _maximumTranslationShake{0.5f, 0.5f, 0.5f};
    Engine::Vector3 _maximumAngularShake{2.0f, 2.0f, 2.0f};
    bool _enableTranslationalTrack = true;
    bool _enableAngularTrack = true;
    float _trauma = 1.0f;
    float _recoverySpeed = 1.5f;

    void Shaking();
    void StopShaking();
    // Registers once; a second call with the same shakable changes nothing.
    void AddShakable(IShakable& shakable);
    void initSeed();

    float Seed() const { return _seed; }
    size_t ShakableCount() const { return _shakables.size(); }
    bool IsShaking() const { return _shaking; }

protected:
    void Start() override { initSeed(); }

private:
    void onShakableDone();

    std::vector<IShakable*> _shakables;
    float _seed = 0.0f;
    int _shakableCompletedCount = 0;
    bool _shaking = false;
};

}  // namespace Effect
