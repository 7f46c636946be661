/*
 * Builds a headless block from a shape number and lends out its cells, so that the board can store
 * snap positions in them.
 */
#include "board/BoardBlock.h"

void SimpleBlock::Build(int type, int colorIndex) {
    _type = type % BlockHelper::GetBlockCount();
    // The remainder keeps the sign: -1 stays -1 and becomes 28.
    if (_type < 0)
        _type += BlockHelper::GetBlockCount();
    _colorIndex = colorIndex;
    _matrix = BlockHelper::CloneBlockMatrix(_type);
    const Float2 size = BlockHelper::GetBlockSize(_type);
    _width = static_cast<int>(size.x);
    _height = static_cast<int>(size.y);
    _cellCount = BlockHelper::GetCellCount(_type);
    _cells = {};
}

IBlockCell* SimpleBlock::CellAt(int r, int c) {
    if (r < 0 || r >= 5 || c < 0 || c >= 5)
        return nullptr;
    if (_matrix[static_cast<size_t>(r)][static_cast<size_t>(c)] == 0)
        return nullptr;
    // Points into this block, which keeps ownership.
    return &_cells[static_cast<size_t>(r * 5 + c)];
}

Float2 SimpleBlock::SnapToAt(int r, int c) const {
    if (r < 0 || r >= 5 || c < 0 || c >= 5)
        return {-1.0f, -1.0f};
    return _cells[static_cast<size_t>(r * 5 + c)].SnapTo;
}
