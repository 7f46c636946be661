/*
 * Colours one cell from ColorIndex through the board palette, updates its mark with the same
 * colour and runs its burst and flight. Init stores the index first because both the view and the
 * burst read it.
 */
#include "play/CellComponent.h"

#include "board/view/BoardPalette.h"
#include "board/view/CellMarks.h"
#include "board/view/TileComponent.h"

void CellComponent::Init(int colorIndex) {
    ColorIndex = colorIndex;
    updateView();
    PlaySpawnEffect();
}

void CellComponent::updateView() {
    setColor(BoardPalette::GetColor(ColorIndex));
}

void CellComponent::setColor(Engine::Color color) {
    if (BlockRenderer)
        BlockRenderer->SetColor(color);
    CellMarks::Update(Mark, color);
}

// ColorIndex is kept while the cell is grey, so a later call with true brings the palette colour
// back.
void CellComponent::UpdateBlockColor(bool isPlayable) {
    if (isPlayable)
        updateView();
    else
        setColor(BoardPalette::DisabledColor);
}

void CellComponent::PlaySpawnEffect() {
    if (!SpawnEffect)
        return;
    SpawnEffect->SetStartColor(TileComponent::ParticleColor(BoardPalette::GetColor(ColorIndex)));
    SpawnEffect->Play();
}

// The handle holds the latest flight, the one CompleteMove can finish.
void CellComponent::MoveTo(Engine::Vector3 position, float duration) {
    _moveToTween =
        Engine::Tweens::Move(GetTransform(), position, duration).SetEase(Engine::Ease::OutQuad);
}

void CellComponent::CompleteMove() {
    if (_moveToTween.IsActive())
        _moveToTween.Complete();
}
