#include "play/effects/PseudoCameraShakeController.h"

#include <algorithm>

#include "platform/core/Random.h"

namespace Effect {

void PseudoCameraShakeController::Shaking() {
    _shakableCompletedCount = 0;
    _shaking = !_shakables.empty();
    for (IShakable* s : _shakables)
        s->Shake(_seed, static_cast<float>(_frequency), _enableTranslationalTrack,
                 _maximumTranslationShake, _enableAngularTrack, _maximumAngularShake, _trauma,
                 _recoverySpeed);
}

void PseudoCameraShakeController::StopShaking() {
    _shaking = false;
    for (IShakable* s : _shakables)
        s->StopShaking();
}

void PseudoCameraShakeController::AddShakable(IShakable& shakable) {
    if (std::find(_shakables.begin(), _shakables.end(), &shakable) != _shakables.end())
        return;
    _shakables.push_back(&shakable);
    shakable.OnShakeDone.Add([this] { onShakableDone(); });
}

void PseudoCameraShakeController::initSeed() {
    _seed = Engine::Random::Global().Range(0.0f, 1.0f);
}

void PseudoCameraShakeController::onShakableDone() {
    // Every shakable reports on each frame after its trauma ran out; the shake ends when as many
    // reports as shakables have come in, which puts them all back at rest together.
    if (!_shaking)
        return;
    ++_shakableCompletedCount;
    if (_shakableCompletedCount >= static_cast<int>(_shakables.size()))
        StopShaking();
}

}  // namespace Effect
