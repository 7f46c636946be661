/*
 * Checks that a game record has the dimensions and value ranges the game expects, and returns the
 * first problem as text or nothing when there is none. Grid and tray are checked whenever they are
 * present, even if no saved game is flagged, and the cross-field rules come after them.
 */
#include "persistence/GameDataFormat.h"

#include <cmath>

namespace ZUserData {
namespace {

std::optional<std::string> checkGrid(const Board& grid) {
    if (grid.Cells.size() != GameDataShape::Rows) {
        return "the grid has " + std::to_string(grid.Cells.size()) + " rows";
    }
    for (size_t row = 0; row < grid.Cells.size(); ++row) {
        if (grid.Cells[row].Cells.size() != GameDataShape::Columns) {
            return "grid row " + std::to_string(row) + " has " +
                   std::to_string(grid.Cells[row].Cells.size()) + " cells";
        }
    }
    return std::nullopt;
}

std::optional<std::string> checkBlocks(const std::vector<Block>& blocks) {
    if (blocks.size() != GameDataShape::TraySlots) {
        return "the tray has " + std::to_string(blocks.size()) + " blocks";
    }
    for (size_t slot = 0; slot < blocks.size(); ++slot) {
        const Block& block = blocks[slot];
        // Types run from 0 to BlockTypeCount - 1.
        if (block.Type < 0 || block.Type >= GameDataShape::BlockTypeCount) {
            return "tray block " + std::to_string(slot) + " has the unknown type " +
                   std::to_string(block.Type);
        }
        if (block.ColorIndex < 0) {
            return "tray block " + std::to_string(slot) + " has no colour";
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> CheckGameDataShape(const GameData& data) {
    if (data.Grid) {
        if (auto problem = checkGrid(*data.Grid)) {
            return problem;
        }
    }
    if (data.Blocks) {
        if (auto problem = checkBlocks(*data.Blocks)) {
            return problem;
        }
    }
    // Either part may be absent as long as no saved game is claimed.
    if (data.HasSaved && (!data.Grid || !data.Blocks)) {
        return std::string("a saved game without its grid or tray");
    }
    // The finite test is needed beside the sign test: NaN < 0 is false, so NaN would otherwise
    // pass, as would positive infinity.
    if (data.Score < 0 || data.Moves < 0 || !std::isfinite(data.Duration) || data.Duration < 0) {
        return std::string("negative score, moves or duration");
    }
    return std::nullopt;
}

}  // namespace ZUserData
