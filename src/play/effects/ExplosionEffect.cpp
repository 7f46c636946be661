/*
 * Starts a burst's particles and schedules its return to the pool, where recycling clears them.
 */
#include "play/effects/ExplosionEffect.h"

namespace Effect {

void ExplosionEffect::Play(float duration) {
    if (ParticleSystem)
        ParticleSystem->Play();
    Invoke([this] { ZPool::PoolManager::Destroy(&GetGameObject()); }, duration);
}

void ExplosionEffect::OnRecycle() {
    if (ParticleSystem)
        ParticleSystem->Clear();
}

}  // namespace Effect
