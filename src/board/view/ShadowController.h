#pragma once
// The overlays drawn on the board: the drop shadow under a held block, the hint of the last free
// spot and the free-floating tutorial hints. Each overlay keeps its own alpha; showing it in a
// colour only replaces red, green and blue.
#include <array>
#include <vector>

#include "board/TileView.h"
#include "platform/engine/core/objects/GameObject.h"
#include "platform/engine/render/SpriteRenderer.h"

// A board position: x is the row, y the column (whole numbers).
using BoardPosition = Float2;

class ShadowController : public Engine::Component, public IShadowController {
public:
    static constexpr int CellCount = 64;

    std::array<Engine::MeshRenderer*, CellCount> _blockShadows{};
    std::array<Engine::MeshRenderer*, CellCount> _hints{};
    std::vector<Engine::Renderer2D*> _tutorialHints;  // pictures or shapes, placed per step

    void ActiveHighlightForBlock(::Color color, const std::vector<BoardPosition>& indexes,
                                 ShadowType type) override;
    void ActiveHighlightForBlock(Engine::Color color, const std::vector<BoardPosition>& indexes,
                                 ShadowType type);
    void DeactiveHighlight(ShadowType type) override;
    void DeactiveAllHighlight() override;
    void ShowTutorialHints(const std::vector<BoardPosition>& positions) override;
    void HideTutorialHints() override;

    // Read access for tests and the hint search's bookkeeping.
    bool IsShown(ShadowType type, int cellIndex) const;
    int ShownCount(ShadowType type) const;

private:
    std::array<Engine::MeshRenderer*, CellCount>& set(ShadowType type) {
        return type == ShadowType::Shadow ? _blockShadows : _hints;
    }
    const std::array<Engine::MeshRenderer*, CellCount>& set(ShadowType type) const {
        return type == ShadowType::Shadow ? _blockShadows : _hints;
    }
    void activeHighlightForIndexes(Engine::Color color, const std::vector<BoardPosition>& indexes,
                                   ShadowType type);
};
