// The real program in a real X server, killed with SIGKILL at random moments while xdotool plays:
// every finished turn is on disk, so each restart resumes the last finished turn exactly (board,
// tray, score, moves), and the file is always readable. A game that has ended and is then killed
// is not brought back: the next start begins a new game.
#include <gtest/gtest.h>

#include <chrono>
#include <random>

#include "common/TempDir.h"
#include "play/e2e/PlayWindow.h"

namespace {

using namespace PlayE2E;
using ZUserData::GameData;

using Grid = std::array<int, 64>;

Grid gridOf(const GameData& record) {
    Grid grid{};
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
            grid[size_t(r * 8 + c)] = record.Grid->Cells[size_t(r)].Cells[size_t(c)].ColorIndex;
    return grid;
}

bool fits(const Grid& grid, int type, int row, int col) {
    const BlockMatrix& shape = BlockHelper::GetBlockMatrix(type);
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c) {
            if (!shape[size_t(r)][size_t(c)])
                continue;
            const int y = row + r, x = col + c;
            if (y < 0 || y > 7 || x < 0 || x > 7 || grid[size_t(y * 8 + x)] >= 0)
                return false;
        }
    return true;
}

// The board after placing the block and emptying the full rows and columns.
Grid place(Grid grid, int type, int color, int row, int col) {
    const BlockMatrix& shape = BlockHelper::GetBlockMatrix(type);
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c)
            if (shape[size_t(r)][size_t(c)])
                grid[size_t((row + r) * 8 + col + c)] = color;
    std::array<bool, 64> clear{};
    for (int i = 0; i < 8; ++i) {
        bool fullRow = true, fullCol = true;
        for (int j = 0; j < 8; ++j) {
            fullRow = fullRow && grid[size_t(i * 8 + j)] >= 0;
            fullCol = fullCol && grid[size_t(j * 8 + i)] >= 0;
        }
        for (int j = 0; j < 8; ++j) {
            clear[size_t(i * 8 + j)] = clear[size_t(i * 8 + j)] || fullRow;
            clear[size_t(j * 8 + i)] = clear[size_t(j * 8 + i)] || fullCol;
        }
    }
    for (size_t i = 0; i < 64; ++i)
        if (clear[i])
            grid[i] = -1;
    return grid;
}

struct Move {
    int Slot = -1, Type = 0, Color = 0, Row = 0, Col = 0;
};

// A fitting placement of some tray block, picked at random among all of them.
std::optional<Move> pickMove(const GameData& record, std::mt19937& random) {
    std::vector<Move> moves;
    const Grid grid = gridOf(record);
    for (int s = 0; s < 3; ++s) {
        const ZUserData::Block& block = (*record.Blocks)[size_t(s)];
        if (block.IsEmpty)
            continue;
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 8; ++c)
                if (fits(grid, block.Type, r, c))
                    moves.push_back({s, block.Type, block.ColorIndex, r, c});
    }
    if (moves.empty())
        return std::nullopt;
    return moves[std::uniform_int_distribution<size_t>(0, moves.size() - 1)(random)];
}

bool sameTurn(const GameData& a, const GameData& b) {
    if (a.Score != b.Score || a.Moves != b.Moves || gridOf(a) != gridOf(b))
        return false;
    for (size_t s = 0; s < 3; ++s) {
        const auto &x = (*a.Blocks)[s], &y = (*b.Blocks)[s];
        if (x.IsEmpty != y.IsEmpty || x.Type != y.Type || x.ColorIndex != y.ColorIndex)
            return false;
    }
    return true;
}

class Program {
public:
    Program(const Xvfb& x, const fs::path& data, const fs::path& log, int seed)
        : _pid(Spawn({TOLVANIS_BINARY, "--data-dir", data.string(), "--seed", std::to_string(seed),
                      "--log-level", "info"},
                     {"DISPLAY=" + x.Display(), "SDL_VIDEODRIVER=x11", "SDL_RENDER_DRIVER=software",
                      "SDL_AUDIODRIVER=dummy"},
                     log.string())) {}
    ~Program() { Kill(); }
    bool Started() const { return _pid > 0; }
    void Kill() {
        if (_pid <= 0)
            return;
        kill(_pid, SIGKILL);
        waitpid(_pid, nullptr, 0);
        _pid = -1;
    }

private:
    pid_t _pid;
};

// Waits until the file holds a running game whose move count differs from `moves`, or a game
// that has ended (the record cleared).
std::optional<GameData> waitForTurn(const fs::path& data, int moves,
                                    std::chrono::milliseconds limit = 4000ms) {
    std::optional<GameData> seen;
    const auto done = [&] { return seen && (!seen->HasSaved || seen->Moves != moves); };
    WaitFor(
        [&] {
            seen = ReadSavedGame(data);
            return done();
        },
        limit);
    return done() ? seen : std::nullopt;
}

// Drags the block and waits for its turn end. A loaded machine may still be fading the play
// screen in or drop a motion event: a drag that changed nothing (the block flew back) is made
// again, which is safe since the stored turn is still the one aimed from.
std::optional<GameData> dropAndWait(const Pointer& pointer, const fs::path& data, const Move& move,
                                    int moves) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        pointer.Drag(move.Slot, move.Type, move.Row, move.Col);
        if (auto next = waitForTurn(data, moves, 3000ms))
            return next;
    }
    return std::nullopt;
}

}  // namespace

TEST(CrashSafetyEndToEnd, EveryRestartAfterAKillResumesTheLastFinishedTurn) {
    if (!OnPath("Xvfb") || !OnPath("xdotool"))
        GTEST_SKIP() << "Xvfb or xdotool is missing";
    Xvfb x;
    ASSERT_TRUE(x.Running()) << "Xvfb did not start";
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("random seed " + std::to_string(seed));
    std::mt19937 random(seed);
    const Testing::TempDir scratch("tolvanis-crash-e2e");
    const fs::path dir = scratch.Dir();
    const fs::path data = dir / "data", log = dir / "log.txt";
    // A known position to start from: the tray's contents must be known to aim at the board.
    // The driven game may run out of moves; the next run then starts from it again.
    const auto start = [&] {
        WriteSavedGame(data, Record({"00000...", "........", "........", "........", "........",
                                     "........", "........", "........"},
                                    {{0, 2, false}, {9, 4, false}, {18, 3, false}}));
        return *ReadSavedGame(data);
    };
    GameData last = start();

    for (int run = 0; run < 6; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        const std::string onDisk = ReadFile(SavedGamePath(data));
        Program game(x, data, log, 11 + run);
        ASSERT_TRUE(game.Started());
        const std::string window = FindWindow(x.Display(), 10000ms);
        ASSERT_FALSE(window.empty()) << ReadFile(log);
        const Pointer pointer(x.Display(), window);
        // The restore marks the stored game as taken and writes it back once drawn, so the file
        // changes; the play screen is up soon after.
        ASSERT_TRUE(WaitFor([&] { return ReadFile(SavedGamePath(data)) != onDisk; }, 15000ms))
            << ReadFile(log);
        std::this_thread::sleep_for(700ms);

        // The first drop after the restart shows that the restored game is the stored one: the
        // board it leaves is the stored board with this block placed, the other slots as stored.
        const std::optional<Move> first = pickMove(last, random);
        ASSERT_TRUE(first) << "the driven game ran out of moves";
        const std::optional<GameData> after = dropAndWait(pointer, data, *first, last.Moves);
        ASSERT_TRUE(after) << ReadFile(log);
        if (!after->HasSaved) {  // that drop ended the game
            last = start();
            continue;
        }
        EXPECT_EQ(after->Moves, last.Moves + 1);
        EXPECT_GT(after->Score, last.Score);
        EXPECT_EQ(gridOf(*after),
                  place(gridOf(last), first->Type, first->Color, first->Row, first->Col));
        const bool refilled = std::count_if(last.Blocks->begin(), last.Blocks->end(),
                                            [](const auto& b) { return !b.IsEmpty; }) == 1;
        for (int s = 0; s < 3 && !refilled; ++s) {
            const auto &was = (*last.Blocks)[size_t(s)], &now = (*after->Blocks)[size_t(s)];
            EXPECT_EQ(now.IsEmpty, was.IsEmpty || s == first->Slot) << s;
            EXPECT_EQ(now.Type, was.Type) << s;
        }
        last = *after;

        // More turns, then a kill at a random moment of a random later drag or turn end.
        const int turns = std::uniform_int_distribution<int>(0, 2)(random);
        for (int t = 0; t <= turns; ++t) {
            const std::optional<Move> move = pickMove(last, random);
            ASSERT_TRUE(move);
            if (t == turns) {
                const auto delay =
                    std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 1400)(random));
                std::thread killer([&] {
                    std::this_thread::sleep_for(delay);
                    game.Kill();
                });
                pointer.Drag(move->Slot, move->Type, move->Row, move->Col);
                killer.join();
                break;
            }
            const std::optional<GameData> next = dropAndWait(pointer, data, *move, last.Moves);
            ASSERT_TRUE(next) << "slot " << move->Slot << " type " << move->Type << " at "
                              << move->Row << "," << move->Col << "\n"
                              << ReadFile(log);
            if (!next->HasSaved)
                break;  // the game is over: the record stays cleared
            last = *next;
        }
        pointer.Up();
        // Nothing unreadable; the file holds the last finished turn, which is the one seen or,
        // when the kill came after the drag's turn end, the next one.
        game.Kill();
        const std::optional<GameData> stored = ReadSavedGame(data);
        ASSERT_TRUE(stored) << "the saved game cannot be read after the kill";
        if (!stored->HasSaved) {  // the game ended before the kill: start again
            last = start();
            continue;
        }
        if (stored->Moves == last.Moves)
            EXPECT_TRUE(sameTurn(*stored, last));
        else
            EXPECT_EQ(stored->Moves, last.Moves + 1);
        last = *stored;
    }
}

TEST(CrashSafetyEndToEnd, AGameKilledAfterItEndedIsNotResumed) {
    if (!OnPath("Xvfb") || !OnPath("xdotool"))
        GTEST_SKIP() << "Xvfb or xdotool is missing";
    Xvfb x;
    ASSERT_TRUE(x.Running()) << "Xvfb did not start";
    const Testing::TempDir scratch("tolvanis-over-e2e");
    const fs::path dir = scratch.Dir();
    const fs::path data = dir / "data";
    // Two holes in every row and column and no 3x3 space: the single cell fills one hole
    // without completing a line and the 3x3 fits nowhere, so that drop ends the game.
    std::array<std::string, 8> rows;
    for (int r = 0; r < 8; ++r) {
        rows[size_t(r)] = "11111111";
        rows[size_t(r)][size_t(r)] = rows[size_t(r)][size_t((r + 4) % 8)] = '.';
    }
    for (const int killAfterMs : {0, 2500, 5500}) {
        SCOPED_TRACE("killed " + std::to_string(killAfterMs) + " ms after the game ended");
        fs::remove_all(dir);
        const fs::path log = dir / "log.txt";
        WriteSavedGame(data, Record(rows, {{0, 2, false}, {18, 3, false}, {0, 1, true}}, 40));
        {
            const std::string written = ReadFile(SavedGamePath(data));
            Program game(x, data, log, 5);
            const std::string window = FindWindow(x.Display(), 10000ms);
            ASSERT_FALSE(window.empty()) << ReadFile(log);
            // Restored (cleared, then written back once drawn): the file has changed.
            ASSERT_TRUE(WaitFor([&] { return ReadFile(SavedGamePath(data)) != written; }, 15000ms));
            std::this_thread::sleep_for(700ms);
            Pointer(x.Display(), window).Drag(0, 0, 0, 0);
            // The drop's turn end finds nothing that fits: the game is over, and no turn-end
            // save may write it back as running.
            std::this_thread::sleep_for(700ms + std::chrono::milliseconds(killAfterMs));
            game.Kill();
        }
        const std::optional<GameData> stored = ReadSavedGame(data);
        ASSERT_TRUE(stored);
        EXPECT_FALSE(stored->HasSaved);
        // The next start begins a new game on an empty board: a drop anywhere near the middle
        // fits, and its turn end writes one move and only that block's cells.
        Program again(x, data, log, 6);
        const std::string window = FindWindow(x.Display(), 10000ms);
        ASSERT_FALSE(window.empty());
        std::this_thread::sleep_for(3000ms);
        const Pointer pointer(x.Display(), window);
        const auto from = SlotPoint(0, 0), to = PointerFor(0, 4, 3);
        pointer.MoveTo(from[0], from[1]);
        pointer.Down();
        for (int i = 1; i <= 6; ++i)
            pointer.MoveTo(from[0] + (to[0] - from[0]) * i / 6,
                           from[1] + (to[1] - from[1]) * i / 6);
        std::this_thread::sleep_for(120ms);
        pointer.Up();
        std::optional<GameData> fresh;
        WaitFor(
            [&] {
                fresh = ReadSavedGame(data);
                return fresh && fresh->HasSaved;
            },
            4000ms);
        ASSERT_TRUE(fresh && fresh->HasSaved) << ReadFile(log);
        EXPECT_EQ(fresh->Moves, 1);
        EXPECT_LT(fresh->Score, 40);
        const Grid grid = gridOf(*fresh);
        EXPECT_LE(std::count_if(grid.begin(), grid.end(), [](int c) { return c >= 0; }), 9);
    }
}
