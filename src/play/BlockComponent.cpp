/*
 * Turns a shape number and a colour into a block of cells, animates it and forwards pointer events
 * to callbacks. Build() copies the shape's matrix, takes one cell per filled square through
 * Cells.Take and lays them out around the block's centre; CleanUp() hands them back through
 * Cells.Give. The cell list has a slot for each matrix square, null where the square is empty, so
 * row and column give the index. The spawn, pick-up and return tweens all drive the block's own
 * scale, so the handlers end one before starting another.
 */
#include "play/BlockComponent.h"

#include "board/BlockHelper.h"
#include "board/view/TileComponent.h"
#include "play/effects/Motion.h"
#include "support/core/Constants.h"

namespace {

constexpr float CellDistance = Constants::GameplayConfig::CellDistanceX;
constexpr float TrayScale = Constants::GameplayConfig::LocalScaleInSheft[0];
constexpr float HeldScale = 1.15f;

}  // namespace

// Call CleanUp() first on a block that still holds cells, because updateShape() empties the list
// without giving them back.
void BlockComponent::Build(int type, int colorIndex) {
    // The remainder of a negative number is negative in C++, so the count is added and the
    // remainder taken again. With 10 shapes, -1 becomes 9 and 23 becomes 3.
    Type = ((type % BlockHelper::GetBlockCount()) + BlockHelper::GetBlockCount()) %
           BlockHelper::GetBlockCount();
    _colorIndex = colorIndex;
    const auto matrix = BlockHelper::CloneBlockMatrix(Type);
    for (int r = 0; r < MatrixSize; ++r)
        for (int c = 0; c < MatrixSize; ++c)
            _blockMatrix[static_cast<size_t>(r)][static_cast<size_t>(c)] =
                matrix[static_cast<size_t>(r)][static_cast<size_t>(c)];
    _built = true;
    updateShape();
    showSpawningAnimation();
}

void BlockComponent::CleanUp() {
    GetTransform().SetLocalScale(Engine::Vector3(TrayScale, TrayScale, TrayScale));
    for (CellComponent* cell : _cells) {
        if (!cell)
            continue;
        // The move is completed and the scale reset before Give, since the cell may serve another
        // block afterwards.
        cell->CompleteMove();
        cell->GetTransform().SetLocalScale(Engine::Vector3::One());
        if (Cells.Give)
            Cells.Give(*cell);
    }
    _cells.clear();
}

CellComponent* BlockComponent::cellAt(int row, int col) const {
    // Only the combined index is checked, so the column must itself lie below MatrixSize; a larger
    // one would land in the next row.
    const int index = row * MatrixSize + col;
    if (index < 0 || index >= static_cast<int>(_cells.size()))
        return nullptr;
    return _cells[static_cast<size_t>(index)];
}

// Counts the matrix and not the cell list, so the number stays the same after CleanUp().
int BlockComponent::CellCount() const {
    if (!_built)
        return 0;
    int count = 0;
    for (const auto& row : _blockMatrix)
        for (int v : row)
            count += v != 0 ? 1 : 0;
    return count;
}

std::vector<CellComponent*> BlockComponent::LiveCells() const {
    std::vector<CellComponent*> cells;
    for (CellComponent* cell : _cells)
        if (cell)
            cells.push_back(cell);
    return cells;
}

void BlockComponent::CollectSnapTargets(std::vector<Float2>& out) const {
    // Replaces what the caller's vector held. The targets follow in the order of LiveCells(), row
    // by row.
    out.clear();
    for (const CellComponent* cell : _cells)
        if (cell)
            out.push_back(cell->SnapTo);
}

void BlockComponent::EnableCollider(bool enable) {
    if (_boxCollider)
        _boxCollider->SetEnabled(enable);
}

void BlockComponent::SetBlockPlayable(bool playable) {
    _isPlayable = playable;
    for (CellComponent* cell : _cells)
        if (cell)
            cell->UpdateBlockColor(playable);
}

void BlockComponent::UpdateMiniblockScale(float scale) {
    for (CellComponent* cell : _cells)
        if (cell)
            cell->GetTransform().SetLocalScale(Engine::Vector3(scale, scale, scale));
}

// Pairs the live cells, row by row, with the tiles in order. For slots A, empty, B and tiles t0,
// t1, A goes to t0 and B to t1. A null tile still uses up its turn and leaves its cell where it
// is, and cells beyond the last tile do not move.
void BlockComponent::MoveTo(const std::vector<TileComponent*>& renderers, float duration) {
    size_t k = 0;
    for (CellComponent* cell : _cells) {
        if (!cell)
            continue;
        if (k >= renderers.size())
            break;
        TileComponent* target = renderers[k++];
        if (!target)
            continue;
        cell->MoveTo(target->GetTransform().Position(), duration);
        Engine::Tweens::Scale(cell->GetTransform(), 1.0f, duration);
    }
}

void BlockComponent::onBackToPos() {
    _isBeingSelected = false;
    // A pick-up growth still running would fight the shrink.
    _pickUpTween.Kill();
    // A second call during the return leaves the running tween alone instead of starting the
    // shrink afresh.
    if (!_backToPos.IsActive()) {
        _backToPos =
            Engine::Tweens::Scale(GetTransform(), TrayScale, 0.2f * Effect::Motion::TimeScale())
                .SetEase(Engine::Ease::InOutSine)
                .SetLink(GetGameObject())
                .OnComplete([this] { updateZPos(); });
    }
    // Takes effect at once, while the block as a whole is still shrinking to its tray size.
    UpdateMiniblockScale(1.0f);
}

void BlockComponent::Refresh() {
    for (CellComponent* cell : _cells)
        if (cell)
            cell->Refresh();
}

void BlockComponent::OnPointerDown(Engine::Vector2 pointer) {
    // Comes before the playable check, so a press ends a running return for a greyed block too.
    if (_backToPos.IsActive())
        _backToPos.Complete();
    _backToPos = {};
    if (!_isPlayable)
        return;
    _isBeingSelected = true;
    // The growth from spawning must stop first, or two tweens would set the same scale.
    _spawnTween.Kill(true);
    _pickUpTween =
        Engine::Tweens::Scale(GetTransform(), HeldScale, 0.2f * Effect::Motion::TimeScale())
            .SetEase(Engine::Ease::InOutSine)
            .SetLink(GetGameObject());
    if (OnBeginDragCB)
        OnBeginDragCB(*this, pointer);
}

void BlockComponent::OnDrag(Engine::Vector2 pointer) {
    // Forwarded also for a greyed block; the play screen ignores moves of a block it is not
    // dragging.
    if (OnDragCB)
        OnDragCB(*this, pointer);
}

void BlockComponent::OnPointerUp(Engine::PointerEventData& data) {
    // A cancelled pointer reaches its callback even when the block is not playable, while a normal
    // release is passed on only for a playable one.
    if (!data.Cancelled) {
        OnPointerUp(data.Position);
        return;
    }
    if (OnCancelDragCB)
        OnCancelDragCB(*this, data.Position);
}

void BlockComponent::OnPointerUp(Engine::Vector2 pointer) {
    if (_isPlayable && OnEndDragCB)
        OnEndDragCB(*this, pointer);
}

void BlockComponent::updateAnchorPoint() {
    const auto size = BlockHelper::GetBlockSize(Type);
    _width = static_cast<int>(size.x);
    _height = static_cast<int>(size.y);
    // Half the distance between the first and last cell, as a fraction of the matrix side.
    // cellLocalPosition() multiplies by MatrixSize again to get the centre in cells.
    Anchor = {static_cast<float>(_width - 1) / MatrixSize * 0.5f,
              static_cast<float>(_height - 1) / MatrixSize * 0.5f};
}

// A block three cells wide has its centre at column 1, so columns 0, 1 and 2 lie at -1, 0 and 1
// cell distances; at a width of two they lie at -0.5 and 0.5. The row is subtracted because rows
// count downwards while y grows upwards.
Engine::Vector3 BlockComponent::cellLocalPosition(int row, int col) const {
    return {(static_cast<float>(col) - Anchor.x * MatrixSize) * CellDistance,
            (Anchor.y * MatrixSize - static_cast<float>(row)) * CellDistance,
            zCellGlobalFactor * (zCellIndexFactor * static_cast<float>(row * MatrixSize) +
                                 static_cast<float>(col))};
}

void BlockComponent::updateShape() {
    // Must run before the loop, since cellLocalPosition() reads the anchor.
    updateAnchorPoint();
    _cells.clear();
    for (int i = 0; i < MatrixSize; ++i) {
        for (int j = 0; j < MatrixSize; ++j) {
            if (_blockMatrix[static_cast<size_t>(i)][static_cast<size_t>(j)] == 0 || !Cells.Take) {
                // The null keeps later cells at row * MatrixSize + column, where cellAt() looks
                // for them. Without a Take function the whole list is null.
                _cells.push_back(nullptr);
                continue;
            }
            CellComponent* cell = Cells.Take();
            // The parent is set first because the local values below are relative to it. They are
            // all written anew, so nothing remains from the cell's earlier use.
            cell->GetTransform().SetParent(BlockRoot ? BlockRoot : &GetTransform(), false);
            cell->GetTransform().SetLocalPosition(cellLocalPosition(i, j));
            cell->GetTransform().SetLocalEulerAngles(Engine::Vector3::Zero());
            cell->GetTransform().SetLocalScale(Engine::Vector3::One());
            cell->ColorIndex = _colorIndex;
            cell->updateView();
            cell->PlaySpawnEffect();
            _cells.push_back(cell);
        }
    }
}

void BlockComponent::showSpawningAnimation() {
    // Starts from a tenth of full size. The cells' spawn effect, first played in updateShape(),
    // plays again when the growth ends.
    GetTransform().SetLocalScale(Engine::Vector3(0.1f, 0.1f, 0.1f));
    _spawnTween = Engine::Tweens::Scale(GetTransform(), TrayScale, 0.1f)
                      .SetEase(Engine::Ease::InOutSine)
                      .SetLink(GetGameObject())
                      .OnComplete([this] {
                          for (CellComponent* cell : _cells)
                              if (cell)
                                  cell->PlaySpawnEffect();
                      });
}

void BlockComponent::updateZPos() {
    for (int i = 0; i < MatrixSize; ++i)
        for (int j = 0; j < MatrixSize; ++j)
            if (CellComponent* cell = cellAt(i, j)) {
                auto p = cell->GetTransform().LocalPosition();
                // Only the depth is restored; x and y stay as they are.
                p.z = cellLocalPosition(i, j).z;
                cell->GetTransform().SetLocalPosition(p);
            }
}
