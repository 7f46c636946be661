/*
 * Turns a board mask and a three-slot tray into one drop for a simulated player. Choose dispatches
 * on the player kind; random and greedy both start from the full list of legal drops, while hint
 * asks the search first and falls back to greedy. Nothing is kept between calls except the state
 * of the caller's random generator.
 */
#include "SimPlayers.h"

#include <bit>
#include <vector>

#include "board/HintSearch.h"

namespace Sim {
namespace {

std::vector<Drop> legalDrops(BoardBits::Mask board, const Tray& tray) {
    std::vector<Drop> drops;
    for (int slot = 0; slot < 3; ++slot) {
        if (!tray[static_cast<size_t>(slot)])
            continue;
        // Each pass clears the lowest set bit, so anchors come out in ascending order: a mask of
        // 0b10100 gives 2, then 4.
        for (BoardBits::Mask fits = BoardBits::Fits(board, *tray[static_cast<size_t>(slot)]);
             fits != 0; fits &= fits - 1)
            drops.push_back({slot, std::countr_zero(fits)});
    }
    return drops;
}

std::optional<Drop> greedy(BoardBits::Mask board, const Tray& tray, Engine::Random& random) {
    const std::vector<Drop> drops = legalDrops(board, tray);
    std::vector<Drop> best;
    // Starting below zero lets a drop that completes no lines become a candidate. With line counts
    // 0, 2, 1, 2, the second and fourth drops remain.
    int most = -1;
    for (const Drop& d : drops) {
        const int lines = LinesCompleted(board, *tray[static_cast<size_t>(d.Slot)], d.Anchor);
        if (lines > most) {
            most = lines;
            best.clear();
        }
        if (lines == most)
            best.push_back(d);
    }
    if (best.empty())
        return std::nullopt;
    return best[static_cast<size_t>(random.Range(0, static_cast<int>(best.size())))];
}

std::optional<Drop> hint(BoardBits::Mask board, const Tray& tray, Engine::Random& random) {
    std::vector<int> blocks;
    for (const auto& type : tray)
        if (type)
            blocks.push_back(*type);
    HintSearch search;
    // Past the crowding test: the search runs on every board, not only on crowded ones.
    const HintSearch::Result result =
        search.SearchNow(board, blocks, HintType::Puttable_Combos_WellArranged, random, 64);
    if (result.Chosen && result.Chosen->BoardIndex >= 0)
        for (int slot = 0; slot < 3; ++slot)
            if (tray[static_cast<size_t>(slot)] == result.Chosen->BlockType &&
                BoardBits::FitsAt(board, result.Chosen->BlockType, result.Chosen->BoardIndex))
                return Drop{slot, result.Chosen->BoardIndex};
    return greedy(board, tray, random);  // no order places a block: any fitting drop will do
}

}  // namespace

std::optional<PlayerKind> PlayerNamed(const std::string& name) {
    if (name == "random")
        return PlayerKind::Random;
    if (name == "greedy")
        return PlayerKind::Greedy;
    if (name == "hint")
        return PlayerKind::Hint;
    return std::nullopt;
}

int LinesCompleted(BoardBits::Mask board, int type, int anchor) {
    // Type and anchor index the table unchecked, so pass a pair that fits the board.
    BoardBits::Mask after =
        board |
        BoardBits::GetTables().Placed[static_cast<size_t>(type)][static_cast<size_t>(anchor)];
    return BoardBits::ClearFullLines(after);
}

std::optional<Drop> Choose(PlayerKind kind, BoardBits::Mask board, const Tray& tray,
                           Engine::Random& random) {
    switch (kind) {
        case PlayerKind::Random: {
            const std::vector<Drop> drops = legalDrops(board, tray);
            if (drops.empty())
                return std::nullopt;
            // Stays in bounds only while Range excludes its upper limit.
            return drops[static_cast<size_t>(random.Range(0, static_cast<int>(drops.size())))];
        }
        case PlayerKind::Greedy:
            return greedy(board, tray, random);
        case PlayerKind::Hint:
            return hint(board, tray, random);
    }
    return std::nullopt;
}

}  // namespace Sim
