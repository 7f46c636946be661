#pragma once
// One block of the tray: its cells laid out from the shape matrix and centred on the block's
// origin, one colour of the board's palette, pointer input forwarded to the play screen, and the
// size animations of spawning, picking up and putting back. Once placed, its cells fly onto the
// board. Cells come from a shared pool and go back to it at every rebuild.
#include <array>
#include <functional>
#include <vector>

#include "board/BoardBlock.h"
#include "platform/engine/core/animation/Tween.h"
#include "platform/engine/core/input/Input.h"
#include "platform/engine/core/objects/GameObject.h"
#include "platform/engine/core/objects/World.h"  // ObjectRef, used by Input.h
#include "play/CellComponent.h"

class TileComponent;

class BlockComponent : public Engine::Component,
                       public IBoardBlock,
                       public Engine::IPointerDownHandler,
                       public Engine::IDragHandler,
                       public Engine::IPointerUpHandler {
public:
    static constexpr int MatrixSize = 5;
    using DragCallback = std::function<void(BlockComponent&, Engine::Vector2)>;

    // Where cells come from and go back to (the object pool of the tray).
    struct CellSource {
        std::function<CellComponent*()> Take;
        std::function<void(CellComponent&)> Give;
    };

    DragCallback OnBeginDragCB, OnDragCB, OnEndDragCB;
    // A press the system ended (focus lost, app paused): the block goes home, it is not dropped.
    DragCallback OnCancelDragCB;
    CellSource Cells;
    Engine::Transform* BlockRoot = nullptr;
    float zCellIndexFactor = 1.0f;
    float zCellGlobalFactor = -0.001f;

    int Type = 0;            // the shape, a BlockType value
    Engine::Vector2 Anchor;  // centring offset in fractions of the shape matrix

    // What the board reads of the block.
    int BlockType() const override { return Type; }
    int Width() const override { return _width; }
    int Height() const override { return _height; }
    int ColorIndex() const override { return _colorIndex; }
    CellComponent* CellAt(int row, int col) override { return cellAt(row, col); }
    int CellCount() const override;

    void Build(int type, int colorIndex);
    void CleanUp();
    // The cell at matrix (row, col), or null for an empty entry or an index off the list.
    CellComponent* cellAt(int row, int col) const;
    // Cells in row-major order, empty entries skipped.
    std::vector<CellComponent*> LiveCells() const;
    // The board targets written by the last placement test, in row-major cell order, into a
    // list whose storage is reused (no allocation once it has grown).
    void CollectSnapTargets(std::vector<Float2>& out) const;

    // The pointer hit area of the block, switched on and off but never resized.
    Engine::HitArea2D* _boxCollider = nullptr;
    void EnableCollider(bool enable);
    bool ColliderEnabled() const { return _boxCollider && _boxCollider->Enabled(); }
    void SetBlockPlayable(bool playable);
    bool isPlayable() const { return _isPlayable; }
    bool IsBeingSelected() const { return _isBeingSelected; }
    void UpdateMiniblockScale(float scale);
    // The k-th cell flies to the k-th board cell view and grows to full size.
    void MoveTo(const std::vector<TileComponent*>& renderers, float duration);
    void onBackToPos();
    void Refresh();
    void OnRecycle() { CleanUp(); }

    // Pointer input on the block's hit area, in screen pixels.
    void OnPointerDown(Engine::Vector2 pointer);
    void OnDrag(Engine::Vector2 pointer);
    void OnPointerUp(Engine::Vector2 pointer);
    void OnPointerDown(Engine::PointerEventData& data) override { OnPointerDown(data.Position); }
    void OnDrag(Engine::PointerEventData& data) override { OnDrag(data.Position); }
    void OnPointerUp(Engine::PointerEventData& data) override;

private:
    void updateAnchorPoint();
    void updateShape();
    void showSpawningAnimation();
    void updateZPos();
    Engine::Vector3 cellLocalPosition(int row, int col) const;

    std::array<std::array<int, MatrixSize>, MatrixSize> _blockMatrix{};
    std::vector<CellComponent*> _cells;
    Engine::Tween _backToPos;
    Engine::Tween _spawnTween;
    Engine::Tween _pickUpTween;
    bool _isPlayable = true;
    bool _isBeingSelected = false;
    bool _built = false;
    int _width = 0;
    int _height = 0;
    int _colorIndex = 0;
};
