// The real program's window under Xvfb, changed with xdotool as a window manager would. Its size
// and place are remembered across runs (not with --window); and after each resize (portrait,
// landscape, odd) a screenshot shows the whole board and the tray apart from it, and a block
// dragged from where the tray shows it lands on the cell the pointer aims at.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <regex>

#include "common/TempDir.h"
#include "play/e2e/PlayWindow.h"
#include "support/core/BlockPalettes.h"

namespace {

using namespace PlayE2E;

const std::vector<std::string> kEnv = {"SDL_VIDEODRIVER=x11", "SDL_RENDER_DRIVER=software",
                                       "SDL_AUDIODRIVER=dummy"};

std::vector<std::string> withDisplay(const Xvfb& x) {
    std::vector<std::string> env = kEnv;
    env.push_back("DISPLAY=" + x.Display());
    return env;
}

// "WxH+X+Y" of a window, as xdotool reads it from the X server.
std::string geometryOf(const Xvfb& x, const std::string& window) {
    const std::string text =
        Capture("DISPLAY=" + x.Display() + " xdotool getwindowgeometry " + window + " 2>&1");
    std::smatch m;
    if (!std::regex_search(text, m,
                           std::regex(R"(Position: (-?\d+),(-?\d+)[^]*Geometry: (\d+)x(\d+))")))
        return "?" + text;
    return m[3].str() + "x" + m[4].str() + "+" + m[1].str() + "+" + m[2].str();
}

std::string storedWindow(const fs::path& data) {
    const std::string text = ReadFile(data / "prefs.json");
    try {
        return nlohmann::json::parse(text)["strings"].value("window_geometry", "");
    } catch (const std::exception&) {
        return "";
    }
}

// Asks the program to quit as the desktop would; it saves and ends with status 0.
void quit(pid_t app) {
    kill(app, SIGTERM);
    EXPECT_TRUE(ExitedWith(app, 0, 20000ms));
}

}  // namespace

TEST(WindowEndToEnd, ReopensWhereAndAsLargeAsItWasLeft) {
    if (!OnPath("Xvfb") || !OnPath("xdotool"))
        GTEST_SKIP() << "Xvfb or xdotool is missing";
    Xvfb x;
    ASSERT_TRUE(x.Running()) << "Xvfb did not start";
    const Testing::TempDir scratch("tolvanis-window-e2e");
    const fs::path dir = scratch.Dir();
    const fs::path data = dir / "data", log = dir / "log.txt";
    fs::create_directories(data);
    const std::string xdo = "DISPLAY=" + x.Display() + " xdotool ";
    auto run = [&](std::vector<std::string> extra) {
        std::vector<std::string> args = {TOLVANIS_BINARY, "--data-dir", data.string(), "--ads",
                                         "off"};
        args.insert(args.end(), extra.begin(), extra.end());
        return Spawn(args, withDisplay(x), log.string());
    };

    // First start: the default window, centred on the 1280x1024 screen.
    pid_t app = run({});
    ASSERT_GT(app, 0);
    std::string window = FindWindow(x.Display(), 30000ms);
    ASSERT_FALSE(window.empty()) << ReadFile(log);
    EXPECT_TRUE(WaitFor([&] { return geometryOf(x, window) == "540x960+370+32"; }, 5000ms))
        << geometryOf(x, window);
    Capture(xdo + "windowsize " + window + " 700 800");
    Capture(xdo + "windowmove " + window + " 100 50");
    EXPECT_TRUE(WaitFor([&] { return storedWindow(data) == "700x800+100+50"; }, 10000ms))
        << storedWindow(data);
    // Moved again just before quitting: the quit stores it.
    Capture(xdo + "windowmove " + window + " 120 40");
    quit(app);
    EXPECT_EQ(storedWindow(data), "700x800+120+40");

    // The next start opens there.
    app = run({});
    ASSERT_GT(app, 0);
    window = FindWindow(x.Display(), 30000ms);
    ASSERT_FALSE(window.empty()) << ReadFile(log);
    EXPECT_TRUE(WaitFor([&] { return geometryOf(x, window) == "700x800+120+40"; }, 5000ms))
        << geometryOf(x, window);
    quit(app);

    // --window wins for its run and leaves the remembered window alone.
    app = run({"--window", "600x700"});
    ASSERT_GT(app, 0);
    window = FindWindow(x.Display(), 30000ms);
    ASSERT_FALSE(window.empty()) << ReadFile(log);
    EXPECT_TRUE(WaitFor([&] { return geometryOf(x, window) == "600x700+340+162"; }, 5000ms))
        << geometryOf(x, window);
    Capture(xdo + "windowsize " + window + " 650 720");
    std::this_thread::sleep_for(1500ms);
    quit(app);
    EXPECT_EQ(storedWindow(data), "700x800+120+40");
}

// The same under a window manager, which puts a frame around the window: the remembered place
// is the inside's, so no run reopens the window lower by the title bar; a window opened full
// screen comes back to that place and size when full screen is left.
TEST(WindowEndToEnd, KeepsItsPlaceUnderAWindowManager) {
    if (!OnPath("Xvfb") || !OnPath("xdotool") || !OnPath("openbox"))
        GTEST_SKIP() << "Xvfb, xdotool or openbox is missing";
    Xvfb x;
    ASSERT_TRUE(x.Running()) << "Xvfb did not start";
    // Kept when the test fails, to look at.
    const fs::path dir =
        fs::temp_directory_path() / ("tolvanis-window-wm-e2e-" + std::to_string(getpid()));
    fs::remove_all(dir);
    const fs::path data = dir / "data", log = dir / "log.txt";
    fs::create_directories(data);
    const pid_t wm = Spawn({"openbox"}, {"DISPLAY=" + x.Display()}, (dir / "wm.txt").string());
    ASSERT_GT(wm, 0);
    std::this_thread::sleep_for(500ms);
    auto writePrefs = [&](int fullScreen) {
        std::ofstream(data / "prefs.json")
            << R"({"ints":{"full_screen":)" << fullScreen
            << R"(},"floats":{},"strings":{"window_geometry":"700x800+100+50"}})";
    };
    auto run = [&] {
        return Spawn({TOLVANIS_BINARY, "--data-dir", data.string(), "--ads", "off"}, withDisplay(x),
                     log.string());
    };

    writePrefs(0);
    std::string firstSeen;
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        const pid_t app = run();
        ASSERT_GT(app, 0);
        const std::string window = FindWindow(x.Display(), 30000ms);
        ASSERT_FALSE(window.empty()) << ReadFile(log);
        // Placed, framed and settled: the same for a second.
        std::string seen;
        WaitFor(
            [&] {
                const std::string before = geometryOf(x, window);
                std::this_thread::sleep_for(1000ms);
                seen = geometryOf(x, window);
                return seen == before;
            },
            10000ms);
        if (firstSeen.empty())
            firstSeen = seen;
        EXPECT_EQ(seen, firstSeen) << "moved between runs";
        quit(app);
        EXPECT_EQ(storedWindow(data), "700x800+100+50");
    }

    writePrefs(1);
    const pid_t app = run();
    ASSERT_GT(app, 0);
    const std::string window = FindWindow(x.Display(), 30000ms);
    ASSERT_FALSE(window.empty()) << ReadFile(log);
    EXPECT_TRUE(WaitFor([&] { return geometryOf(x, window).rfind("1280x1024", 0) == 0; }, 5000ms))
        << geometryOf(x, window);
    const std::string xdo = "DISPLAY=" + x.Display() + " xdotool ";
    Capture(xdo + "windowfocus --sync " + window + " 2>/dev/null");
    Capture(xdo + "key --window " + window + " F11 2>/dev/null");
    EXPECT_TRUE(WaitFor([&] { return geometryOf(x, window) == firstSeen; }, 5000ms))
        << geometryOf(x, window) << " instead of " << firstSeen;
    std::this_thread::sleep_for(1000ms);
    quit(app);
    EXPECT_EQ(storedWindow(data), "700x800+100+50");
    kill(wm, SIGTERM);
    waitpid(wm, nullptr, 0);
    if (!::testing::Test::HasFailure())
        fs::remove_all(dir);
}

namespace {

// A screenshot of the window as xdotool's X server shows it, 0xRRGGBB per pixel.
struct Picture {
    int Width = 0, Height = 0;
    std::vector<uint32_t> Pixels;
    uint32_t At(int x, int y) const { return Pixels[size_t(y) * size_t(Width) + size_t(x)]; }
};

std::optional<Picture> grab(const Xvfb& x, const std::string& window, const fs::path& file) {
    Capture("DISPLAY=" + x.Display() + " import -window " + window + " " + file.string() +
            " 2>/dev/null");
    SDL_Surface* loaded = IMG_Load(file.c_str());
    if (!loaded)
        return std::nullopt;
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB888, 0);
    SDL_FreeSurface(loaded);
    if (!rgb)
        return std::nullopt;
    Picture p;
    p.Width = rgb->w;
    p.Height = rgb->h;
    for (int y = 0; y < rgb->h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(
            static_cast<const uint8_t*>(rgb->pixels) + y * rgb->pitch);
        for (int col = 0; col < rgb->w; ++col)
            p.Pixels.push_back(row[col] & 0xFFFFFFu);
    }
    SDL_FreeSurface(rgb);
    return p;
}

// The board's frame and the gaps between its cells are drawn in this colour.
constexpr uint32_t FrameColour = 0x121735;

struct Band {
    int First, Last;
    float Centre() const { return float(First + Last) / 2; }
};

// The lines of the board's grid along one axis: bands of rows (or columns) in which the frame's
// colour runs across a good part of the board. Rows through the cells only meet it in the short
// gaps between cells.
std::vector<Band> gridLines(const Picture& p, bool rows) {
    const int lines = rows ? p.Height : p.Width, length = rows ? p.Width : p.Height;
    std::vector<int> longest(size_t(lines), 0);
    for (int i = 0; i < lines; ++i)
        for (int j = 0, run = 0; j < length; ++j) {
            run = (rows ? p.At(j, i) : p.At(i, j)) == FrameColour ? run + 1 : 0;
            longest[size_t(i)] = std::max(longest[size_t(i)], run);
        }
    const int best = *std::max_element(longest.begin(), longest.end());
    std::vector<Band> bands;
    for (int i = 0; i < lines; ++i) {
        if (best == 0 || longest[size_t(i)] < best * 2 / 5)
            continue;
        if (!bands.empty() && bands.back().Last == i - 1)
            bands.back().Last = i;
        else
            bands.push_back({i, i});
    }
    return bands;
}

struct Box {
    int X0 = 0, Y0 = 0, X1 = -1, Y1 = -1;  // inclusive
    bool Empty() const { return X1 < X0; }
    bool Overlaps(const Box& o) const {
        return X0 <= o.X1 && o.X0 <= X1 && Y0 <= o.Y1 && o.Y0 <= Y1;
    }
    int CentreX() const { return (X0 + X1) / 2; }
    int CentreY() const { return (Y0 + Y1) / 2; }
};

bool near(uint32_t a, uint32_t b, int tolerance) {
    for (int shift : {0, 8, 16})
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance)
            return false;
    return true;
}

// Where a block of this colour shows outside the board (the tray), or an empty box.
Box blobOf(const Picture& p, uint32_t colour, const Box& board) {
    Box b{p.Width, p.Height, -1, -1};
    int count = 0;
    for (int y = 0; y < p.Height; ++y)
        for (int x = 0; x < p.Width; ++x)
            if (near(p.At(x, y), colour, 28) && !Box{x, y, x, y}.Overlaps(board)) {
                b = {std::min(b.X0, x), std::min(b.Y0, y), std::max(b.X1, x), std::max(b.Y1, y)};
                ++count;
            }
    return count >= 20 ? b : Box{};
}

struct Grid {
    std::vector<Band> Rows, Columns;
    Box Outer() const {
        return {Columns.front().First, Rows.front().First, Columns.back().Last, Rows.back().Last};
    }
    float CellX(int col) const {
        return (Columns[size_t(col)].Centre() + Columns[size_t(col) + 1].Centre()) / 2;
    }
    float CellY(int row) const {
        return (Rows[size_t(row)].Centre() + Rows[size_t(row) + 1].Centre()) / 2;
    }
    float Pitch() const { return (Rows.back().Centre() - Rows.front().Centre()) / 8; }
};

}  // namespace

TEST(WindowEndToEnd, AResizedWindowShowsTheWholeGameAndTakesDropsWherePointed) {
    if (!OnPath("Xvfb") || !OnPath("xdotool") || !OnPath("import"))
        GTEST_SKIP() << "Xvfb, xdotool or ImageMagick's import is missing";
    Xvfb x;
    ASSERT_TRUE(x.Running()) << "Xvfb did not start";
    // Kept when the test fails, to look at.
    const fs::path dir =
        fs::temp_directory_path() / ("tolvanis-resize-e2e-" + std::to_string(getpid()));
    fs::remove_all(dir);
    const fs::path data = dir / "data", log = dir / "log.txt";
    // An empty board and three single cells of colours that stand out from the background.
    const int colours[] = {0, 2, 4};
    WriteSavedGame(
        data, Record({"........", "........", "........", "........", "........", "........",
                      "........", "........"},
                     {{0, colours[0], false}, {0, colours[1], false}, {0, colours[2], false}}));
    const std::string written = ReadFile(SavedGamePath(data));
    const pid_t app = Spawn({TOLVANIS_BINARY, "--data-dir", data.string(), "--ads", "off"},
                            withDisplay(x), log.string());
    ASSERT_GT(app, 0);
    const std::string window = FindWindow(x.Display(), 30000ms);
    ASSERT_FALSE(window.empty()) << ReadFile(log);
    ASSERT_TRUE(WaitFor([&] { return ReadFile(SavedGamePath(data)) != written; }, 45000ms))
        << ReadFile(log);
    const std::string xdo = "DISPLAY=" + x.Display() + " xdotool ";
    Capture(xdo + "windowmove " + window + " 0 0");
    const Pointer pointer(x.Display(), window);

    const struct {
        int Width, Height;
        bool Landscape;
        int Row, Col;  // where this size's drop aims
    } sizes[] = {
        {540, 960, false, 1, 1},
        {1280, 720, true, 6, 2},
        {401, 957, false, 3, 5},
    };
    int moves = 0;
    for (const auto& s : sizes) {
        SCOPED_TRACE(std::to_string(s.Width) + "x" + std::to_string(s.Height));
        Capture(xdo + "windowsize " + window + " " + std::to_string(s.Width) + " " +
                std::to_string(s.Height));
        // Redrawn at the new size: the picture has stopped changing, and the whole grid (nine
        // lines each way) is in it.
        std::optional<Picture> shot, before;
        Grid grid;
        const fs::path file = dir / ("shot-" + std::to_string(s.Width) + ".png");
        WaitFor(
            [&] {
                before = shot;
                std::this_thread::sleep_for(300ms);
                shot = grab(x, window, file);
                if (!shot || shot->Width != s.Width || shot->Height != s.Height || !before ||
                    before->Pixels != shot->Pixels)
                    return false;
                grid = {gridLines(*shot, true), gridLines(*shot, false)};
                return grid.Rows.size() == 9 && grid.Columns.size() == 9;
            },
            10000ms);
        ASSERT_TRUE(shot) << "no screenshot";
        ASSERT_EQ(shot->Width, s.Width);
        ASSERT_EQ(grid.Rows.size(), 9u);
        ASSERT_EQ(grid.Columns.size(), 9u);
        const Box board = grid.Outer();
        // Not cut by the window's edges, square, and as large as the window allows.
        EXPECT_GT(board.X0, 0);
        EXPECT_GT(board.Y0, 0);
        EXPECT_LT(board.X1, s.Width - 1);
        EXPECT_LT(board.Y1, s.Height - 1);
        EXPECT_NEAR(board.X1 - board.X0, board.Y1 - board.Y0, 4);
        if (s.Landscape) {
            EXPECT_GT(board.Y1 - board.Y0, s.Height * 6 / 10);
        } else {
            EXPECT_GT(board.X1 - board.X0, s.Width * 8 / 10);
            EXPECT_NEAR(board.X0 + board.X1, s.Width, 4);  // centred
        }

        // The tray's blocks that are left: shown apart from the board and from each other,
        // beside it in landscape, below it in portrait.
        std::vector<std::pair<int, Box>> tray;
        for (size_t i = size_t(moves); i < 3; ++i) {
            const Box b = blobOf(*shot, Palettes::All[0].Colors[size_t(colours[i])], board);
            ASSERT_FALSE(b.Empty()) << "tray block " << i << " not seen";
            if (s.Landscape)
                EXPECT_GT(b.X0, board.X1) << i;
            else
                EXPECT_GT(b.Y0, board.Y1) << i;
            for (const auto& [j, other] : tray)
                EXPECT_FALSE(b.Overlaps(other)) << i << " " << j;
            tray.emplace_back(int(i), b);
        }

        // Drag the first of them from where it shows to the aimed cell: a held block floats
        // 1.65 cells above the pointer.
        const Box from = tray.front().second;
        const int toX = int(grid.CellX(s.Col) + 0.5f);
        const int toY = int(grid.CellY(s.Row) + 1.65f * grid.Pitch() + 0.5f);
        pointer.MoveTo(from.CentreX(), from.CentreY());
        pointer.Down();
        std::this_thread::sleep_for(60ms);
        for (int i = 1; i <= 6; ++i)
            pointer.MoveTo(from.CentreX() + (toX - from.CentreX()) * i / 6,
                           from.CentreY() + (toY - from.CentreY()) * i / 6);
        std::this_thread::sleep_for(150ms);
        pointer.Up();
        ++moves;
        std::optional<ZUserData::GameData> saved;
        EXPECT_TRUE(WaitFor(
            [&] {
                saved = ReadSavedGame(data);
                return saved && saved->HasSaved && saved->Moves == moves;
            },
            8000ms))
            << ReadFile(log);
        ASSERT_TRUE(saved && saved->Grid);
        EXPECT_EQ(saved->Grid->Cells[size_t(s.Row)].Cells[size_t(s.Col)].ColorIndex,
                  colours[moves - 1]);
    }
    kill(app, SIGTERM);
    EXPECT_TRUE(ExitedWith(app, 0, 20000ms));
    // TOLVANIS_KEEP_SHOT keeps the screenshots to look at.
    if (!::testing::Test::HasFailure() && !std::getenv("TOLVANIS_KEEP_SHOT"))
        fs::remove_all(dir);
}
