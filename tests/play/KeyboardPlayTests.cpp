// Keyboard play through the headless application: keys go into the input queue as the window's
// key events do. A whole game is played with keys alone (pick, move, drop, replay after the game
// over popup), and the keys that pick, move and put back behave at the board's edges.
#include <gtest/gtest.h>

#include "PlayHarness.h"
#include "board/TileController.h"
#include "board/view/BoardPalette.h"
#include "board/view/ShadowController.h"
#include "board/view/TileComponent.h"
#include "board/view/TileControllerView.h"
#include "platform/storage/FilePreferenceStore.h"
#include "play/CellComponent.h"
#include "play/KeyboardPlay.h"
#include "screens/popups/GameoverPopup.h"
#include "support/core/PreferenceKeys.h"

using Engine::KeyCode;
using PlayTest::Harness;

namespace {

void press(Harness& game, KeyCode key) {
    game.Runtime().GetInput().Key(key);
    game.Frames(1);
}

Play::KeyboardPlay& keys(Harness& game) {
    return *game.World().FindObjectOfType<Play::KeyboardPlay>();
}

// Moves the held block with arrows (or WASD) from where the keys put it to (row, col).
void steer(Harness& game, int row, int col, bool wasd) {
    Play::KeyboardPlay& k = keys(game);
    while (k.Held() && k.Row() != row)
        press(game, k.Row() < row ? (wasd ? KeyCode::S : KeyCode::Down)
                                  : (wasd ? KeyCode::W : KeyCode::Up));
    while (k.Held() && k.Col() != col)
        press(game, k.Col() < col ? (wasd ? KeyCode::D : KeyCode::Right)
                                  : (wasd ? KeyCode::A : KeyCode::Left));
}

}  // namespace

TEST(KeyboardPlay, AWholeGameIsPlayedWithKeysAlone) {
    Harness game;
    ASSERT_TRUE(game.Booted());
    int drops = 0, turn = 0;
    // Keys pick the first playable slot and its last fitting anchor (far from where the keys
    // start it), so the arrows always have a way to go.
    while (game.Play().State() == Gameplay::GameState::Playing && drops < 400) {
        int slot = -1;
        for (int s = 0; s < 3 && slot < 0; ++s)
            if (DragableBlockController::IsShown(game.Slot(s)) && game.Slot(s).isPlayable())
                slot = s;
        ASSERT_GE(slot, 0);
        const auto anchors = game.Board().GetAvailableIndexes(game.Slot(slot));
        ASSERT_FALSE(anchors.empty());
        const int moves = game.Play().BlockMoves();
        press(game, static_cast<KeyCode>(static_cast<int>(KeyCode::Digit1) + slot));
        ASSERT_EQ(keys(game).Held(), &game.Slot(slot));
        steer(game, int(anchors.back().x), int(anchors.back().y), ++turn % 2 == 0);
        EXPECT_TRUE(game.Play()._shadowController->ShownCount(ShadowType::Shadow) > 0);
        press(game, turn % 3 == 0 ? KeyCode::Space : KeyCode::Enter);
        ASSERT_EQ(game.Play().BlockMoves(), moves + 1);
        ++drops;
        game.Seconds(1.6);  // the longest turn end
    }
    ASSERT_EQ(game.Play().State(), Gameplay::GameState::Gameover);
    EXPECT_GT(drops, 5);
    // The game over popup: Enter replays.
    for (int i = 0; i < 600 && !game.Play().GameOverUI->IsShown(); ++i)
        game.Frames(1);
    ASSERT_TRUE(game.Play().GameOverUI->IsShown());
    game.Seconds(0.5);
    press(game, KeyCode::Enter);
    game.Seconds(2.0);
    EXPECT_EQ(game.Play().State(), Gameplay::GameState::Playing);
    EXPECT_EQ(game.Play().BlockMoves(), 0);
}

TEST(KeyboardPlay, PickingMovingAndPuttingBack) {
    Harness game;
    ASSERT_TRUE(game.Booted());
    game.Load(Harness::Record({"0000000."},
                              {{Block2x2, 2, false}, {Block1x1, 1, false}, {Block2x2, 3, true}}));
    Play::KeyboardPlay& k = keys(game);
    press(game, KeyCode::Digit3);  // an empty slot: nothing
    EXPECT_EQ(k.Held(), nullptr);
    press(game, KeyCode::Tab);  // the first block that can be picked
    EXPECT_EQ(k.Held(), &game.Slot(0));
    EXPECT_EQ(game.Play().CurrentDraggingBlock(), &game.Slot(0));
    press(game, KeyCode::Tab);  // the next one; the first goes back
    EXPECT_EQ(k.Held(), &game.Slot(1));
    // Arrows stop at the board's edges.
    for (int i = 0; i < 10; ++i)
        press(game, KeyCode::Left);
    for (int i = 0; i < 10; ++i)
        press(game, KeyCode::Up);
    EXPECT_EQ(k.Row(), 0);
    EXPECT_EQ(k.Col(), 0);
    // Over a filled cell the drop is refused and the block goes back.
    press(game, KeyCode::Enter);
    EXPECT_EQ(k.Held(), nullptr);
    EXPECT_EQ(game.Play().BlockMoves(), 0);
    // Over the gap of the top row: the row's cells are previewed, the drop clears it.
    press(game, KeyCode::Digit2);
    for (int i = 0; i < 10; ++i)
        press(game, KeyCode::Right);
    for (int i = 0; i < 10; ++i)
        press(game, KeyCode::Up);
    EXPECT_EQ(k.Col(), 7);
    EXPECT_TRUE(game.View().Cells()[0]->Glow->GetGameObject().ActiveSelf());
    // Escape (the back key) puts the block back and does not open the pause menu.
    game.Runtime().GetInput().BackKey();
    game.Frames(1);
    EXPECT_EQ(k.Held(), nullptr);
    EXPECT_EQ(game.Play().CurrentDraggingBlock(), nullptr);
    EXPECT_FALSE(game.Play()._isPause);
    press(game, KeyCode::Digit2);
    steer(game, 0, 7, false);
    press(game, KeyCode::Space);
    game.Seconds(0.6);
    EXPECT_EQ(game.Play().BlockMoves(), 1);
    EXPECT_EQ(game.Board().logicBoard()[0], 0);  // the row cleared
}

TEST(KeyboardPlay, CSwitchesThePaletteAndRecoloursTheBoardAndTray) {
    Harness game;
    ASSERT_TRUE(game.Booted());
    game.Load(Harness::Record({"3......."},
                              {{Block1x1, 4, false}, {Block2x2, 1, false}, {Block1x1, 3, true}}));
    const auto safe = BoardPalette::TableOf(Palettes::All[1]);
    press(game, KeyCode::C);
    EXPECT_EQ(game.View().Cells()[0]->CurrentColor(), safe[3]);
    auto* cell = dynamic_cast<CellComponent*>(game.Slot(0).CellAt(0, 0));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->BlockRenderer->GetColor(), safe[4]);
    EXPECT_EQ(Prefs::Get(Engine::Storage::Preferences(), Prefs::BlockPalette), 1);
    press(game, KeyCode::C);
    EXPECT_EQ(game.View().Cells()[0]->CurrentColor(), BoardPalette::Colors[3]);
    EXPECT_EQ(Prefs::Get(Engine::Storage::Preferences(), Prefs::BlockPalette), 0);
}
