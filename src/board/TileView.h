#pragma once
// The board's view side as seen by the board rules: the 64 cell views (show, hide, colour,
// effects), the drop-preview highlight and the overlays drawn over the cells. Headless code uses
// the empty implementations; the play screen implements them with sprites.
#include <vector>

#include "board/BoardTypes.h"

class IBoardBlock;
class TileController;

class ITileView {
public:
    virtual ~ITileView() = default;
    // Shows a filled cell in the colour of `colorIndex`.
    virtual void ShowCell(int cellIndex, int colorIndex) { (void)cellIndex, (void)colorIndex; }
    virtual void HideCell(int cellIndex) { (void)cellIndex; }
    // Plays the big or small burst on a cell in the colour of `colorIndex`.
    virtual void PlayCellEffect(int cellIndex, bool big, int colorIndex) {
        (void)cellIndex, (void)big, (void)colorIndex;
    }
    // Makes the cell's view object active.
    virtual void ActivateCell(int cellIndex) { (void)cellIndex; }
    // Drop preview: the board's FilledRows/FilledCols hold the lines the drop would complete.
    virtual void HilightFulfilledLines(const TileController& board, IBoardBlock& block, int row,
                                       int col) {
        (void)board, (void)block, (void)row, (void)col;
    }
    virtual void UnhilightFulfilledLines(const TileController& board) { (void)board; }
};

// Overlays on the board cells: the drop shadow, the hint and the tutorial hint.
class IShadowController {
public:
    virtual ~IShadowController() = default;
    // Hides the set, then shows its overlays at the given board positions in `color` (keeping the
    // overlays' own alpha).
    virtual void ActiveHighlightForBlock(Color color, const std::vector<Float2>& indexes,
                                         ShadowType type) = 0;
    virtual void DeactiveHighlight(ShadowType type) = 0;
    virtual void DeactiveAllHighlight() {
        DeactiveHighlight(ShadowType::Shadow);
        DeactiveHighlight(ShadowType::Hint);
    }
    virtual void ShowTutorialHints(const std::vector<Float2>& indexes) { (void)indexes; }
    virtual void HideTutorialHints() {}
};
