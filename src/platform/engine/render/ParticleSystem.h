#pragma once
// A simple particle burst in world space: Play() emits a burst of small upright tiles that fly
// out, fall, shrink and fade. Child particle systems play and clear with their parent, as one
// effect. Particles live in a fixed buffer sized by the burst, so playing allocates nothing once
// warm.
#include <vector>

#include "platform/engine/render/Renderer2D.h"
#include "platform/engine/render/SpriteRenderer.h"

namespace Engine {

struct ParticleSettings {
    int BurstCount = 12;
    float Lifetime = 0.6f;  // seconds; each particle varies by up to 25 %
    float SpeedMin = 1.5f;  // world units per second
    float SpeedMax = 4.0f;
    float StartSize = 0.25f;  // world units
    float EndSize = 0.0f;
    float Gravity = -6.0f;         // world units per second squared, along y
    float SpreadDegrees = 360.0f;  // emission cone around DirectionDegrees
    float DirectionDegrees = 90.0f;
    bool FadeOut = true;
    MeshShape Shape = MeshShape::ShadedSquare;
};

class ParticleSystem : public Renderer2D {
public:
    ParticleSystem() = default;
    explicit ParticleSystem(ParticleSettings settings, int sortingOrder = 0);

    ParticleSettings Settings;

    // Emits a burst (adding to particles still alive); children play too.
    void Play(bool withChildren = true);
    // Removes every live particle; children too.
    void Clear(bool withChildren = true);
    void Stop(bool withChildren = true) { Clear(withChildren); }
    bool IsPlaying() const { return _alive > 0; }
    int ParticleCount() const { return _alive; }

    Color StartColor() const { return GetColor(); }
    void SetStartColor(Color color) { SetColor(color); }

    // Advances the particles; the engine calls it through Update, tests may call it directly.
    void Simulate(float seconds);

    void Draw(const DrawContext& context, const Camera& camera,
              const Matrix4x4& worldToScreen) override;
    // Idle systems draw nothing and never change; playing ones are drawn every frame.
    uint64_t AppearanceKey(const Matrix4x4& worldToScreen, const Camera& camera) const override;
    bool DrawsNothing() const override { return _alive == 0; }

protected:
    void Update() override;

private:
    struct Particle {
        Vector2 Position;  // world units, relative to the emitter at emission
        Vector2 Velocity;
        float Age = 0, Lifetime = 1;
        Color Tint;
        bool Alive = false;
    };
    std::vector<Particle> _particles;
    int _alive = 0;
};

}  // namespace Engine
