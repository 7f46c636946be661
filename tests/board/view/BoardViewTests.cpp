// The board's view half on a bare world: colours, the screen mapping, the overlays and the line
// preview driven by the board rules.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "board/TileController.h"
#include "board/view/ShadowController.h"
#include "board/view/TileControllerView.h"
#include "platform/engine/core/animation/Tween.h"
#include "platform/engine/core/objects/World.h"
#include "platform/engine/render/Screen.h"

namespace {

using EColor = Engine::Color;
using Engine::MeshRenderer;

// Wires the view by hand: 64 cells under one board object, each holding a tile whose block child
// starts inactive, plus one shadow and one hint overlay per cell. The world creates the objects,
// so view, shadows and the pointers stored in them are usable only while this scene lives.
struct BoardScene {
    Engine::World world;
    TileControllerView* view = nullptr;
    ShadowController* shadows = nullptr;

    BoardScene() {
        world.MakeCurrent();
        Engine::Screen::SetWindowSize(540, 960);
        auto& cameraObject = world.CreateObject("Camera");
        cameraObject.GetTransform().SetLocalPosition({0, 0, -10});
        auto& camera = cameraObject.AddComponent<Engine::Camera>();
        camera.OrthographicSize = 9.6f;
        auto& board = world.CreateObject("Board");
        board.GetTransform().SetLocalPosition({0, 1.1f, 0});
        view = &board.AddComponent<TileControllerView>();
        view->_effectCamera = &camera;
        shadows = &board.AddComponent<ShadowController>();
        for (int i = 0; i < 64; ++i) {
            // Cell i sits in column i % 8 and row i / 8, with row 0 on top and the grid centred on
            // the board: cell 0 is at (-4.06, 4.06), cell 63 at (4.06, -4.06). The shadow and hint
            // of a cell share this position, which the tutorial hint test relies on.
            const Engine::Vector3 p{(i % 8 - 3.5f) * 1.16f, (3.5f - i / 8) * 1.16f, 0};
            auto& cell = world.CreateObject("Cell", &board.GetTransform());
            cell.GetTransform().SetLocalPosition(p);
            auto& tile = cell.AddComponent<TileComponent>();
            auto& block = world.CreateObject("Block", &cell.GetTransform());
            tile.BlockRenderer = &block.AddComponent<MeshRenderer>();
            block.SetActive(false);
            view->_cells[size_t(i)] = &tile;
            shadows->_blockShadows[size_t(i)] = &overlay(board, p, 0.45f);
            shadows->_hints[size_t(i)] = &overlay(board, p, 0.6f);
        }
        // The nine tutorial hints belong to no cell; they all start at the board's origin and have
        // to be moved when shown.
        for (int i = 0; i < 9; ++i)
            shadows->_tutorialHints.push_back(&overlay(board, {}, 0.6f));
    }

    // The alpha is stored in the renderer's own colour, where a later tint has to preserve it.
    // Overlays start inactive, so nothing counts as shown at first.
    MeshRenderer& overlay(Engine::GameObject& parent, Engine::Vector3 p, float alpha) {
        auto& object = world.CreateObject("Overlay", &parent.GetTransform());
        object.GetTransform().SetLocalPosition(p);
        auto& renderer = object.AddComponent<MeshRenderer>();
        renderer.SetColor(EColor(1, 1, 1, alpha));
        object.SetActive(false);
        return renderer;
    }
};

// Turns text rows into an 8 by 8 board: '.' becomes -1 (empty) and a digit its colour index. Rows
// and columns left out stay empty and characters past the eighth are dropped, but at most 8
// strings may be passed.
std::vector<std::vector<int>> rowsWith(const std::vector<std::string>& rows) {
    std::vector<std::vector<int>> board(8, std::vector<int>(8, -1));
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < 8 && c < rows[r].size(); ++c)
            board[r][c] = rows[r][c] == '.' ? -1 : rows[r][c] - '0';
    return board;
}

}  // namespace

TEST(BoardView, ColoursWrapAndParticlesLighten) {
    EXPECT_EQ(TileControllerView::GetColor(-1), BoardPalette::Colors[0]);
    EXPECT_EQ(TileControllerView::GetColor(7), BoardPalette::Colors[1]);
    EXPECT_EQ(TileControllerView::GetParticleColor(EColor::White()), EColor::White());
    const EColor dark = TileControllerView::GetParticleColor(EColor(0, 0, 0, 0.25f));
    // Black shows the amount added to each channel; the three differ, so swapped channels would
    // fail. Alpha passes through unchanged.
    EXPECT_FLOAT_EQ(dark.r, 14 / 255.0f);
    EXPECT_FLOAT_EQ(dark.g, 30 / 255.0f);
    EXPECT_FLOAT_EQ(dark.b, 7 / 255.0f);
    EXPECT_FLOAT_EQ(dark.a, 0.25f);
    EXPECT_NE(BoardPalette::DisabledColor, BoardPalette::Colors[0]);
}

TEST(BoardView, ScreenMappingRoundTripsEveryCell) {
    BoardScene scene;
    EXPECT_GT(scene.view->CellScreenDistanceX(), 0);
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) {
            const Engine::Vector3 p = scene.view->PositionAtIndex(r, c);
            // The index comes back as x = row and y = column, the reverse of the screen axes. It
            // is fractional, hence the tolerance.
            const Float2 index = scene.view->IndexAtPosition(p.XY());
            EXPECT_NEAR(index.x, r, 1e-3f);
            EXPECT_NEAR(index.y, c, 1e-3f);
        }
    // Screen y grows upwards while rows grow downwards.
    EXPECT_GT(scene.view->PositionAtIndex(0, 0).y, scene.view->PositionAtIndex(7, 0).y);
    const auto sprites = scene.view->GetSpritesForIndexes({{2, 3}, {7, 7}});
    // Cells are numbered row * 8 + column, so {2, 3} is 2 * 8 + 3 = 19 and {7, 7} is 63.
    EXPECT_EQ(sprites[0], scene.view->Cells()[19]);
    EXPECT_EQ(sprites[1], scene.view->Cells()[63]);
}

TEST(BoardView, ScreenMappingFollowsAResizedWindow) {
    BoardScene scene;
    const float before = scene.view->CellScreenDistanceX();
    Engine::Screen::SetWindowSize(1080, 1920);
    // Both window sides double, so the aspect ratio holds and neighbouring cells lie twice as many
    // pixels apart. A mapping cached from the first size would fail here.
    EXPECT_NEAR(scene.view->CellScreenDistanceX(), 2 * before, 0.01f);
    const Engine::Vector3 p = scene.view->PositionAtIndex(5, 2);
    const Float2 index = scene.view->IndexAtPosition(p.XY());
    EXPECT_NEAR(index.x, 5, 1e-3f);
    EXPECT_NEAR(index.y, 2, 1e-3f);
    // The window size is static and outlives the scene, so it is put back for whatever runs next.
    Engine::Screen::SetWindowSize(540, 960);
}

TEST(BoardView, OverlaysKeepTheirAlphaAndReplaceThePreviousShadow) {
    BoardScene scene;
    const EColor red = BoardPalette::Colors[0];
    scene.shadows->ActiveHighlightForBlock(red, {{0, 0}, {0, 1}}, ShadowType::Shadow);
    scene.shadows->ActiveHighlightForBlock(red, {{5, 5}}, ShadowType::Shadow);
    EXPECT_EQ(scene.shadows->ShownCount(ShadowType::Shadow), 1);
    // Cell {5, 5} is 5 * 8 + 5 = 45. With the count of one above, this shows that the two cells of
    // the first call were hidden.
    EXPECT_TRUE(scene.shadows->IsShown(ShadowType::Shadow, 45));
    const EColor shown = scene.shadows->_blockShadows[45]->GetColor();
    EXPECT_FLOAT_EQ(shown.r, red.r);
    // The tint supplies red, green and blue only; 0.45 is the alpha the scene gave this overlay.
    EXPECT_FLOAT_EQ(shown.a, 0.45f);
    scene.shadows->ActiveHighlightForBlock(EColor::White(), {{1, 1}}, ShadowType::Hint);
    scene.shadows->DeactiveAllHighlight();
    EXPECT_EQ(
        scene.shadows->ShownCount(ShadowType::Shadow) + scene.shadows->ShownCount(ShadowType::Hint),
        0);
}

TEST(BoardView, TutorialHintsMoveOntoTheGivenCells) {
    BoardScene scene;
    scene.shadows->ShowTutorialHints({{0, 0}, {4, 4}, {7, 7}});
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(scene.shadows->_tutorialHints[size_t(i)]->GetGameObject().ActiveSelf(), i < 3);
    // The second cell given, {4, 4}, is number 36. Its ordinary hint overlay never moved, so it
    // serves as the reference position.
    EXPECT_EQ(scene.shadows->_tutorialHints[1]->GetTransform().Position(),
              scene.shadows->_hints[36]->GetTransform().Position());
    scene.shadows->HideTutorialHints();
    EXPECT_FALSE(scene.shadows->_tutorialHints[0]->GetGameObject().ActiveSelf());
}

TEST(BoardView, LinePreviewTintsAndWigglesUntilTheBlockMovesOff) {
    BoardScene scene;
    TileController board(scene.world.GetScheduler(), scene.view);
    board.Init();
    // Fills columns 0 to 6 of the top row with colour 0, so a single block at (0, 7) completes the
    // line.
    board.SetupTutorialBoard(rowsWith({"0000000."}));
    board.OnTutorialEnd();
    SimpleBlock dot(Block1x1, 4);
    ASSERT_TRUE(board.CheckFulfilledLines(dot, 0, 7));
    // Only the seven filled cells are highlighted; the empty one under the block is not.
    ASSERT_EQ(scene.view->HighlightedCells().size(), 7u);
    Engine::Transform& first = scene.view->Cells()[0]->GetTransform();
    EXPECT_EQ(scene.view->Cells()[0]->CurrentColor(), BoardPalette::Colors[4]);
    EXPECT_TRUE(scene.view->IsWiggling(first));
    // Half way through the first 0.1 s swing. The bounds are loose, so the exact easing does not
    // matter.
    scene.world.Step(0.05);
    const float angle = first.LocalEulerAngles().z;
    EXPECT_GT(angle, 0.5f);
    EXPECT_LE(angle, 4.0f);
    // A swing to +4 degrees in 0.1 s, to -4 in 0.2 s, back to rest in 0.1 s, and again.
    for (const auto& [step, expected] : std::vector<std::pair<double, float>>{
             {0.05, 4.0f}, {0.2, -4.0f}, {0.1, 0.0f}, {0.1, 4.0f}}) {
        // Counted from the start, the steps end at 0.1, 0.3, 0.4 and 0.5 s, the turning points and
        // the rest between them.
        scene.world.Step(step);
        EXPECT_NEAR(first.LocalEulerAngles().z, expected, 0.25f) << "after " << step;
    }
    // Stops between two turning points, where a wiggle started afresh would show a different
    // angle. No time passes before the next check, so the angles must match.
    scene.world.Step(0.05);
    const float swing = first.LocalEulerAngles().z;
    // Same anchor again: the wiggle goes on from where it was.
    board.CheckFulfilledLines(dot, 0, 7);
    EXPECT_FLOAT_EQ(first.LocalEulerAngles().z, swing);
    // Off a fitting position: colours and rest come back.
    EXPECT_FALSE(board.CheckFulfilledLines(dot, 0, 0));
    // Cell (0, 0) is filled, so the block does not fit and the same call that returns false also
    // clears the preview.
    EXPECT_TRUE(scene.view->HighlightedCells().empty());
    EXPECT_EQ(scene.view->Cells()[0]->CurrentColor(), BoardPalette::Colors[0]);
    EXPECT_FALSE(scene.view->IsWiggling(first));
    EXPECT_FLOAT_EQ(first.LocalEulerAngles().z, 0.0f);
}
