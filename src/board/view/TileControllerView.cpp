/*
 * Draws the board's cells, maps screen points to cells and previews the lines a drop would clear.
 * The mapping is measured from the screen positions of cells 0, 1 and 8, cached, and dropped when
 * the screen size differs from the one it was measured for. The preview remembers the board cells
 * and dragged cells it touched, so that removing it can restore their colour, glow and rotation.
 * Showing a preview removes the previous one first.
 */
#include "board/view/TileControllerView.h"

#include <algorithm>
#include <cmath>

#include "board/TileController.h"
#include "platform/engine/core/animation/Tween.h"
#include "platform/engine/render/Screen.h"

namespace {

bool contains(const std::vector<int>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

// Null for an index off the board as well as for an unset slot; callers test the result.
TileComponent* TileControllerView::cell(int index) const {
    if (index < 0 || index >= CellCount)
        return nullptr;
    return _cells[static_cast<size_t>(index)];
}

// A missing cell or camera gives the zero vector. Two such results are 0 apart, which the distance
// methods treat as not yet measured.
Engine::Vector3 TileControllerView::cellScreen(int index) const {
    TileComponent* c = cell(index);
    if (!c || !_effectCamera)
        return {};
    return _effectCamera->WorldToScreenPoint(c->GetTransform().Position());
}

// The remembered size starts at 0 by 0, so the first call on a real screen also lands in the
// reset.
void TileControllerView::forgetMappingIfResized() {
    if (Engine::Screen::Width() == _mappedWidth && Engine::Screen::Height() == _mappedHeight)
        return;
    ResetScreenMapping();
    _mappedWidth = Engine::Screen::Width();
    _mappedHeight = Engine::Screen::Height();
}

Engine::Vector2 TileControllerView::FirstCellScreenPosition() {
    forgetMappingIfResized();
    // (0, 0) stands for not measured. While there is no camera the value stays (0, 0), and the
    // next call tries again.
    if (firstCellScreenPos == Engine::Vector2{0, 0})
        firstCellScreenPos = cellScreen(0).XY();
    return firstCellScreenPos;
}

float TileControllerView::CellScreenDistanceX() {
    forgetMappingIfResized();
    if (cellScreenDistanceX <= 0)
        cellScreenDistanceX = std::fabs(cellScreen(0).x - cellScreen(1).x);
    return cellScreenDistanceX;
}

float TileControllerView::CellScreenDistanceY() {
    forgetMappingIfResized();
    // Cells 0 and 8 share a column in neighbouring rows, so their y difference is one row's
    // height.
    if (cellScreenDistanceY <= 0)
        cellScreenDistanceY = std::fabs(cellScreen(0).y - cellScreen(8).y);
    return cellScreenDistanceY;
}

void TileControllerView::ResetScreenMapping() {
    firstCellScreenPos = {0, 0};
    cellScreenDistanceX = cellScreenDistanceY = -1;
}

Float2 TileControllerView::IndexAtPosition(Engine::Vector2 screen) {
    const Engine::Vector2 first = FirstCellScreenPosition();
    const float dx = CellScreenDistanceX(), dy = CellScreenDistanceY();
    // Without a mapping (no camera yet) every point is off the board.
    if (dx <= 0 || dy <= 0)
        return {-100.0f, -100.0f};
    // Rows count downwards while screen y grows upwards, hence the swapped subtraction for y. With
    // the first cell at (100, 900) and distances of 50, the point (225, 800) gives row 2 and
    // column 2.5. Whole numbers are cell centres, so 2.5 lies on the border between columns 2 and
    // 3.
    return {(first.y - screen.y) / dy, (screen.x - first.x) / dx};
}

Engine::Vector3 TileControllerView::PositionAtIndex(int row, int col) {
    const Engine::Vector2 first = FirstCellScreenPosition();
    return {first.x + CellScreenDistanceX() * static_cast<float>(col),
            first.y - CellScreenDistanceY() * static_cast<float>(row), 0.0f};
}

std::vector<TileComponent*> TileControllerView::GetSpritesForIndexes(
    const std::vector<Float2>& positions) const {
    std::vector<TileComponent*> sprites;
    sprites.reserve(positions.size());
    // An index off the board adds a null entry, so result i still belongs to position i.
    for (const Float2& p : positions)
        sprites.push_back(cell(static_cast<int>(p.x) * 8 + static_cast<int>(p.y)));
    return sprites;
}

void TileControllerView::ShowCell(int cellIndex, int colorIndex) {
    if (TileComponent* c = cell(cellIndex)) {
        c->SetVisible(true);
        c->SetColor(GetColor(colorIndex));
    }
}

void TileControllerView::HideCell(int cellIndex) {
    if (TileComponent* c = cell(cellIndex))
        c->SetVisible(false);
}

void TileControllerView::PlayCellEffect(int cellIndex, bool big, int colorIndex) {
    TileComponent* c = cell(cellIndex);
    if (!c)
        return;
    if (big)
        c->PlayEffectBig(GetColor(colorIndex));
    else
        c->PlayEffectSmall(GetColor(colorIndex));
}

void TileControllerView::ActivateCell(int cellIndex) {
    if (TileComponent* c = cell(cellIndex))
        c->GetGameObject().SetActive(true);
}

void TileControllerView::HilightFulfilledLines(const TileController& board, IBoardBlock& block,
                                               int row, int col) {
    // The lists below are only appended to, so the old preview must be undone and emptied first.
    UnhilightFulfilledLines(board);
    const std::vector<int>& rows = board.FilledRows();
    const std::vector<int>& cols = board.FilledCols();
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c) {
            // r and c count inside the block's 5 by 5 grid, row and col place that grid on the
            // board: with row 3, the block's r = 1 is board row 4.
            if (!contains(rows, row + r) && !contains(cols, col + c))
                continue;
            // The block's cells are engine components; the board only knows their interface.
            if (auto* component = dynamic_cast<Engine::Component*>(block.CellAt(r, c)))
                _highlightedDragCells.push_back(&component->GetTransform());
        }
    const auto& logic = board.logicBoard();
    // Takes only squares whose logic value is 1, and takes the crossing of a filled row and a
    // filled column once.
    auto addCell = [&](int index) {
        if (logic[static_cast<size_t>(index)] == 1 && !contains(_highlightedCells, index))
            _highlightedCells.push_back(index);
    };
    for (int r : rows)
        for (int c = 0; c < 8; ++c)
            addCell(r * 8 + c);
    for (int c : cols)
        for (int r = 0; r < 8; ++r)
            addCell(r * 8 + c);
    const Engine::Color color = GetColor(block.ColorIndex());
    for (int index : _highlightedCells)
        if (TileComponent* c = cell(index)) {
            c->SetColor(color);
            c->SetGlow(true);
            playHighlightAnim(c->GetTransform());
        }
    for (Engine::Transform* t : _highlightedDragCells)
        playHighlightAnim(*t);
}

void TileControllerView::UnhilightFulfilledLines(const TileController& board) {
    for (int index : _highlightedCells)
        if (TileComponent* c = cell(index)) {
            // The colour comes from the board's current colour indexes, not from a copy made when
            // the preview began.
            c->SetColor(GetColor(board.colorIndexBoard()[static_cast<size_t>(index)]));
            c->SetGlow(false);
            stopHighlightAnim(c->GetTransform());
        }
    _highlightedCells.clear();
    // These are plain pointers kept since the preview was shown, so the dragged block's cells must
    // still exist here.
    for (Engine::Transform* t : _highlightedDragCells)
        stopHighlightAnim(*t);
    _highlightedDragCells.clear();
}

bool TileControllerView::IsWiggling(const Engine::Transform& t) const {
    return Engine::Tweens::IsTweening(&t.GetGameObject());
}

void TileControllerView::playHighlightAnim(Engine::Transform& t) {
    // Starts upright even when the wiggle is off.
    t.SetLocalEulerAngles(Engine::Vector3::Zero());
    if (!WiggleLines)
        return;
    // One swing takes 0.4 seconds at an even 40 degrees per second, and ends upright so that the
    // next loop joins without a jump. The game object serves as the id by which the tween is found
    // and killed.
    Engine::Tweens::NewSequence()
        .Append(Engine::Tweens::LocalRotate(t, {0, 0, 4}, 0.1f))
        .Append(Engine::Tweens::LocalRotate(t, {0, 0, -4}, 0.2f))
        .Append(Engine::Tweens::LocalRotate(t, {0, 0, 0}, 0.1f))
        .SetLoops(-1)
        .SetId(&t.GetGameObject())
        .SetLink(t.GetGameObject());
}

void TileControllerView::stopHighlightAnim(Engine::Transform& t) {
    Engine::Tweens::Kill(&t.GetGameObject());
    // The tween may be killed in mid-swing, so the tilt is removed by hand.
    t.SetLocalEulerAngles(Engine::Vector3::Zero());
}
