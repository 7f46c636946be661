#pragma once
// A pooled one-shot burst: plays its particles, then returns itself to the object pool after the
// given time; returning clears what is still flying.
#include "platform/engine/core/objects/GameObject.h"
#include "platform/engine/render/ParticleSystem.h"
#include "support/ui/ObjectPool.h"

namespace Effect {

class ExplosionEffect : public Engine::Component, public ZPool::IPoolListener {
public:
    Engine::ParticleSystem* ParticleSystem = nullptr;

    void Play(float duration);
    void OnSpawn() override {}
    void OnRecycle() override;
};

}  // namespace Effect
