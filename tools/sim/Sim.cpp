// tolvanis-sim: plays N games headless on the real play screen with a chosen player, drags every
// block the way a finger would, and checks the game as it goes: after each turn the board must
// be exactly the previous one with the block placed and its lines cleared, the score must have
// grown, the tray must hold known blocks; every k moves the game is saved, restored and saved
// again and must come back the same. Prints statistics; exits 1 on the first broken check.
//
//     tolvanis-sim --games 10000 --player greedy --save-every 5 --seed 1
#include <CLI/CLI.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <numeric>
#include <string>
#include <vector>

#include "SimPlayers.h"
#include "board/ScoreController.h"
#include "persistence/GameDataFormat.h"
#include "persistence/GameProfiles.h"
#include "persistence/JsonService.h"
#include "platform/core/Log.h"
#include "play/PlayHarness.h"
#include "screens/popups/GameoverPopup.h"

namespace {

// The help texts in main repeat these defaults by hand, so change both together.
struct Options {
    int Games = 100;
    std::string Player = "random";
    int SaveEvery = 5;
    uint64_t Seed = 1;
};

// The vectors get one entry per finished game, in step with each other; the counters run across
// all games.
struct Totals {
    std::vector<int> Scores, Moves, Lines;
    long TurnEnds = 0, TurnEndsWithAnUnfitBlock = 0, FreshTraysThatFitNowhere = 0;
    long SaveChecks = 0;
};

// A type of its own lets run report a broken check while other exceptions pass through it.
class Failure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The condition is evaluated before the call, so a runUntil passed here has already played its
// frames when the result is judged.
void require(bool condition, const std::string& what) {
    if (!condition)
        throw Failure(what);
}

// A slot whose block is not shown stays unset, so positions in the result still match the slot
// numbers used for dropping.
Sim::Tray trayOf(PlayTest::Harness& game) {
    Sim::Tray tray;
    for (int slot = 0; slot < 3; ++slot) {
        BlockComponent& block = game.Slot(slot);
        if (DragableBlockController::IsShown(block))
            tray[static_cast<size_t>(slot)] = block.Type;
    }
    return tray;
}

// Unset slots are skipped, so an empty tray gives false.
bool anyFits(BoardBits::Mask board, const Sim::Tray& tray) {
    return std::any_of(tray.begin(), tray.end(), [&](const auto& type) {
        return type && BoardBits::Fits(board, *type) != 0;
    });
}

// The board, colour board and tray agree with each other and with the rules.
void checkState(PlayTest::Harness& game) {
    TileController& board = game.Board();
    // Bit n of the mask is cell n of both boards. A negative colour index marks an empty cell, so
    // the three views can be compared cell by cell.
    const BoardBits::Mask mask = board.LogicMask();
    for (int cell = 0; cell < 64; ++cell) {
        const bool filled = (mask >> cell) & 1;
        require(board.logicBoard()[static_cast<size_t>(cell)] == (filled ? 1 : 0),
                "the board mask and the logic board differ at cell " + std::to_string(cell));
        require((board.colorIndexBoard()[static_cast<size_t>(cell)] >= 0) == filled,
                "the colour board and the logic board differ at cell " + std::to_string(cell));
    }
    // Holds only between turns, once clearing is done, which is why playOneGame waits for
    // readyForADrop before it calls this.
    require(BoardBits::FullRowFlags(mask) == 0 && BoardBits::FullColumnFlags(mask) == 0,
            "a full line was left on the board");
    for (int slot = 0; slot < 3; ++slot) {
        BlockComponent& block = game.Slot(slot);
        if (!DragableBlockController::IsShown(block))
            continue;
        // playOneGame later uses the type as an index into the table of placed blocks, so it must
        // lie in 0..28.
        require(block.Type >= 0 && block.Type < 29, "a tray block of unknown type");
        require(block.ColorIndex() >= 0, "a tray block without a colour");
    }
}

// Tests the condition before each frame and once more after the last, so one that already holds
// costs no frames. The limit turns a stuck game into a failed check instead of an endless wait.
// The condition is called repeatedly and should have no side effects.
template <class Done>
bool runUntil(PlayTest::Harness& game, Done done, int frameLimit) {
    for (int i = 0; i < frameLimit && !done(); ++i)
        game.Frames(1);
    return done();
}

// Playing alone is not enough: during a drag, or while the tray still waits for new blocks, a
// snapshot of the tray would not show what the player can choose from.
bool readyForADrop(PlayTest::Harness& game) {
    return game.Play().State() == Gameplay::GameState::Playing &&
           !game.Play().CurrentDraggingBlock() && !game.Tray().NeedSpawnNewBlock();
}

// Takes the record by value, so clearing the duration leaves the caller's copy alone. Comparing
// the text covers whatever fields the JSON holds without listing them here.
std::string recordText(ZUserData::GameData record) {
    record.Duration = 0;  // the play timer runs on through the restore's frames
    return ZUserData::JsonService::ToJson(record, false);
}

// Save, restore through the play screen's restore, save again: the same game both times.
void checkSaveAndRestore(PlayTest::Harness& game) {
    auto* service = Profile::GameProfiles::GameDataService();
    service->SaveGame();
    // This must be a copy, not a reference: the second SaveGame below renews the service's data,
    // and the comparison would then set the record against itself.
    const ZUserData::GameData saved = service->GetGameData();
    require(!ZUserData::CheckGameDataShape(saved), "a saved game fails the shape check");
    // The live values are read before the reset, as they are what the restored game is measured
    // against.
    const BoardBits::Mask board = game.Board().LogicMask();
    const Sim::Tray tray = trayOf(game);
    const int score = game.Score().Score, moves = game.Play().BlockMoves();
    // Without the reset, a load that did nothing would still pass, because the old game would
    // still be in place.
    game.Play().onReset();
    game.Load(saved);
    require(game.Board().LogicMask() == board, "the restored board differs");
    require(trayOf(game) == tray, "the restored tray differs");
    require(game.Score().Score == score && game.Play().BlockMoves() == moves,
            "the restored score or move count differs");
    service->SaveGame();
    require(recordText(service->GetGameData()) == recordText(saved),
            "saving the restored game gives another record");
}

// One game from a full tray to its game over; returns false when it did not end in time.
void playOneGame(PlayTest::Harness& game, Sim::PlayerKind player, const Options& options,
                 Engine::Random& random, Totals& totals) {
    // Each round waits until a drop is possible, checks the position, predicts the next board,
    // drops, and compares. A game that stalls leaves through a Failure thrown by require.
    int moves = 0, lines = 0;
    bool turnEnded = false, gameOver = false;
    auto turnToken = game.Play().OnTurnEnded.Add([&] { turnEnded = true; });
    auto overToken = game.Play().OnGameOverShown.Add([&] { gameOver = true; });
    while (!gameOver) {
        // The game may end instead of becoming ready, so the wait accepts either; the test after
        // it tells them apart.
        require(runUntil(
                    game, [&] { return readyForADrop(game) || gameOver; }, 600),
                "the play screen never became ready for a drop");
        if (gameOver)
            break;
        checkState(game);
        const BoardBits::Mask before = game.Board().LogicMask();
        const Sim::Tray tray = trayOf(game);
        const auto drop = Sim::Choose(player, before, tray, random);
        // No choice means that no block fits, so the only correct outcome is game over. It gets
        // 900 frames to show, against 600 for the other waits.
        if (!drop) {
            require(runUntil(
                        game, [&] { return gameOver; }, 900),
                    "nothing fits, yet the game did not end");
            break;
        }
        const int type = *tray[static_cast<size_t>(drop->Slot)];
        const int scoreBefore = game.Score().Score;
        // The expected board is worked out from the bit tables alone, apart from the play screen's
        // own code, so the two can disagree. Clearing then edits it in place and returns the
        // number of lines removed.
        BoardBits::Mask expected =
            before | BoardBits::GetTables()
                         .Placed[static_cast<size_t>(type)][static_cast<size_t>(drop->Anchor)];
        const int cleared = BoardBits::ClearFullLines(expected);
        // Still true from the previous turn, so it is reset, and before the drag, so that a turn
        // ending during the drag is not missed.
        turnEnded = false;
        // The anchor packs two coordinates into one cell number: 19 becomes 2 and 3.
        game.DragTo(drop->Slot, drop->Anchor / 8, drop->Anchor % 8);
        require(runUntil(
                    game, [&] { return turnEnded; }, 600),
                "the drop never ended its turn");
        ++moves;
        lines += cleared;
        ++totals.TurnEnds;
        require(game.Board().LogicMask() == expected,
                "the board after the drop is not the board with the block placed and cleared");
        // A score at the largest int cannot grow, so there an unchanged value passes.
        require(game.Score().Score > scoreBefore || game.Score().Score == INT32_MAX,
                "the drop did not add to the score");
        require(game.Play().BlockMoves() == moves, "the move count is off");
        const Sim::Tray after = trayOf(game);
        // Fresh means full now but not before the drop, as when the last remaining block is played
        // and three new ones appear. The lambdas test whether a slot is set, not its type, so type
        // 0 counts as a block.
        const bool fresh = std::all_of(after.begin(), after.end(), [](auto t) { return t; }) &&
                           !std::all_of(tray.begin(), tray.end(), [](auto t) { return t; });
        bool unfit = false;
        for (const auto& t : after)
            unfit |= t && BoardBits::Fits(expected, *t) == 0;
        // Adds 0 or 1, so a turn counts once however many of its blocks do not fit.
        totals.TurnEndsWithAnUnfitBlock += unfit;
        if (fresh && !anyFits(expected, after))
            ++totals.FreshTraysThatFitNowhere;
        // With SaveEvery at 5 this is tried after moves 5, 10 and so on. It is skipped when no
        // block fits, since the game is about to end, or when the screen is still busy; a skipped
        // check is not made up later.
        if (options.SaveEvery > 0 && moves % options.SaveEvery == 0 && anyFits(expected, after) &&
            readyForADrop(game)) {
            checkSaveAndRestore(game);
            ++totals.SaveChecks;
        }
    }
    // Both callbacks write to locals of this call. Left registered, they would write to dead
    // variables in the next game.
    game.Play().OnTurnEnded.Remove(turnToken);
    game.Play().OnGameOverShown.Remove(overToken);
    // Must be read before the replay below starts another game.
    totals.Scores.push_back(game.Score().Score);
    totals.Moves.push_back(moves);
    totals.Lines.push_back(lines);
    // The replay button's path to a new game.
    game.Play().GameOverUI->OnReplay();
    // The zero move count tells the new game from the old one, which may still be on the screen.
    require(runUntil(
                game, [&] { return readyForADrop(game) && game.Play().BlockMoves() == 0; }, 600),
            "replay did not start a new game");
}

// The game's files go to memory (/dev/shm) where there is one: every save syncs to the disk,
// and on a busy disk the syncs would take far longer than the games.
std::string memoryFolder() {
    std::error_code error;
    // With an error code, a missing /dev/shm gives false instead of an exception, and the usual
    // temporary folder is used.
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", error)
                                           ? std::filesystem::path("/dev/shm")
                                           : std::filesystem::temp_directory_path();
    std::string pattern = (base / "tolvanis-sim-XXXXXX").string();
    // mkdtemp creates the folder and replaces the X characters in place, so afterwards pattern
    // holds the real path.
    return ::mkdtemp(pattern.data()) ? pattern : std::string();
}

// Picks an actual value by rounded rank, without interpolating: of four values the median is the
// third, since 0.5 * 3 + 0.5 is 2. The list must not be empty. It is sorted as a copy, so the
// caller keeps its game order.
int percentile(std::vector<int> values, double p) {
    std::sort(values.begin(), values.end());
    const size_t i = static_cast<size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[i];
}

// Starting from 0.0 makes the sum a double, so large scores cannot overflow an int.
double mean(const std::vector<int>& values) {
    return std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
}

void printSummary(const char* name, const std::vector<int>& values) {
    std::printf(
        "%-15s mean %8.1f  min %6d  p10 %6d  p25 %6d  median %6d  p75 %6d  p90 %6d  "
        "max %6d\n",
        name, mean(values), percentile(values, 0), percentile(values, 0.1),
        percentile(values, 0.25), percentile(values, 0.5), percentile(values, 0.75),
        percentile(values, 0.9), percentile(values, 1));
}

void printHistogram(const std::vector<int>& scores) {
    const int top = percentile(scores, 1);
    // Doubles the bin width until at most 12 bins remain: a top score of 1000 gives 20 at width
    // 50, then 10 at width 100, which makes 11 bins.
    int width = 50;
    while (top / width >= 12)
        width *= 2;
    // The extra bin holds the top score itself, whose index is top / width.
    std::vector<int> counts(static_cast<size_t>(top / width + 1));
    for (int s : scores)
        ++counts[static_cast<size_t>(s / width)];
    std::printf("score histogram (bins of %d):\n", width);
    for (size_t b = 0; b < counts.size(); ++b)
        std::printf("  %6zu-%-6zu %7d %5.1f%%\n", b * size_t(width), (b + 1) * size_t(width) - 1,
                    counts[b], 100.0 * counts[b] / static_cast<double>(scores.size()));
}

void printStatistics(const Options& o, const Totals& t, double seconds) {
    std::printf("tolvanis-sim: %zu games, player %s, save and restore every %d moves, seed %llu\n",
                t.Scores.size(), o.Player.c_str(), o.SaveEvery,
                static_cast<unsigned long long>(o.Seed));
    printSummary("score", t.Scores);
    printSummary("moves per game", t.Moves);
    printSummary("lines per game", t.Lines);
    printHistogram(t.Scores);
    // At least 1 in the divisor avoids dividing by zero when no turn was played.
    std::printf("turn ends with a tray block that fits nowhere: %.1f%% (%ld of %ld)\n",
                100.0 * static_cast<double>(t.TurnEndsWithAnUnfitBlock) /
                    static_cast<double>(std::max(1L, t.TurnEnds)),
                t.TurnEndsWithAnUnfitBlock, t.TurnEnds);
    std::printf("games ended by a fresh tray of which no block fits: %.1f%% (%ld)\n",
                100.0 * static_cast<double>(t.FreshTraysThatFitNowhere) /
                    static_cast<double>(t.Scores.size()),
                t.FreshTraysThatFitNowhere);
    // Reached only when no check failed, because run returns at the first Failure.
    std::printf("save and restore checks: %ld, all equal; invariant checks: %ld turns, all held\n",
                t.SaveChecks, t.TurnEnds);
    std::printf("time: %.1f s (%.1f games/s)\n", seconds,
                static_cast<double>(t.Scores.size()) / seconds);
}

// Plays the games; the play screen (and its last save at quit) is gone when this returns.
int run(const Options& o, Sim::PlayerKind player, const std::string& dataDir) {
    PlayTest::Harness game({o.Seed, dataDir});
    if (!game.Booted()) {
        std::fprintf(stderr, "tolvanis-sim: the play screen did not boot\n");
        return 1;
    }
    // The player draws from its own generator, seeded differently from the game: seed 1 gives
    // 7920. It carries on from game to game, so repeating a late game means playing the earlier
    // ones again with the same seed.
    Engine::Random random(o.Seed * 7919 + 1);
    Totals totals;
    const auto start = std::chrono::steady_clock::now();
    try {
        for (int g = 0; g < o.Games; ++g)
            playOneGame(game, player, o, random, totals);
    } catch (const Failure& failure) {
        // Scores grows only when a game finishes, so its size plus one is the game in progress.
        // The move number is a running total over all games.
        std::fprintf(stderr, "tolvanis-sim: game %zu, move %ld: %s\n", totals.Scores.size() + 1,
                     totals.TurnEnds, failure.what());
        return 1;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    printStatistics(o, totals, seconds);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    CLI::App cli{"Plays games headless on the real play screen and checks them.", "tolvanis-sim"};
    // The statistics divide by the number of games and index into their scores, so zero games must
    // be refused here.
    cli.add_option("--games", o.Games, "How many games (default 100)")->check(CLI::PositiveNumber);
    cli.add_option("--player", o.Player, "random, greedy or hint (default random)");
    cli.add_option("--save-every", o.SaveEvery,
                   "Save, restore and compare every K moves; 0: never (default 5)")
        ->check(CLI::NonNegativeNumber);
    cli.add_option("--seed", o.Seed, "Seed of the game and of the player (default 1)");
    // This macro returns from main by itself when parsing fails or help is requested.
    CLI11_PARSE(cli, argc, argv);
    const auto player = Sim::PlayerNamed(o.Player);
    if (!player) {
        std::fprintf(stderr, "tolvanis-sim: --player: expected random, greedy or hint\n");
        return 2;
    }
    // Set before run, so that booting the play screen is quiet as well.
    Engine::Log::SetMinimumLevel(Engine::LogLevel::Error);
    const std::string dataDir = memoryFolder();
    const int status = run(o, *player, dataDir);
    std::error_code ignored;
    // Runs after a failed check too, since run reports failure by its return value. The error code
    // keeps a failed cleanup from replacing that status with an exception.
    std::filesystem::remove_all(dataDir, ignored);
    return status;
}
