// How play feels, through the headless application: a picked-up block glides to its held place
// instead of jumping, while its drop still goes where the pointer says; the last-spot hint is a
// white ring over the empty slot, unlike a placed cell or the drop shadow of any colour.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "PlayHarness.h"
#include "board/view/BoardPalette.h"
#include "board/view/CellMarks.h"
#include "board/view/ShadowController.h"
#include "board/view/TileComponent.h"
#include "platform/engine/render/Texture.h"
#include "play/BlockLift.h"
#include "play/CellComponent.h"
#include "play/DropRules.h"

using PlayTest::Harness;

namespace {

struct Rgb {
    int R, G, B;
    int Distance(Rgb o) const {
        return int(std::sqrt(
            double((R - o.R) * (R - o.R) + (G - o.G) * (G - o.G) + (B - o.B) * (B - o.B))));
    }
};

// The window pixel at a screen point (screen y grows upwards, the picture's down).
Rgb pixel(const Engine::Texture& picture, Engine::Vector2 p) {
    const uint32_t rgba =
        picture.PixelAt(static_cast<int>(p.x), picture.Height() - 1 - static_cast<int>(p.y));
    return {int(rgba >> 24 & 0xFF), int(rgba >> 16 & 0xFF), int(rgba >> 8 & 0xFF)};
}

std::shared_ptr<Engine::Texture> screenshot(Harness& game) {
    const std::string path = game.DataDir() + "/shot.png";
    if (!game.Runtime().GetBackend().SaveScreenshot(game.World(), path))
        return nullptr;
    if (const char* keep = std::getenv("TOLVANIS_KEEP_SHOT"))
        std::filesystem::copy_file(path, keep, std::filesystem::copy_options::overwrite_existing);
    return Engine::Texture::Load(path);
}

}  // namespace

TEST(Feel, APickedUpBlockGlidesToItsHeldPlaceAndDropsWhereThePointerIs) {
    Harness game;
    ASSERT_TRUE(game.Booted());
    game.Load(
        Harness::Record({}, {{Block2x2, 2, false}, {Block1x1, 1, false}, {Block1x1, 3, false}}));
    game.Seconds(0.2);
    BlockComponent& block = game.Slot(0);
    const Engine::Vector3 rest = block.GetTransform().Position();
    const Engine::Vector2 pointer = game.PointerFor(block, 3, 3);
    const Engine::Vector3 held = game.Play().getBlockPosition(block, pointer);
    const float total = (held - rest).Magnitude();
    ASSERT_GT(total, 5.0f);

    // The pointer goes straight to its place in the first move: the block follows over several
    // frames, never more than about half the way in one, and is there once the glide has run.
    game.Press(game.SlotScreen(0));
    game.Move(pointer);
    float last = (held - block.GetTransform().Position()).Magnitude();
    EXPECT_LT(last, total);
    EXPECT_GT(last, total * 0.2f);
    int moving = 0;
    for (double t = 0; t < Play::BlockLift::GlideSeconds + 0.05; t += 1.0 / 60) {
        game.Frames(1);
        const float now = (held - block.GetTransform().Position()).Magnitude();
        EXPECT_LE(now, last + 1e-4f);
        EXPECT_LT(last - now, total * 0.5f);
        moving += now < last - 1e-3f ? 1 : 0;
        last = now;
    }
    EXPECT_GE(moving, 2);
    EXPECT_LT(last, 0.01f);

    // A release in the middle of a glide drops where the pointer is, not where the block is drawn.
    game.Release(pointer);
    game.Seconds(0.3);
    EXPECT_EQ(game.Play().BlockMoves(), 1);
    for (const int cell : {3 * 8 + 3, 3 * 8 + 4, 4 * 8 + 3, 4 * 8 + 4})
        EXPECT_EQ(game.Board().logicBoard()[size_t(cell)], 1) << cell;
    BlockComponent& next = game.Slot(1);
    game.Press(game.SlotScreen(1));
    game.Move(game.PointerFor(next, 6, 6));
    game.Release(game.PointerFor(next, 6, 6));  // one frame into its glide
    game.Seconds(0.3);
    EXPECT_EQ(game.Board().logicBoard()[6 * 8 + 6], 1);
}

TEST(Feel, TheHintIsAWhiteRingUnlikeAPlacedCellOrTheShadowOfAnyColour) {
    // One spot left for the last block, a vertical pair: cells (3, 4) and (4, 4); (4, 7) is free
    // too, for the drop shadow.
    std::vector<std::string> rows(8, "11111111");
    rows[3] = "1111.111";
    rows[4] = "1111.11.";
    Harness game;
    ASSERT_TRUE(game.Booted());
    game.Load(
        Harness::Record(rows, {{Block2x1_1, 2, false}, {Block1x1, 1, true}, {Block1x1, 3, true}}));
    game.Play().scheduleHint(1);
    game.Seconds(0.2);
    ShadowController& overlays = *game.Play()._shadowController;
    ASSERT_TRUE(overlays.IsShown(ShadowType::Hint, 4 * 8 + 4));
    // The drop shadow of each colour on the board's other free cell, next to the hint.
    const float cell = game.View().CellScreenDistanceX();
    for (size_t colour = 0; colour < BoardPalette::Colors.size(); ++colour) {
        SCOPED_TRACE(colour);
        overlays.ActiveHighlightForBlock(BoardPalette::Colors[colour], {{4, 7}},
                                         ShadowType::Shadow);
        game.Frames(1);
        auto picture = screenshot(game);
        ASSERT_TRUE(picture);
        const Engine::Vector3 hint = game.View().PositionAtIndex(4, 4);
        const Rgb ring = pixel(*picture, hint.XY() + Engine::Vector2{cell * 0.42f, 0});
        const Rgb centre = pixel(*picture, hint.XY());
        const Engine::Vector2 edge{cell * 0.42f, 0};
        const Rgb shadowEdge = pixel(*picture, game.View().PositionAtIndex(4, 7).XY() + edge);
        const Rgb placed = pixel(*picture, game.View().PositionAtIndex(0, 0).XY());
        EXPECT_GT(std::min({ring.R, ring.G, ring.B}), 150) << "the ring is white";
        // A ring around a dark centre (the empty slot's blue lifted slightly): no block of any
        // colour and no drop shadow has that outline, and the centre is far from a placed cell.
        EXPECT_GT(ring.R + ring.G + ring.B - (centre.R + centre.G + centre.B), 200);
        EXPECT_GT(ring.Distance(shadowEdge), 60);
        EXPECT_GT(centre.Distance(placed), 60);
    }
}

TEST(Feel, EveryCellShowsTheMarkOfItsColourInEveryPalette) {
    for (const int32_t palette : {0, 1}) {
        SCOPED_TRACE(palette);
        Harness game;
        ASSERT_TRUE(game.Booted());
        BoardPalette::Use(palette);
        game.Load(
            Harness::Record({"012345..", "........", "543210.."},
                            {{Block1x1, 0, false}, {Block2x2, 4, false}, {Block1x1, 5, false}}));
        game.Seconds(0.3);
        auto picture = screenshot(game);
        ASSERT_TRUE(picture);
        const float cell = game.View().CellScreenDistanceX();
        for (const int index : {0, 1, 2, 3, 4, 5, 16, 17, 18, 19, 20, 21}) {
            const TileComponent& tile = *game.View().Cells()[size_t(index)];
            const int colour = index < 8 ? index : 21 - index;
            SCOPED_TRACE(index);
            ASSERT_TRUE(tile.Mark);
            EXPECT_TRUE(tile.Mark->GetGameObject().ActiveInHierarchy());
            EXPECT_EQ(tile.Mark->GetSprite(), CellMarks::ForIndex(colour));
            // The mark stands out of the cell's face.
            const Engine::Vector2 centre = game.View().PositionAtIndex(index / 8, index % 8).XY();
            EXPECT_GT(pixel(*picture, centre)
                          .Distance(pixel(*picture, centre + Engine::Vector2{cell * 0.36f, 0})),
                      40);
        }
        for (int slot = 0; slot < 3; ++slot) {
            for (int r = 0; r < 2; ++r) {
                for (int c = 0; c < 2; ++c) {
                    auto* cellView = dynamic_cast<CellComponent*>(game.Slot(slot).CellAt(r, c));
                    if (cellView) {
                        EXPECT_EQ(cellView->Mark->GetSprite(),
                                  CellMarks::ForIndex(game.Slot(slot).ColorIndex()));
                    }
                }
            }
        }
        BoardPalette::Use(0);
    }
}

TEST(Feel, TheLinePreviewOutlinesTheCellsThatWouldClear) {
    Harness game;
    ASSERT_TRUE(game.Booted());
    game.Load(Harness::Record({"0000000.", "1111...."},
                              {{Block1x1, 2, false}, {Block2x2, 1, false}, {Block1x1, 3, false}}));
    BlockComponent& block = game.Slot(0);
    game.Press(game.SlotScreen(0));
    game.Move(game.PointerFor(block, 0, 7));
    const auto glowing = [&] {
        int count = 0;
        for (const TileComponent* tile : game.View().Cells())
            count += tile->Glow && tile->Glow->GetGameObject().ActiveSelf() ? 1 : 0;
        return count;
    };
    EXPECT_EQ(glowing(), 7);  // row 0's filled cells
    for (int c = 0; c < 7; ++c)
        EXPECT_TRUE(game.View().Cells()[size_t(c)]->Glow->GetGameObject().ActiveSelf()) << c;
    game.Move(game.PointerFor(block, 3, 3));  // completes nothing
    EXPECT_EQ(glowing(), 0);
    game.Move(game.PointerFor(block, 0, 7));
    game.Release(game.PointerFor(block, 0, 7));
    game.Seconds(0.5);
    EXPECT_EQ(glowing(), 0);
}
