#pragma once
// The board's view half: the 64 cell views, their colours and bursts, the mapping between screen
// pixels and board cells used to find where a dragged block is, and the drop preview that tints
// and wiggles the lines a drop would clear.
#include <array>
#include <vector>

#include "board/TileView.h"
#include "board/view/BoardPalette.h"
#include "board/view/TileComponent.h"
#include "platform/engine/core/objects/GameObject.h"
#include "platform/engine/render/Camera.h"

class TileControllerView : public Engine::Component, public ITileView {
public:
    static constexpr int CellCount = 64;

    Engine::Camera* _effectCamera = nullptr;
    std::array<TileComponent*, CellCount> _cells{};
    // The cells of the lines a drop would clear wiggle while shown; off, they only light up (the
    // play screen turns it off for reduced motion).
    bool WiggleLines = true;

    const std::array<TileComponent*, CellCount>& Cells() const { return _cells; }
    static Engine::Color GetColor(int index) { return BoardPalette::GetColor(index); }
    static Engine::Color GetParticleColor(Engine::Color color) {
        return TileComponent::ParticleColor(color);
    }

    // Screen mapping, computed on first use and kept while the screen keeps its size: the board
    // does not move during a run, but a desktop window can be resized.
    Engine::Vector2 FirstCellScreenPosition();
    float CellScreenDistanceX();
    float CellScreenDistanceY();
    // Which cell a screen point lies over: (row, column) with fractional parts.
    Float2 IndexAtPosition(Engine::Vector2 screen);
    // Screen point of a cell's centre.
    Engine::Vector3 PositionAtIndex(int row, int col);
    std::vector<TileComponent*> GetSpritesForIndexes(const std::vector<Float2>& positions) const;
    // Forgets the cached mapping (after the window changed size).
    void ResetScreenMapping();

    // ITileView: what the board rules call.
    void ShowCell(int cellIndex, int colorIndex) override;
    void HideCell(int cellIndex) override;
    void PlayCellEffect(int cellIndex, bool big, int colorIndex) override;
    void ActivateCell(int cellIndex) override;
    void HilightFulfilledLines(const TileController& board, IBoardBlock& block, int row,
                               int col) override;
    void UnhilightFulfilledLines(const TileController& board) override;

    bool IsWiggling(const Engine::Transform& t) const;
    const std::vector<int>& HighlightedCells() const { return _highlightedCells; }
    size_t HighlightedDragCellCount() const { return _highlightedDragCells.size(); }

private:
    TileComponent* cell(int index) const;
    Engine::Vector3 cellScreen(int index) const;
    void playHighlightAnim(Engine::Transform& t);
    void stopHighlightAnim(Engine::Transform& t);

    std::vector<int> _highlightedCells;
    std::vector<Engine::Transform*> _highlightedDragCells;
    void forgetMappingIfResized();

    Engine::Vector2 firstCellScreenPos{0, 0};
    int _mappedWidth = 0, _mappedHeight = 0;
    float cellScreenDistanceX = -1;
    float cellScreenDistanceY = -1;
};
