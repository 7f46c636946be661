// The numbers of a drop and of the game over popup.
#include <gtest/gtest.h>

#include "play/DropRules.h"
#include "play/effects/ScoreAnimation.h"
#include "screens/popups/GameOverRules.h"

namespace DR = Play::DropRules;
namespace GR = Scenes::Popups::GameOverRules;

TEST(DropRules, AnchorLeansUpAndLeftBetweenCells) {
    struct Case {
        float Row, Col;
        int Width, Height;
        DR::Anchor Expected;
    };
    const Case cases[] = {
        {3.0f, 4.0f, 1, 1, {3, 4}},    // on a cell centre
        {3.55f, 4.55f, 1, 1, {3, 4}},  // just past half way still picks the upper-left cell
        {3.7f, 4.7f, 1, 1, {4, 5}},
        {3.5f, 2.5f, 2, 2, {3, 2}},    // a 2x2 centred between four cells
        {4.0f, 4.0f, 3, 3, {3, 3}},    // a 3x3 centred on a cell
        {2.0f, 0.0f, 1, 5, {0, 0}},    // a vertical bar of five
        {-0.7f, 0.0f, 1, 1, {-1, 0}},  // off the board: the fit test rejects it
    };
    for (const auto& c : cases)
        EXPECT_EQ(DR::FinalBlockIndex(c.Row, c.Col, c.Width, c.Height), c.Expected)
            << c.Row << "," << c.Col << " " << c.Width << "x" << c.Height;
    EXPECT_EQ(DR::RoundToInt(2.5f), 2);
    EXPECT_EQ(DR::RoundToInt(3.5f), 4);
}

TEST(DropRules, TrayRestAndPutBackTimes) {
    EXPECT_NEAR(DR::DefaultBlockY(3), 0.7575f, 1e-5f);
    EXPECT_NEAR(DR::DefaultBlockY(1), 0.2525f, 1e-5f);
    EXPECT_FLOAT_EQ(DR::PutBackDuration(0.5f), 0.05f);
    EXPECT_FLOAT_EQ(DR::PutBackDuration(1.0f), 0.1f);
    EXPECT_FLOAT_EQ(DR::PutBackDuration(5.0f), 0.2f);
    EXPECT_FLOAT_EQ(DR::TurnEndWait(0), 0.1f);
    EXPECT_FLOAT_EQ(DR::TurnEndWait(2), 0.5f);
    EXPECT_FLOAT_EQ(DR::TurnEndWait(3), 1.5f);
}

TEST(GameOverRules, RatingFollowsOnlyABestScore) {
    GR::RatingState never{true, 0, 0};
    EXPECT_FALSE(GR::IsRatingDue(never, false, 50));
    EXPECT_FALSE(GR::IsRatingDue(never, true, 6));
    EXPECT_TRUE(GR::IsRatingDue(never, true, 7));
    GR::RatingState shown{true, 1, 6};
    EXPECT_FALSE(GR::IsRatingDue(shown, true, 100));
    shown.DaysSinceLastPrompt = 7;
    EXPECT_TRUE(GR::IsRatingDue(shown, true, 1));
    GR::RatingState refused{false, 0, 30};
    EXPECT_FALSE(GR::IsRatingDue(refused, true, 100));
}

TEST(GameOverRules, LifetimeScoreStartsFromTheBest) {
    EXPECT_FLOAT_EQ(GR::LifetimeScore(0, 120, 120), 120);  // first game set the best
    EXPECT_FLOAT_EQ(GR::LifetimeScore(0, 300, 120), 420);
    EXPECT_FLOAT_EQ(GR::LifetimeScore(500, 300, 120), 620);
}

TEST(ScoreAnimation, ScaleByCombo) {
    EXPECT_FLOAT_EQ(ScoreAnimation::getScaleByCombo(2), 1.0f);
    EXPECT_FLOAT_EQ(ScoreAnimation::getScaleByCombo(3), 1.05f);
    EXPECT_FLOAT_EQ(ScoreAnimation::getScaleByCombo(4), 1.1f);
    EXPECT_FLOAT_EQ(ScoreAnimation::getScaleByCombo(5), 1.2f);
    EXPECT_FLOAT_EQ(ScoreAnimation::getScaleByCombo(7), 1.3f);
}
