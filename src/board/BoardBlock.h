#pragma once
// What the board needs of a block placed on it. The draggable block of the play screen implements
// these; SimpleBlock is a headless block built from a shape type (tests, tools, the hint search).
#include <array>
#include <vector>

#include "board/BlockHelper.h"
#include "board/BoardTypes.h"

class IBlockCell {
public:
    virtual ~IBlockCell() = default;
    // The board position the cell will fly to when the block is dropped.
    virtual void SetSnapTo(Float2 position) = 0;
};

class IBoardBlock {
public:
    virtual ~IBoardBlock() = default;
    virtual int BlockType() const = 0;  // the shape, a BlockType value
    virtual int Width() const = 0;      // bounding box of the shape
    virtual int Height() const = 0;
    virtual int ColorIndex() const = 0;
    // The block's cell at matrix row r and column c; null where the shape has no cell.
    virtual IBlockCell* CellAt(int r, int c) = 0;
    virtual int CellCount() const = 0;
};

class SimpleBlock : public IBoardBlock {
public:
    struct Cell : IBlockCell {
        void SetSnapTo(Float2 position) override { SnapTo = position; }
        Float2 SnapTo{-1.0f, -1.0f};
    };

    explicit SimpleBlock(int type = Block1x1, int colorIndex = 0) { Build(type, colorIndex); }

    void Build(int type, int colorIndex);

    int BlockType() const override { return _type; }
    int Width() const override { return _width; }
    int Height() const override { return _height; }
    int ColorIndex() const override { return _colorIndex; }
    IBlockCell* CellAt(int r, int c) override;
    int CellCount() const override { return _cellCount; }

    // The SnapTo of the cell at matrix row r and column c, for inspection.
    Float2 SnapToAt(int r, int c) const;

private:
    int _type = 0;
    int _colorIndex = 0;
    int _width = 0;
    int _height = 0;
    int _cellCount = 0;
    BlockMatrix _matrix{};
    std::array<Cell, 25> _cells{};
};
