#pragma once
// The players of tolvanis-sim. Each looks at the board mask and the tray and picks one drop:
// a slot and the anchor cell (row * 8 + column) of the block's top-left shape cell.
#include <array>
#include <optional>
#include <string>

#include "board/BoardBits.h"
#include "platform/core/Random.h"

namespace Sim {

enum class PlayerKind { Random, Greedy, Hint };

// "random", "greedy" or "hint"; nothing for any other name.
std::optional<PlayerKind> PlayerNamed(const std::string& name);

struct Drop {
    int Slot = 0;
    int Anchor = 0;
};

// The tray as the player sees it: the block type of each slot still holding one.
using Tray = std::array<std::optional<int>, 3>;

// Lines (rows and columns) that dropping `type` at `anchor` completes.
int LinesCompleted(BoardBits::Mask board, int type, int anchor);

// A legal drop, or nothing when no block of the tray fits anywhere.
//  Random: uniform over every legal (slot, anchor) pair.
//  Greedy: the most lines completed; ties are broken at random.
//  Hint:   the game's own hint search (combos, then a well arranged board) over the whole tray.
std::optional<Drop> Choose(PlayerKind kind, BoardBits::Mask board, const Tray& tray,
                           Engine::Random& random);

}  // namespace Sim
