// The play screen in windows of any shape, through the headless application: portrait windows
// keep the tall arrangement, wide ones put the board and the tray side by side; in each the
// board is whole and drawn, every tray block can be reached and nothing covers anything else.
// A resize in the middle of a drag keeps the block under the pointer and drops it there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "PlayHarness.h"
#include "platform/engine/core/input/Input.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/RectTransform.h"
#include "platform/engine/render/Screen.h"
#include "platform/engine/render/Texture.h"
#include "play/GameplayScene.h"
#include "play/PlayLayout.h"

using PlayTest::Harness;
using PlayTest::HarnessOptions;

namespace {

// A rectangle in screen pixels.
struct Box {
    float X0, Y0, X1, Y1;
    bool Overlaps(const Box& o) const { return X0 < o.X1 && o.X0 < X1 && Y0 < o.Y1 && o.Y0 < Y1; }
    bool Inside(const Box& o) const {
        return X0 >= o.X0 - 0.5f && Y0 >= o.Y0 - 0.5f && X1 <= o.X1 + 0.5f && Y1 <= o.Y1 + 0.5f;
    }
    float Height() const { return Y1 - Y0; }
};

Box gameArea() {
    return {0, 0, float(Engine::Screen::Width()), float(Engine::Screen::Height())};
}

// The board with its frame: the outer cells' centres and half a pitch plus the frame around.
Box boardBox(Harness& game) {
    const Engine::Vector2 first = game.View().FirstCellScreenPosition();
    const float dx = game.View().CellScreenDistanceX(), dy = game.View().CellScreenDistanceY();
    const float frame = 0.225f * dx / Play::Layout::CellPitch;
    return {first.x - dx / 2 - frame, first.y - 7.5f * dy - frame, first.x + 7.5f * dx + frame,
            first.y + dy / 2 + frame};
}

// Where a tray block takes the pointer.
Box slotBox(Harness& game, int slot) {
    BlockComponent& block = game.Slot(slot);
    const auto* hit = block.GetGameObject().GetComponent<Engine::HitArea2D>();
    const Engine::Vector3 s = block.GetTransform().LossyScale();
    const Engine::Vector3 p = block.GetTransform().Position();
    const Engine::Vector3 half{hit->Size.x * s.x / 2, hit->Size.y * s.y / 2, 0};
    const Engine::Camera& camera = *game.Play()._3dCamera;
    const Engine::Vector3 a = camera.WorldToScreenPoint(p - half);
    const Engine::Vector3 b = camera.WorldToScreenPoint(p + half);
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

Box uiBox(Harness& game, const char* name) {
    Engine::GameObject* object = game.World().Find(name);
    EXPECT_NE(object, nullptr) << name;
    Engine::Vector3 c[4];
    if (object)
        object->GetComponent<Engine::RectTransform>()->GetWorldCorners(c);
    return {std::min(c[0].x, c[2].x), std::min(c[0].y, c[2].y), std::max(c[0].x, c[2].x),
            std::max(c[0].y, c[2].y)};
}

uint32_t rgbAt(const Engine::Texture& picture, Engine::Vector2 screen) {
    const Engine::Vector2 w = Engine::Screen::ScreenToWindow(screen);
    return picture.PixelAt(int(w.x), int(w.y)) >> 8;
}

ZUserData::GameData threeBlocks() {
    return Harness::Record({},
                           {{Block1x1, 1, false}, {Block3x3, 2, false}, {Block5x1_2, 3, false}});
}

}  // namespace

struct WindowCase {
    int Width, Height;
    bool Landscape;
};

class LayoutInWindow : public testing::TestWithParam<WindowCase> {};

TEST_P(LayoutInWindow, ShowsTheWholeBoardAndAReachableTrayWithNothingOverlapping) {
    const WindowCase w = GetParam();
    HarnessOptions options;
    options.WindowWidth = w.Width;
    options.WindowHeight = w.Height;
    Harness game(options);
    ASSERT_TRUE(game.Booted());
    game.Load(threeBlocks());
    game.Seconds(0.5);
    ASSERT_EQ(Engine::Screen::IsLandscape(), w.Landscape);

    const Box area = gameArea();
    const Box board = boardBox(game);
    EXPECT_TRUE(board.Inside(area));
    const Box hud[] = {uiBox(game, "Score"), uiBox(game, "Best"), uiBox(game, "PauseBt")};
    for (const Box& b : hud) {
        EXPECT_TRUE(b.Inside(area));
        EXPECT_FALSE(b.Overlaps(board));
    }
    for (int i = 0; i < 3; ++i) {
        const Box slot = slotBox(game, i);
        EXPECT_TRUE(slot.Inside(area)) << i;
        EXPECT_FALSE(slot.Overlaps(board)) << i;
        for (const Box& b : hud)
            EXPECT_FALSE(slot.Overlaps(b)) << i;
        for (int j = i + 1; j < 3; ++j)
            EXPECT_FALSE(slot.Overlaps(slotBox(game, j))) << i << " " << j;
    }
    if (w.Landscape) {
        // Side by side, and the board uses most of the window's height.
        EXPECT_GE(slotBox(game, 0).X0, board.X1);
        EXPECT_GT(board.Height(), 0.65f * float(w.Height));
    } else {
        EXPECT_LE(slotBox(game, 0).Y1, board.Y0);
    }

    // The background covers the whole view and keeps its pattern's shape (one scale on both
    // axes; a landscape window cuts the picture's height instead of stretching its width).
    const Engine::Transform* background = game.Play()._layout->Background;
    ASSERT_NE(background, nullptr);
    const Engine::Vector3 scale = background->LossyScale();
    EXPECT_FLOAT_EQ(scale.x, scale.y);
    const Engine::Vector2 pictureSize = game.Play()._layout->BackgroundSize;
    const float viewHeight = 2 * game.Play()._3dCamera->OrthographicSize;
    const float viewWidth =
        viewHeight * float(Engine::Screen::Width()) / float(Engine::Screen::Height());
    EXPECT_GE(pictureSize.x * scale.x, viewWidth * 0.999f);
    EXPECT_GE(pictureSize.y * scale.y, viewHeight * 0.999f);

    // The picture agrees: the board's frame is drawn in the band left of the first column.
    const std::string path = game.DataDir() + "/shot.png";
    ASSERT_TRUE(game.Runtime().GetBackend().SaveScreenshot(game.World(), path));
    if (const char* keep = std::getenv("TOLVANIS_KEEP_SHOT"))
        std::filesystem::copy_file(path,
                                   std::string(keep) + testing::PrintToString(w.Width) + ".png",
                                   std::filesystem::copy_options::overwrite_existing);
    auto picture = Engine::Texture::Load(path);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->Width(), w.Width);
    const Engine::Vector2 first = game.View().FirstCellScreenPosition();
    const float frameBand = (first.x - game.View().CellScreenDistanceX() / 2 + board.X0) / 2;
    EXPECT_EQ(rgbAt(*picture, {frameBand, first.y - 3.5f * game.View().CellScreenDistanceY()}),
              0x121735u);
}

INSTANTIATE_TEST_SUITE_P(Windows, LayoutInWindow,
                         testing::Values(WindowCase{540, 960, false}, WindowCase{1280, 720, true},
                                         WindowCase{400, 960, false}, WindowCase{1000, 1000, false},
                                         WindowCase{1920, 1080, true}),
                         [](const testing::TestParamInfo<WindowCase>& info) {
                             return std::to_string(info.param.Width) + "x" +
                                    std::to_string(info.param.Height);
                         });

struct ResizeCase {
    int FromWidth, FromHeight, ToWidth, ToHeight;
};

class ResizeDuringDrag : public testing::TestWithParam<ResizeCase> {};

TEST_P(ResizeDuringDrag, KeepsTheBlockUnderThePointerAndDropsWhereItPoints) {
    const ResizeCase r = GetParam();
    HarnessOptions options;
    options.WindowWidth = r.FromWidth;
    options.WindowHeight = r.FromHeight;
    Harness game(options);
    ASSERT_TRUE(game.Booted());
    game.Load(threeBlocks());
    game.Seconds(0.3);
    BlockComponent& block = game.Slot(0);

    // The window pixel that will point at cell (2, 6) once the window has its new size.
    game.Resize(r.ToWidth, r.ToHeight);
    const Engine::Vector2 target = Engine::Screen::ScreenToWindow(game.PointerFor(block, 2, 6));
    ASSERT_LT(target.x, float(std::min(r.FromWidth, r.ToWidth)));
    ASSERT_LT(target.y, float(std::min(r.FromHeight, r.ToHeight)));
    game.Resize(r.FromWidth, r.FromHeight);
    game.Seconds(0.2);

    // Picked up in the old window and held on that pixel, then the window changes under it.
    game.Press(game.SlotScreen(0));
    game.Move(Engine::Screen::WindowToScreen(target));
    game.Seconds(0.2);
    game.Resize(r.ToWidth, r.ToHeight);
    const Engine::Vector2 pointer = Engine::Screen::WindowToScreen(target);
    const Engine::Vector3 held = game.Play().getBlockPosition(block, pointer);
    EXPECT_LT((block.GetTransform().Position() - held).Magnitude(), 0.01f);

    // Released without another move: the block lands on the cell under the pointer.
    game.Release(pointer);
    game.Seconds(0.4);
    EXPECT_EQ(game.Play().BlockMoves(), 1);
    EXPECT_EQ(game.Board().logicBoard()[2 * 8 + 6], 1);

    // And the next drag in the new layout lands where it is aimed.
    game.DragTo(1, 4, 1);
    game.Seconds(0.4);
    EXPECT_EQ(game.Play().BlockMoves(), 2);
    for (const int cell : {4 * 8 + 1, 6 * 8 + 3})
        EXPECT_EQ(game.Board().logicBoard()[size_t(cell)], 1) << cell;
}

INSTANTIATE_TEST_SUITE_P(Windows, ResizeDuringDrag,
                         testing::Values(ResizeCase{960, 960, 1280, 960},
                                         ResizeCase{1280, 960, 960, 960},
                                         ResizeCase{1280, 720, 720, 1280},
                                         ResizeCase{540, 960, 700, 960}),
                         [](const testing::TestParamInfo<ResizeCase>& info) {
                             const ResizeCase& c = info.param;
                             return std::to_string(c.FromWidth) + "x" +
                                    std::to_string(c.FromHeight) + "_to_" +
                                    std::to_string(c.ToWidth) + "x" + std::to_string(c.ToHeight);
                         });
