/*
 * Emits bursts of particles, ages and moves them each frame, and draws the live ones as upright
 * quads. Play() fills dead slots of the particle buffer before growing it, Simulate() marks
 * expired slots dead, and Draw() skips them. The count of live particles has to match the slots'
 * alive flags, since simulation, drawing and the appearance key all use it to shortcut an idle
 * system.
 */
#include "platform/engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Random.h"
#include "platform/engine/core/runtime/Time.h"
#include "platform/engine/render/Camera.h"

namespace Engine {
namespace {

// Effects draw from their own generator so they never disturb the game's seeded draws.
Random& effectRandom() {
    static Random random(0xEFFEC7u);
    return random;
}

}  // namespace

ParticleSystem::ParticleSystem(ParticleSettings settings, int sortingOrder) : Settings(settings) {
    SetSortingOrder(sortingOrder);
}

void ParticleSystem::Play(bool withChildren) {
    Random& random = effectRandom();
    const Vector3 origin = GetTransform().Position();
    const int count = std::max(0, Settings.BurstCount);
    int emitted = 0;
    auto emit = [&](Particle& p) {
        // The spread is centred on the direction: 360 degrees around 90 gives angles from -90 to
        // 270.
        const float spread = Settings.SpreadDegrees * 0.5f;
        const float angle =
            (Settings.DirectionDegrees + random.Range(-spread, spread)) * Mathf::Deg2Rad;
        const float speed = random.Range(Settings.SpeedMin, Settings.SpeedMax);
        // Copied once in world space, so moving the emitter later does not drag along particles
        // already in flight.
        p.Position = origin.XY();
        p.Velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
        p.Age = 0;
        // A lifetime of 0.6 varies between 0.45 and 0.75 seconds. The floor keeps it above zero,
        // because Draw() divides by it.
        p.Lifetime = std::max(0.01f, Settings.Lifetime * random.Range(0.75f, 1.25f));
        p.Tint = GetColor();
        p.Alive = true;
        ++_alive;
        ++emitted;
    };
    for (Particle& p : _particles) {
        if (emitted == count)
            break;
        if (!p.Alive)
            emit(p);
    }
    // Only the shortfall is appended: a burst of 12 that finds 5 dead slots adds 7. Appending
    // inside the loop above could reallocate the vector and invalidate its iterators.
    while (emitted < count)
        emit(_particles.emplace_back());

    if (!withChildren)
        return;
    for (Transform* child : GetTransform().Children()) {
        // Passing false stops a found system from starting its own descendants, which would emit
        // twice for those this search also returns.
        for (auto* system : child->GetGameObject().GetComponentsInChildren<ParticleSystem>()) {
            system->Play(false);
        }
    }
}

void ParticleSystem::Clear(bool withChildren) {
    // The slots stay in the vector, so the next Play() reuses their storage.
    for (Particle& p : _particles)
        p.Alive = false;
    _alive = 0;
    if (!withChildren)
        return;
    for (Transform* child : GetTransform().Children()) {
        for (auto* system : child->GetGameObject().GetComponentsInChildren<ParticleSystem>(true)) {
            system->Clear(false);
        }
    }
}

void ParticleSystem::Simulate(float seconds) {
    if (_alive == 0 || seconds <= 0)
        return;
    for (Particle& p : _particles) {
        if (!p.Alive)
            continue;
        p.Age += seconds;
        if (p.Age >= p.Lifetime) {
            p.Alive = false;
            --_alive;
            continue;
        }
        // Velocity is updated before position, so the step uses the new speed: at gravity -6 and a
        // 0.1 s step, a rise of 2 becomes 1.4 and the particle climbs 0.14.
        p.Velocity.y += Settings.Gravity * seconds;
        p.Position += p.Velocity * seconds;
    }
}

void ParticleSystem::Update() {
    Simulate(Time::DeltaTime());
}

uint64_t ParticleSystem::AppearanceKey(const Matrix4x4&, const Camera&) const {
    // The idle key leaves out the matrix and camera, so moving either does not count as a change
    // while there is nothing to draw.
    return _alive == 0 ? mix(Sequence(), uint64_t(0)) : 0;
}

void ParticleSystem::Draw(const DrawContext& context, const Camera& camera,
                          const Matrix4x4& worldToScreen) {
    if (_alive == 0)
        return;
    for (const Particle& p : _particles) {
        if (!p.Alive)
            continue;
        // Stays below 1, because Simulate() retires a particle once its age reaches its lifetime.
        // Halfway through, a size going from 0.25 to 0 is 0.125, so half is 0.0625.
        const float t = p.Age / p.Lifetime;
        const float half = Mathf::Lerp(Settings.StartSize, Settings.EndSize, t) * 0.5f;
        if (half <= 0)
            continue;
        Color tint = p.Tint;
        if (Settings.FadeOut)
            tint.a *= 1.0f - t;
        // Upright squares: a turned one would cost a rotation per particle and frame in software
        // rendering, and at a few pixels across nobody sees the difference.
        const Vector3 bl{p.Position.x - half, p.Position.y - half, 0};
        const Vector3 br{p.Position.x + half, p.Position.y - half, 0};
        const Vector3 tl{p.Position.x - half, p.Position.y + half, 0};
        const Quad quad{worldToScreen.MultiplyPoint(bl).XY(), worldToScreen.MultiplyPoint(br).XY(),
                        worldToScreen.MultiplyPoint(tl).XY()};
        switch (Settings.Shape) {
            case MeshShape::ShadedSquare:
                context.DrawShadedSquare(quad, tint);
                break;
            case MeshShape::Disc:
                // A corner radius of half the side, converted to pixels, turns the square into a
                // disc.
                context.DrawRoundedRect(quad, half * camera.PixelsPerUnit(), tint);
                break;
            default:
                context.FillRect(quad, tint);
                break;
        }
    }
}

}  // namespace Engine
