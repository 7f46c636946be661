// Tray blocks, their cells and the tray on a bare world, and the shake of camera and UI.
#include <gtest/gtest.h>

#include <memory>

#include "board/BlockHelper.h"
#include "board/view/BoardPalette.h"
#include "platform/engine/core/animation/Tween.h"
#include "platform/engine/core/objects/World.h"
#include "play/BlockComponent.h"
#include "play/DragableBlockController.h"
#include "play/effects/ExplosionEffect.h"
#include "play/effects/PseudoCameraShakeController.h"
#include "play/effects/Shakable.h"
#include "support/ui/ObjectPool.h"

namespace {

using Engine::Vector3;

// A bare world with one tray and three blocks, each under a slot object of its own. The cell
// callbacks hold this scene's address, so a scene must stay where it was built: a copy's blocks
// would still draw from the first scene's pool.
struct TrayScene {
    Engine::World world;
    DragableBlockController* tray = nullptr;
    std::vector<CellComponent*> idle;  // a small pool of cells
    int built = 0;

    TrayScene() {
        world.MakeCurrent();
        auto& trayObject = world.CreateObject("Tray");
        tray = &trayObject.AddComponent<DragableBlockController>();
        // A fixed colour pick keeps the tests repeatable; the saving test relies on it when it
        // expects colour index 2 after SpawnNewBlocks.
        tray->RandomColorIndex = [] { return 2; };
        // The first callback hands out a cell and the second takes one back. A returned cell is
        // hidden but not destroyed, so the next take() can show it again.
        BlockComponent::CellSource cells{[this] { return take(); },
                                         [this](CellComponent& c) {
                                             c.GetGameObject().SetActive(false);
                                             idle.push_back(&c);
                                         }};
        for (int i = 0; i < 3; ++i) {
            auto& slot = world.CreateObject("Slot", &trayObject.GetTransform());
            auto& blockObject = world.CreateObject("Block", &slot.GetTransform());
            auto& block = blockObject.AddComponent<BlockComponent>();
            block._boxCollider = &blockObject.AddComponent<Engine::HitArea2D>();
            block.BlockRoot = &blockObject.GetTransform();
            // The three blocks get the same pair of callbacks, so a cell given back by one block
            // can turn up in another.
            block.Cells = cells;
            tray->DragableBlocks[size_t(i)] = &block;
        }
        tray->Init();
    }

    // Reuses the cell returned last and makes a new one when none is idle. The built counter goes
    // up on the second path alone, which lets a test tell reuse from creation.
    CellComponent* take() {
        if (!idle.empty()) {
            CellComponent* c = idle.back();
            idle.pop_back();
            c->GetGameObject().SetActive(true);
            return c;
        }
        ++built;
        auto& object = world.CreateObject("Cell");
        auto& cell = object.AddComponent<CellComponent>();
        cell.BlockRenderer = &object.AddComponent<Engine::MeshRenderer>();
        return &cell;
    }

    BlockComponent& block(int i) { return *tray->DragableBlocks[size_t(i)]; }
};

// Keeps the order of LiveCells(), which the bar test expects to run from left to right.
std::vector<float> cellXs(BlockComponent& block) {
    std::vector<float> xs;
    for (CellComponent* c : block.LiveCells())
        xs.push_back(c->GetTransform().LocalPosition().x);
    return xs;
}

}  // namespace

// Neighbouring cells lie 1.01 apart and the middle of the shape is at the block's origin. With
// three columns, column 0 sits at (0 - 1) * 1.01 = -1.01; with two, at (0 - 0.5) * 1.01 = -0.505.
TEST(Block, CellsAreCentredOnTheBlock) {
    TrayScene scene;
    scene.tray->spawnNewBlock(0, Block1x1, 0, false);
    EXPECT_EQ(scene.block(0).LiveCells()[0]->GetTransform().LocalPosition(), Vector3(0, 0, 0));
    // Spawning into a slot that is already filled replaces its block, so exactly three cells must
    // be live here, without the one from Block1x1.
    scene.tray->spawnNewBlock(0, Block3x1_2, 0, false);  // a horizontal bar of three
    const auto xs = cellXs(scene.block(0));
    ASSERT_EQ(xs.size(), 3u);
    EXPECT_NEAR(xs[0], -1.01f, 1e-5f);
    EXPECT_NEAR(xs[1], 0.0f, 1e-5f);
    EXPECT_NEAR(xs[2], 1.01f, 1e-5f);
    scene.tray->spawnNewBlock(0, Block2x2, 0, false);
    // The absolute value accepts cells on both sides of the centre; which row is the upper one is
    // checked separately below.
    for (CellComponent* c : scene.block(0).LiveCells()) {
        EXPECT_NEAR(std::fabs(c->GetTransform().LocalPosition().x), 0.505f, 1e-5f);
        EXPECT_NEAR(std::fabs(c->GetTransform().LocalPosition().y), 0.505f, 1e-5f);
    }
    // Row 0 is at the top.
    EXPECT_GT(scene.block(0).CellAt(0, 0)->GetTransform().LocalPosition().y,
              scene.block(0).CellAt(1, 0)->GetTransform().LocalPosition().y);
}

TEST(Block, CellLookUpTypesAndCounts) {
    TrayScene scene;
    BlockComponent& bar = scene.block(0);
    scene.tray->spawnNewBlock(0, Block3x1_1, 1, false);  // vertical bar of three
    // Rows are the first argument: in a vertical bar the second live cell is row 1, column 0.
    // Positions beyond the shape give null, whether one column off or far away.
    EXPECT_EQ(bar.CellAt(1, 0), bar.LiveCells()[1]);
    EXPECT_EQ(bar.CellAt(0, 1), nullptr);
    EXPECT_EQ(bar.CellAt(9, 9), nullptr);
    scene.tray->spawnNewBlock(0, 30, 1, false);
    EXPECT_EQ(bar.BlockType(), Block2x1_1);
    scene.tray->spawnNewBlock(0, Block3x3, 1, false);
    EXPECT_EQ(bar.CellCount(), 9);
    EXPECT_EQ(bar.Width(), 3);
    EXPECT_EQ(bar.Height(), 3);
}

// Twenty spawns of nine cells need 180 cells in total, yet nine are ever built. This holds only if
// a rebuild returns the old cells before it takes new ones; the other way round the second spawn
// would push the count to 18.
TEST(Block, CellsComeBackFromThePoolAtEveryRebuild) {
    TrayScene scene;
    for (int i = 0; i < 20; ++i)
        scene.tray->spawnNewBlock(0, Block3x3, 1, false);
    EXPECT_EQ(scene.built, 9);
}

TEST(Block, GreyedBlockShowsTheDisabledColourAndIgnoresThePointer) {
    TrayScene scene;
    BlockComponent& block = scene.block(0);
    scene.tray->spawnNewBlock(0, Block2x2, 3, false);
    int begins = 0, ends = 0, drags = 0;
    // The callbacks go in the order begin, drag, end, which is easy to mix up because their
    // signatures are the same.
    scene.tray->RegisterEvents([&](BlockComponent&, Engine::Vector2) { ++begins; },
                               [&](BlockComponent&, Engine::Vector2) { ++drags; },
                               [&](BlockComponent&, Engine::Vector2) { ++ends; });
    // Lets the growth after a spawn finish, so the scale checked later is the settled tray scale
    // and not a passing value.
    scene.world.Advance(0.2);
    block.SetBlockPlayable(false);
    for (CellComponent* c : block.LiveCells())
        EXPECT_EQ(c->BlockRenderer->GetColor(), BoardPalette::DisabledColor);
    block.OnPointerDown(Engine::Vector2{10, 10});
    block.OnDrag(Engine::Vector2{20, 20});
    block.OnPointerUp(Engine::Vector2{20, 20});
    EXPECT_EQ(begins + ends, 0);
    EXPECT_EQ(drags, 1);  // moves are forwarded; the play screen ignores them
    scene.world.Advance(0.3);
    // Still at tray scale after the press, so a greyed block is not enlarged either.
    EXPECT_FLOAT_EQ(block.GetTransform().LocalScale().x, 0.5f);
    block.SetBlockPlayable(true);
    for (CellComponent* c : block.LiveCells())
        EXPECT_EQ(c->BlockRenderer->GetColor(), BoardPalette::Colors[3]);
    // Once playable again, the same press counts as a begin and the block grows from 0.5 to 1.15.
    // There is no release here, so it stays at the held size.
    block.OnPointerDown(Engine::Vector2{10, 10});
    scene.world.Advance(0.3);
    EXPECT_EQ(begins, 1);
    EXPECT_NEAR(block.GetTransform().LocalScale().x, 1.15f, 1e-4f);
}

TEST(Block, SpawnGrowsFromATenthToTrayScale) {
    TrayScene scene;
    scene.tray->spawnNewBlock(1, Block2x2, 0, false);
    EXPECT_FLOAT_EQ(scene.block(1).GetTransform().LocalScale().x, 0.1f);
    scene.world.Advance(0.15);
    EXPECT_FLOAT_EQ(scene.block(1).GetTransform().LocalScale().x, 0.5f);
}

TEST(Tray, RemainingBlocksSavingAndRestoring) {
    TrayScene scene;
    scene.tray->SpawnNewBlocks({Block1x1, Block2x2, Block3x3});
    EXPECT_FALSE(scene.tray->NeedSpawnNewBlock());
    scene.tray->DeactiveBlock(scene.block(1));
    EXPECT_EQ(scene.tray->GetRemainBlockTypes(), (std::vector<int>{Block1x1, Block3x3}));
    ZUserData::GameData record;
    scene.tray->OnSaving(record);
    ASSERT_TRUE(record.Blocks);
    ASSERT_EQ(record.Blocks->size(), 3u);
    // The record keeps an entry for the emptied slot as well, so positions in the list match slot
    // numbers and a restore puts the others back where they were.
    EXPECT_TRUE((*record.Blocks)[1].IsEmpty);
    EXPECT_EQ((*record.Blocks)[1].Type, Block2x2);  // the block last spawned there
    EXPECT_EQ((*record.Blocks)[1].ColorIndex, 2);
    scene.tray->CleanUp();
    EXPECT_TRUE(scene.tray->NeedSpawnNewBlock());
    scene.tray->OnLoadGameData(record);
    EXPECT_TRUE(DragableBlockController::IsShown(scene.block(0)));
    EXPECT_FALSE(DragableBlockController::IsShown(scene.block(1)));
    EXPECT_TRUE(DragableBlockController::IsShown(scene.block(2)));
    // A foreign record with more entries than slots restores the first three.
    record.Blocks->push_back({Block1x1, 0, false});
    scene.tray->OnLoadGameData(record);
    // Two and not three: the fourth entry is dropped, and slot 1 is still marked empty in the
    // record.
    EXPECT_EQ(scene.tray->GetRemainBlocks().size(), 2u);
}

TEST(Tray, GreyingCoversHiddenBlocksAndARespawnRecolours) {
    TrayScene scene;
    scene.tray->SpawnNewBlocks({Block1x1, Block2x2, Block3x3});
    scene.tray->DeactiveBlock(scene.block(0));
    // The slots are checked with no world time passing in between, so the greying has to happen as
    // soon as the routine starts. Slot 0 is hidden by then and must be greyed too.
    scene.tray->StartRoutine(scene.tray->UpdateGrayBlocks(1));
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(scene.block(i).isPlayable());
    scene.tray->spawnNewBlock(0, Block1x1, 5, false);
    EXPECT_EQ(scene.block(0).LiveCells()[0]->BlockRenderer->GetColor(), BoardPalette::Colors[5]);
    // Colour and playability are separate: the respawned block shows colour 5 but stays
    // unplayable, since a spawn does not lift the greying.
    EXPECT_FALSE(scene.block(0).isPlayable());
}

// Flight time grows with distance but not in proportion: 0.5 units take 0.05 s, while ten times as
// far takes 0.2 s, four times as long.
TEST(Tray, PutBackFliesHomeInTimeForItsDistance) {
    struct Case {
        float Distance;
        double Expected;
    };
    for (const Case c : {Case{0.5f, 0.05}, Case{5.0f, 0.2}}) {
        TrayScene scene;
        scene.tray->spawnNewBlock(0, Block1x1, 0, false);
        BlockComponent& block = scene.block(0);
        const Vector3 home = scene.tray->getDefaultPositionOfBlock(block);
        block.GetTransform().SetLocalPosition(home + Vector3{c.Distance, 0, 0});
        scene.tray->PutDraggingBlockBack(block);
        // Steps of 1/240 s, about 0.004 s, measure the arrival well within the 0.01 s tolerance.
        // The limit of one second of game time ends the loop if the block never gets home, so the
        // test fails instead of hanging.
        const double start = scene.world.Clock().GameTime;
        while (std::fabs(block.GetTransform().LocalPosition().x - home.x) > 1e-4f &&
               scene.world.Clock().GameTime - start < 1)
            scene.world.Step(1.0 / 240);
        EXPECT_NEAR(scene.world.Clock().GameTime - start, c.Expected, 0.01) << c.Distance;
    }
}

#ifndef NDEBUG
// Debug builds stop at the first disagreement between the slots and the blocks they show.
TEST(TrayDeathTest, SlotsOutOfStepWithTheirBlocksStopWithWhatBroke) {
    // Break leads the scene into the bad state and then makes the tray call that should notice it.
    // Message is a regular expression matched against what the dying process prints, hence [0-9]+
    // where the type's number does not matter.
    struct Case {
        const char* Name;
        void (*Break)(TrayScene&);
        const char* Message;
    };
    const Case cases[] = {
        {"two slots share a block",
         [](TrayScene& scene) {
             scene.tray->DragableBlocks[2] = scene.tray->DragableBlocks[0];
             scene.tray->SpawnNewBlocks({Block1x1, Block2x2, Block3x3});
         },
         "tray slots 0 and 2 hold the same block"},
        {"a shown block lost its cells",
         [](TrayScene& scene) {
             scene.tray->SpawnNewBlocks({Block1x1, Block2x2, Block3x3});
             scene.block(1).CleanUp();  // cells back to the pool, the block still shown
             scene.tray->GetRemainBlockTypes();
         },
         "tray slot 1 shows block type [0-9]+ with 0 cells instead of 4"},
        {"a block from outside the tray is handed back",
         [](TrayScene& scene) {
             auto& stray = scene.world.CreateObject("Stray").AddComponent<BlockComponent>();
             // The stray block needs no cells or slot; it gets a type because the message reports
             // one.
             stray.Type = Block2x2;
             scene.tray->DeactiveBlock(stray);
         },
         "a block of type [0-9]+ was handed back to the tray but sits in none of its slots"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The statement runs in a child process, so the scene is built inside it and the broken
        // state ends with that process, leaving the next case unaffected.
        EXPECT_DEATH(
            {
                TrayScene scene;
                c.Break(scene);
            },
            c.Message);
    }
}
#endif

TEST(Shake, CameraAndUIMoveOppositeAndComeBackToRest) {
    Engine::World world;
    world.MakeCurrent();
    auto& controllerObject = world.CreateObject("Shake");
    auto& controller = controllerObject.AddComponent<Effect::PseudoCameraShakeController>();
    auto& cameraObject = world.CreateObject("Camera");
    cameraObject.GetTransform().SetLocalPosition({0, 0, -10});
    auto& camera = cameraObject.AddComponent<Effect::Shakable>();
    camera._isCamera = true;
    camera.RegisterController(controller);
    auto& uiObject = world.CreateObject("Score");
    uiObject.GetTransform().SetLocalPosition({0, 500, 0});
    auto& ui = uiObject.AddComponent<Effect::Shakable>();
    ui._isUI = true;
    ui.RegisterController(controller);
    ui.RegisterController(controller);  // once only
    EXPECT_EQ(controller.ShakableCount(), 2u);
    // Turns the angular track off, as the test compares positions alone.
    controller._enableAngularTrack = false;
    controller.Shaking();
    bool opposite = false;
    for (int i = 0; i < 20; ++i) {
        world.Step(1.0 / 60);
        const float dCamera = cameraObject.GetTransform().LocalPosition().y;
        const float dUI = uiObject.GetTransform().LocalPosition().y - 500;
        // Frames where either object has barely moved are skipped, because the sign of a tiny
        // offset means nothing. The UI threshold is larger since floats near 500 are about 0.00003
        // apart. One frame with opposite signs is enough.
        if (std::fabs(dCamera) > 1e-4f && std::fabs(dUI) > 1e-3f)
            opposite = opposite || (dCamera * dUI < 0);
    }
    EXPECT_TRUE(opposite);
    // With the 20 frames above this makes about 1.8 s, by which time the shake must have ended and
    // left no offset on either object.
    world.Advance(1.5);
    EXPECT_FALSE(controller.IsShaking());
    EXPECT_EQ(cameraObject.GetTransform().LocalPosition(), Vector3(0, 0, -10));
    EXPECT_EQ(uiObject.GetTransform().LocalPosition(), Vector3(0, 500, 0));
}

TEST(Explosion, PlaysThenGoesBackToThePoolCleared) {
    Engine::World world;
    world.MakeCurrent();
    auto prefab = ZPool::Prefab::Create("Explosion", [](Engine::GameObject& root) {
        auto& effect = root.AddComponent<Effect::ExplosionEffect>();
        effect.ParticleSystem = &root.AddComponent<Engine::ParticleSystem>();
    });
    Engine::GameObject& first = ZPool::PoolManager::Clone(prefab);
    auto* effect = first.GetComponent<Effect::ExplosionEffect>();
    // Played for 0.3 s: the object is still active at 0.2 s and back in the pool at 0.4 s.
    effect->Play(0.3f);
    EXPECT_TRUE(effect->ParticleSystem->IsPlaying());
    world.Advance(0.2);
    EXPECT_TRUE(first.ActiveSelf());
    world.Advance(0.2);
    EXPECT_FALSE(first.ActiveSelf());
    EXPECT_EQ(effect->ParticleSystem->ParticleCount(), 0);
    // Comparing addresses proves reuse: the second clone is the very object that was returned,
    // which is why its particles had to be cleared first.
    EXPECT_EQ(&ZPool::PoolManager::Clone(prefab), &first);
}
