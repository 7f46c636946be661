#pragma once
// One cell of a tray block: a square in the block's colour (grey while the block fits nowhere),
// a small burst when it appears and a flight onto its board cell when the block is placed.
#include "board/BoardBlock.h"
#include "platform/engine/core/animation/Tween.h"
#include "platform/engine/core/objects/GameObject.h"
#include "platform/engine/render/ParticleSystem.h"
#include "platform/engine/render/SpriteRenderer.h"

class CellComponent : public Engine::Component, public IBlockCell {
public:
    // The board cell this cell lands on, written by the board's placement test (row, column).
    Float2 SnapTo{-1.0f, -1.0f};
    void SetSnapTo(Float2 position) override { SnapTo = position; }
    int ColorIndex = 0;
    Engine::MeshRenderer* BlockRenderer = nullptr;
    Engine::ParticleSystem* SpawnEffect = nullptr;  // may be absent
    Engine::SpriteRenderer* Mark = nullptr;         // the colour's shape mark (may be absent)

    void Init(int colorIndex);
    void updateView();
    void setColor(Engine::Color color);
    void UpdateBlockColor(bool isPlayable);
    void PlaySpawnEffect();
    // Flies to a world position over `duration`; each call starts its own flight.
    void MoveTo(Engine::Vector3 position, float duration);
    // Ends a running flight at its target at once.
    void CompleteMove();
    void Refresh() { updateView(); }

private:
    Engine::Tween _moveToTween;
};
