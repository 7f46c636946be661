#pragma once
// One board cell's view: the filled-cell square and its two bursts (small when a cell appears,
// big when it is cleared). Each cell has its own colour; the bursts take the cell's colour a
// little lighter.
#include "platform/engine/core/objects/GameObject.h"
#include "platform/engine/render/ParticleSystem.h"
#include "platform/engine/render/SpriteRenderer.h"

class TileComponent : public Engine::Component {
public:
    // The filled-cell square; its object is shown for a filled cell and hidden for an empty one.
    Engine::MeshRenderer* BlockRenderer = nullptr;
    Engine::ParticleSystem* BlockEffectSmall = nullptr;  // may be absent
    Engine::ParticleSystem* BlockEffectBig = nullptr;    // may be absent
    // The colour's shape mark on the square (a child of its object; may be absent).
    Engine::SpriteRenderer* Mark = nullptr;
    // The outline shown while the line preview says this cell would clear (may be absent).
    Engine::Renderer2D* Glow = nullptr;
    void SetGlow(bool shown);

    void SetVisible(bool visible);
    bool IsVisible() const;
    void SetColor(Engine::Color color) { setColor(color); }
    Engine::Color CurrentColor() const;
    void PlayEffectSmall(Engine::Color color) { playEffect(BlockEffectSmall, color); }
    void PlayEffectBig(Engine::Color color) { playEffect(BlockEffectBig, color); }

    // The cell's lightened particle colour: red + 14/255, green + 30/255, blue + 7/255, capped.
    static Engine::Color ParticleColor(Engine::Color color);

private:
    void setColor(Engine::Color color);
    void playEffect(Engine::ParticleSystem* effect, Engine::Color color);
};
