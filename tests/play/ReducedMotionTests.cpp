// Reduced motion shortens what moves, never the turn: the same drop with the setting off and on
// leaves the same board and score and refills the tray at the same moment, while the line
// preview lights its cells without the wiggle, and the clear's bursts and a put-back flight end
// in half the time.
#include <gtest/gtest.h>

#include <vector>

#include "PlayHarness.h"
#include "board/ScoreController.h"
#include "board/view/TileComponent.h"
#include "platform/engine/core/animation/Tween.h"
#include "platform/storage/FilePreferenceStore.h"
#include "support/core/PreferenceKeys.h"

using namespace PlayTest;

namespace {

int liveParticles(Harness& game) {
    int n = 0;
    for (TileComponent* tile : game.View().Cells())
        if (tile)
            for (Engine::ParticleSystem* burst : {tile->BlockEffectSmall, tile->BlockEffectBig})
                n += burst ? burst->ParticleCount() : 0;
    return n;
}

int shownSlots(Harness& game) {
    int n = 0;
    for (int s = 0; s < 3; ++s)
        n += DragableBlockController::IsShown(game.Slot(s)) ? 1 : 0;
    return n;
}

struct MotionRun {
    TileController::Cells Board{};
    int Score = 0;
    double BurstsEnd = 0;     // seconds from the release to the last burst particle of the clear
    int ShownBeforeEnd = -1;  // tray blocks shown just before the turn's 1.5 s wait ends
    int ShownAfterEnd = -1;   // and just after
    bool FlyingBackLate = false;
    int PreviewCells = 0;         // cells lit by the line preview while the block was held
    bool PreviewWiggles = false;  // and whether they wiggled  // a put-back flight still running
                                  // 0.12 s after the release
};

// The 2x2 clears rows 6 and 7 and columns 6 and 7 and empties the tray: the turn waits 1.5 s
// before the refill. Then a new block is released over the top bar and flies back.
MotionRun play(bool reduced) {
    Harness game;
    Prefs::SetBool(Engine::Storage::Preferences(), Prefs::ReducedMotion, reduced);
    game.Load(Harness::Record({"......00", "......00", "......00", "......00", "......00",
                               "......00", "000000..", "000000.."},
                              {{Block2x2, 2, false}, {Block1x1, 1, true}, {Block1x1, 3, true}}));
    game.DragTo(0, 6, 6);
    MotionRun run;
    // Held over its place (released, but not yet dispatched): the preview of the four lines.
    for (int cell : game.View().HighlightedCells())
        run.PreviewWiggles =
            run.PreviewWiggles ||
            game.View().IsWiggling(game.View().Cells()[size_t(cell)]->GetTransform());
    run.PreviewCells = static_cast<int>(game.View().HighlightedCells().size());
    game.Frames(1);  // the release
    const double released = game.Now();
    double lastBurst = released;
    while (game.Now() < released + 1.6) {
        game.Frames(1);
        if (liveParticles(game) > 0)
            lastBurst = game.Now();
        if (game.Now() < released + 0.02 + 1.45)
            run.ShownBeforeEnd = shownSlots(game);
    }
    run.BurstsEnd = lastBurst - released;
    run.ShownAfterEnd = shownSlots(game);
    run.Board = game.Board().logicBoard();
    run.Score = game.Score().Score;

    game.Seconds(0.5);  // the new blocks have grown into place
    BlockComponent& block = game.Slot(0);
    game.Press(game.SlotScreen(0));
    game.Move({game.SlotScreen(0).x, 930});
    game.Release({game.SlotScreen(0).x, 930});
    game.Frames(1);
    game.Seconds(0.12);
    run.FlyingBackLate = Engine::Tweens::IsTweening(&block);
    game.Seconds(0.2);
    EXPECT_FALSE(Engine::Tweens::IsTweening(&block)) << "the block is home";
    Prefs::SetBool(Engine::Storage::Preferences(), Prefs::ReducedMotion, false);
    return run;
}

}  // namespace

TEST(ReducedMotion, TheTurnEndsAsWithFullMotionWhileClearsAndFlightsEndSooner) {
    const MotionRun full = play(false), reduced = play(true);
    // The turn: same outcome, refilled at the same moment.
    EXPECT_EQ(reduced.Board, full.Board);
    EXPECT_EQ(reduced.Score, full.Score);
    EXPECT_GT(full.Score, 0);
    for (const MotionRun& run : {full, reduced}) {
        EXPECT_EQ(run.ShownBeforeEnd, 0);
        EXPECT_EQ(run.ShownAfterEnd, 3);
    }
    // What moves: the bursts (0.55 s, each particle within 25 %) and the flight back (0.2 s) last
    // half as long.
    // The cleared cells burst 0.15 s after they appeared (0.02 s after the release).
    constexpr double burstStart = 0.02 + 0.15, frame = 1.0 / 60;
    EXPECT_GT(full.BurstsEnd, burstStart + 0.55 * 0.75);
    // Each end is seen a frame late, after a start up to a frame late.
    EXPECT_LE(reduced.BurstsEnd, burstStart + 0.55 * 0.5 * 1.25 + 3 * frame);
    EXPECT_GT(reduced.BurstsEnd, burstStart);
    EXPECT_EQ(reduced.PreviewCells, full.PreviewCells);
    EXPECT_GT(full.PreviewCells, 0);
    EXPECT_TRUE(full.PreviewWiggles);
    EXPECT_FALSE(reduced.PreviewWiggles);
    EXPECT_TRUE(full.FlyingBackLate);
    EXPECT_FALSE(reduced.FlyingBackLate);
}
