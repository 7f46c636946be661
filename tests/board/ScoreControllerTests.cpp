/*
 * Tests how block placements turn into points, feedback, score labels and a stored best. place()
 * notifies the tile controller of a change, the score controller hears it once Init has
 * subscribed, and the label, feedback and bus doubles record what reaches them. Time moves only
 * when a test steps or advances the shared scheduler, so a label count-up can be examined halfway
 * through.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "BoardTestSupport.h"
#include "board/ScoreController.h"

namespace {

// Keeps the history of shown values, so a test can check the order and the in-between steps of a
// count-up as well as its last value.
struct Labels : IScoreView {
    void ShowScore(int32_t v) override { Score.push_back(v); }
    void ShowBestScore(int32_t v) override { Best.push_back(v); }
    std::vector<int32_t> Score, Best;
};

// Writes the three kinds of call into a single list, which makes their order testable too. A
// compliment at row 1, column 4 is logged as "compliment great 1,4".
struct Feedback : IScoreFeedback {
    void ShowBonus(int lines) override { Calls.push_back("bonus " + std::to_string(lines)); }
    void PlayCompliment(IBoardBlock&, const std::string& key, int row, int col) override {
        Calls.push_back("compliment " + key + " " + std::to_string(row) + "," +
                        std::to_string(col));
    }
    void ShakeCamera() override { Calls.push_back("shake"); }
    std::vector<std::string> Calls;
};

// Copies events so that their origin and payload can be read after publishing has returned.
struct BusListener : ZMBus::Subscriber {
    void OnEvent(const ZMBus::Event& e) override { Events.push_back(e); }
    std::vector<ZMBus::Event> Events;
};

class Scoring : public ::testing::Test {
protected:
    // OnReset shows a zero score and the stored best, so both label lists are emptied afterwards
    // and a test sees only the values it caused itself.
    Scoring() : tiles(scheduler), score(tiles, scheduler, best, &bus, &labels, &feedback) {
        tiles.Init();
        score.Init();
        score.OnReset();
        labels.Score.clear();
        labels.Best.clear();
    }
    // Announces a placement without going through PutBlockAt, so the cells stay as they are and
    // the given line count need not match the board.
    void place(int type, int lines, int row = 2, int col = 3) {
        SimpleBlock block(type);
        tiles.OnTilesChanged(block, row, col, lines);
    }
    // Members are built in this order and destroyed in reverse. score comes last because its
    // constructor takes the others, and so it also goes away before them.
    Engine::Scheduler scheduler;
    TileController tiles;
    MemoryBestScoreStore best{0};
    ZMBus::MessageBus bus;
    Labels labels;
    Feedback feedback;
    ScoreController score;
};

TEST_F(Scoring, PointsByLinesCleared) {
    const int linePoints[] = {0, 10, 30, 60, 100, 200, 300};
    for (int lines = 0; lines <= 6; ++lines) {
        EXPECT_EQ(ScoreController::LinePoints(lines), linePoints[lines]);
        for (int type : {Block1x1, Block2x2L_1, Block3x3}) {
            // Starting from zero isolates one gain: two lines with a 3x3 block must give 30 + 9 =
            // 39.
            score.Score = 0;
            place(type, lines);
            EXPECT_EQ(score.Score, linePoints[lines] + BlockHelper::GetCellCount(type))
                << lines << " lines, type " << type;
        }
    }
    EXPECT_EQ(ScoreController::LinePoints(7), 310);  // beyond what one block can clear
}

TEST_F(Scoring, PlacementWithoutLinesHasNoFeedback) {
    place(Block1x1, 0);
    EXPECT_EQ(score.Score, 1);
    EXPECT_TRUE(feedback.Calls.empty());
    EXPECT_FALSE(score.ShouldWaitForCompliment);
}

TEST_F(Scoring, TwoLinesGiveTheBonusOnly) {
    place(Block2x2, 2);
    // 30 for the two lines plus 4 cells.
    EXPECT_EQ(score.Score, 34);
    EXPECT_EQ(feedback.Calls, std::vector<std::string>{"bonus 2"});
    EXPECT_FALSE(score.ShouldWaitForCompliment);
}

TEST_F(Scoring, ThreeOrMoreLinesAddComplimentAndShake) {
    struct Case {
        int Lines;
        std::vector<std::string> Keys;
    };
    for (const Case& c : {Case{3, {"great", "cool"}}, Case{4, {"amazing", "awesome"}},
                          Case{5, {"fantastic"}}, Case{6, {"incredible"}}}) {
        feedback.Calls.clear();
        // Cleared by hand so that a true value left by the previous case cannot satisfy the check
        // below.
        score.ShouldWaitForCompliment = false;
        place(Block3x3, c.Lines, 1, 4);
        // An assertion that stops the test, because the entries are indexed next.
        ASSERT_EQ(feedback.Calls.size(), 3u);
        EXPECT_EQ(feedback.Calls[0], "bonus " + std::to_string(c.Lines));
        const std::string& compliment = feedback.Calls[1];
        // Three and four lines have two possible keys and the pick is random, so either one is
        // accepted.
        bool known = false;
        for (const std::string& key : c.Keys)
            known |= compliment == "compliment " + key + " 1,4";
        EXPECT_TRUE(known) << compliment;
        EXPECT_EQ(feedback.Calls[2], "shake");
        EXPECT_TRUE(score.ShouldWaitForCompliment);
    }
}

TEST_F(Scoring, BothComplimentKeysOfALineCountAppear) {
    Engine::Random random(3);
    int great = 0;
    for (int i = 0; i < 400; ++i)
        great += ScoreController::ComplimentKey(3, random) == "great";
    // For 400 fair draws the standard deviation is 10, so the margin of 50 is five deviations
    // wide; the fixed seed makes the outcome repeatable.
    EXPECT_NEAR(great, 200, 50);
    EXPECT_EQ(ScoreController::ComplimentKey(2, random), "");
}

TEST_F(Scoring, TutorialPlacementsScoreNothing) {
    // Setting up a tutorial board puts the controller into tutorial mode, and the three lines
    // placed next must then earn nothing.
    tiles.SetupTutorialBoard(BoardTest::ColorRows(0));
    place(Block3x3, 3);
    EXPECT_EQ(score.Score, 0);
    EXPECT_TRUE(feedback.Calls.empty());
    EXPECT_FALSE(score.ShouldWaitForCompliment);
}

TEST_F(Scoring, NoCelebrationInAGameWhileTheStoredBestIsZero) {
    int raised = 0;
    score.OnNewBestScore.Add([&] { ++raised; });
    place(Block3x3, 2);
    place(Block3x3, 2);
    EXPECT_EQ(raised, 0);
    // The game still counts as having passed its best, although the event was not raised.
    EXPECT_TRUE(score.HasShownBestScore());
}

TEST_F(Scoring, PassingTheStoredBestCelebratesOncePerGame) {
    best.SetBestScore(100);
    score.OnReset();
    int raised = 0;
    score.OnNewBestScore.Add([&] { ++raised; });
    score.Score = 95;
    place(Block3x3L_1, 0);  // 95 -> 100: not above
    EXPECT_EQ(raised, 0);
    place(Block3x3L_1, 0);  // 100 -> 105
    EXPECT_EQ(raised, 1);
    place(Block3x3, 1);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(best.BestScore(), 100);  // stored only when saved or over
    score.OnReset();
    score.Score = 99;
    // 99 + 4 = 103 passes the best of 100, which the first game left unchanged in the store.
    place(Block2x2, 0);
    EXPECT_EQ(raised, 2);  // a new game celebrates again
}

TEST_F(Scoring, RestoredGameThatPassedTheBestDoesNotCelebrateAgain) {
    best.SetBestScore(50);
    ZUserData::GameData saved;
    saved.Score = 80;
    // The saved game had already passed the best of 50. Restoring this flag has to carry that
    // over, so that the next gain stays silent.
    saved.IsBreakBestScore = true;
    score.OnLoadGameData(saved);
    EXPECT_EQ(labels.Score.back(), 80);
    int raised = 0;
    score.OnNewBestScore.Add([&] { ++raised; });
    place(Block2x2, 1);
    EXPECT_EQ(raised, 0);
    // 80 restored, 10 for one line and 4 cells.
    EXPECT_EQ(score.Score, 94);
}

TEST_F(Scoring, SavingStoresTheBestAndPublishesTheCurrentScore) {
    BusListener listener;
    bus.Subscribe(ZMBus::Topic::CURRENT_SCORE_UPDATED, &listener);
    best.SetBestScore(10);
    place(Block3x3, 1);  // 19 points
    ZUserData::GameData data;
    score.OnSaving(data);
    EXPECT_EQ(data.Score, 19);
    EXPECT_TRUE(data.IsBreakBestScore);
    EXPECT_EQ(best.BestScore(), 19);
    ASSERT_EQ(listener.Events.size(), 1u);
    const int32_t* current = listener.Events[0].Get<int32_t>("noti_current_score");
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(*current, 19);
    EXPECT_EQ(listener.Events[0].Origin, nullptr);

    best.SetBestScore(500);
    score.OnSaving(data);  // a lower score leaves the best alone but is still published
    EXPECT_EQ(best.BestScore(), 500);
    EXPECT_EQ(listener.Events.size(), 2u);
}

TEST_F(Scoring, GameOverStoresOnlyAHigherScore) {
    best.SetBestScore(30);
    score.Score = 20;
    score.OnGameOver();
    EXPECT_EQ(best.BestScore(), 30);
    score.Score = 31;
    score.OnGameOver();
    EXPECT_EQ(best.BestScore(), 31);
}

TEST_F(Scoring, LabelsCountUpForHalfASecondAndEndOnTheExactScore) {
    best.SetBestScore(1000);
    score.Score = 100;
    place(Block3x3, 4);  // +109
    ASSERT_FALSE(labels.Score.empty());
    EXPECT_EQ(labels.Score.front(), 100);
    // After 0.25 s the count-up is still under way, so the label must lie strictly between 100 and
    // 209. The next 0.3 s carries it past its half-second end.
    scheduler.Advance(0.25, 1.0 / 60);
    EXPECT_GT(labels.Score.back(), 100);
    EXPECT_LT(labels.Score.back(), 209);
    scheduler.Advance(0.3, 1.0 / 60);
    EXPECT_EQ(labels.Score.back(), 209);
    EXPECT_TRUE(std::is_sorted(labels.Score.begin(), labels.Score.end()));
    EXPECT_FALSE(score.IsCounting());
    EXPECT_TRUE(labels.Best.empty());  // still below the stored best
}

TEST_F(Scoring, NewGainCompletesTheRunningCountUpAtOnce) {
    place(Block3x3, 4);  // 0 -> 109
    scheduler.Step(1.0 / 60);
    place(Block3x3, 4);  // 109 -> 218
    // The first count-up jumped to the score, the second starts from the previous total.
    const auto jump = std::find(labels.Score.begin(), labels.Score.end(), 218);
    // The score already stands at 218 when the second gain ends the first count-up. The label
    // therefore shows 218 for a moment and drops back to 109 to count up again.
    ASSERT_NE(jump, labels.Score.end());
    EXPECT_EQ(*(jump + 1), 109);
    scheduler.Advance(0.6, 1.0 / 60);
    EXPECT_EQ(labels.Score.back(), 218);
    EXPECT_EQ(labels.Best.back(), 218);  // above a stored best of 0: the best label follows
}

TEST_F(Scoring, SmallGainIsShownAtOnce) {
    place(Block2x1_1, 0);  // +2
    // A count-up would have shown its starting value 0 first, so a list holding just 2 proves that
    // the label was set once.
    EXPECT_EQ(labels.Score, std::vector<int32_t>{2});
    EXPECT_FALSE(score.IsCounting());
}

TEST_F(Scoring, ResetShowsZeroAndTheStoredBest) {
    best.SetBestScore(77);
    score.Score = 12;
    score.OnReset();
    EXPECT_EQ(score.Score, 0);
    EXPECT_EQ(labels.Score.back(), 0);
    EXPECT_EQ(labels.Best.back(), 77);
    EXPECT_FALSE(score.HasShownBestScore());
}

TEST_F(Scoring, CleanUpStopsListeningToTheBoard) {
    score.CleanUp();
    place(Block3x3, 2);
    EXPECT_EQ(score.Score, 0);
    score.Init();
    score.Init();  // a second Init does not subscribe twice
    place(Block1x1, 0);
    // One cell gives one point; a double subscription would make it 2.
    EXPECT_EQ(score.Score, 1);
}

}  // namespace
