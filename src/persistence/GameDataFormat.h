#pragma once
// The on-disk form of the saved game: field lists of GameData and its parts, and the shape check
// that keeps a record the restore code cannot index (8 rows of 8 cells, 3 tray blocks of known
// types) from being treated as a saved game.
#include <optional>
#include <string>

#include "persistence/Json.h"
#include "support/core/GameRecords.h"

namespace ZUserData {

RECORD_FIELDS(Cell) {
    v.Member("ColorIndex", r.ColorIndex);
}
RECORD_FIELDS(Row) {
    v.Member("Cells", r.Cells);
}
RECORD_FIELDS(Board) {
    v.Member("Cells", r.Cells);
}
RECORD_FIELDS(Block) {
    v.Member("Type", r.Type);
    v.Member("ColorIndex", r.ColorIndex);
    v.Member("IsEmpty", r.IsEmpty);
}
RECORD_FIELDS(GameData) {
    v.Member("HasSaved", r.HasSaved);
    v.Member("IsBreakBestScore", r.IsBreakBestScore);
    v.Member("UsedOneMoreChance", r.UsedOneMoreChance);
    v.Member("Score", r.Score);
    v.Member("Grid", r.Grid);
    v.Member("Blocks", r.Blocks);
    v.Member("Duration", r.Duration);
    v.Member("Moves", r.Moves);
    v.Member("OMCBlockIDs", r.OMCBlockIDs);
    v.Member("LinesCleared", r.LinesCleared);
    v.Member("BestCombo", r.BestCombo);
}

struct GameDataShape {
    static constexpr int Rows = 8;
    static constexpr int Columns = 8;
    static constexpr int TraySlots = 3;
    static constexpr int BlockTypeCount = 29;  // BlockType values 0..28
};

// Why the record cannot be restored, or nothing when it has the shape the restore code expects.
// A record that holds no game (no grid and no tray, as a new one) is fine.
std::optional<std::string> CheckGameDataShape(const GameData& data);

}  // namespace ZUserData
