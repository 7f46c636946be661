/*
 * Shows and hides the board's coloured overlays by switching their game objects on and off, so the
 * objects' own active flags are the record of what is visible. Positions become row-major cell
 * indexes that pick an overlay from the shadow set or the hint set. A new highlight clears its own
 * set first and leaves the other one alone. Tutorial hints belong to no cell: they are moved onto
 * the hint overlay of the wanted cell and then shown.
 */
#include "board/view/ShadowController.h"

namespace {

void show(Engine::MeshRenderer* overlay, Engine::Color color) {
    if (!overlay)
        return;
    overlay->SetColor(color.WithAlpha(overlay->GetColor().a));
    overlay->GetGameObject().SetActive(true);
}

// Takes the common renderer base so that it serves the cell overlays and the tutorial hints alike.
void hide(Engine::Renderer2D* overlay) {
    if (overlay && overlay->GetGameObject().ActiveSelf())
        overlay->GetGameObject().SetActive(false);
}

// Row times 8 plus column, fractions cut off: (2, 5) gives 21.
int cellIndexOf(const BoardPosition& p) {
    return static_cast<int>(p.x) * 8 + static_cast<int>(p.y);
}

}  // namespace

void ShadowController::ActiveHighlightForBlock(::Color color,
                                               const std::vector<BoardPosition>& indexes,
                                               ShadowType type) {
    ActiveHighlightForBlock(Engine::Color(color.r, color.g, color.b, color.a), indexes, type);
}

void ShadowController::ActiveHighlightForBlock(Engine::Color color,
                                               const std::vector<BoardPosition>& indexes,
                                               ShadowType type) {
    DeactiveHighlight(type);
    activeHighlightForIndexes(color, indexes, type);
}

void ShadowController::DeactiveHighlight(ShadowType type) {
    for (auto* overlay : set(type))
        hide(overlay);
}

void ShadowController::DeactiveAllHighlight() {
    DeactiveHighlight(ShadowType::Shadow);
    DeactiveHighlight(ShadowType::Hint);
}

void ShadowController::ShowTutorialHints(const std::vector<BoardPosition>& positions) {
    HideTutorialHints();
    // Overlay i belongs to position i. Positions beyond the number of overlays are dropped, and a
    // skipped position leaves its overlay hidden.
    for (size_t i = 0; i < positions.size() && i < _tutorialHints.size(); ++i) {
        const int index = cellIndexOf(positions[i]);
        if (index < 0 || index >= CellCount || !_hints[static_cast<size_t>(index)])
            continue;
        auto* overlay = _tutorialHints[i];
        overlay->GetTransform().SetPosition(
            _hints[static_cast<size_t>(index)]->GetTransform().Position());
        overlay->GetGameObject().SetActive(true);
    }
}

void ShadowController::HideTutorialHints() {
    for (auto* overlay : _tutorialHints)
        hide(overlay);
}

bool ShadowController::IsShown(ShadowType type, int cellIndex) const {
    if (cellIndex < 0 || cellIndex >= CellCount)
        return false;
    const auto* overlay = set(type)[static_cast<size_t>(cellIndex)];
    return overlay && overlay->GetGameObject().ActiveSelf();
}

int ShadowController::ShownCount(ShadowType type) const {
    int count = 0;
    for (int i = 0; i < CellCount; ++i)
        count += IsShown(type, i) ? 1 : 0;
    return count;
}

void ShadowController::activeHighlightForIndexes(Engine::Color color,
                                                 const std::vector<BoardPosition>& indexes,
                                                 ShadowType type) {
    // Positions come from the board's own placement test, but a stray one must not index
    // outside the overlay set.
    for (const auto& p : indexes) {
        const int index = cellIndexOf(p);
        // Row and column are tested separately because the index alone cannot tell: (0, 9) gives
        // 9, which is a valid index but means the cell (1, 1).
        if (p.x < 0 || p.y < 0 || p.x > 7 || p.y > 7)
            continue;
        show(set(type)[static_cast<size_t>(index)], color);
    }
}
