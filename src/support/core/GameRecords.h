#pragma once
// The saved-game record and its parts, shared by the board, the tray, the score controller (which
// fill and read it) and the record store (which writes it). Field order is the on-disk order.
// Absent references are empty optionals: a record never filled by a game has no Grid, no Blocks
// and no OMCBlockIDs.
#include <cstdint>
#include <optional>
#include <vector>

namespace ZUserData {

struct Cell {
    int32_t ColorIndex = 0;  // colour index of the block filling the cell; negative when empty
};

struct Row {
    std::vector<Cell> Cells;  // one per column, left first
};

struct Board {
    std::vector<Row> Cells;  // one per board row, top first
};

struct Block {
    int32_t Type = 0;  // BlockType value
    int32_t ColorIndex = 0;
    bool IsEmpty = false;  // the slot's block was already placed
};

struct GameData {
    bool HasSaved = false;
    bool IsBreakBestScore = false;
    bool UsedOneMoreChance = false;
    int32_t Score = 0;
    std::optional<Board> Grid;
    std::optional<std::vector<Block>> Blocks;
    float Duration = 0.0f;
    int32_t Moves = 0;
    std::optional<std::vector<int32_t>> OMCBlockIDs;
    // The running game's share of the statistics so far: lines cleared and the most lines one
    // block cleared. Records written before these were kept lack them and read as 0.
    int32_t LinesCleared = 0;
    int32_t BestCombo = 0;
};

}  // namespace ZUserData
