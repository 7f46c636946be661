// The first-time tutorial through the headless application: a fresh profile, drags injected at
// screen pixels, the skip button tapped where it is drawn. Five steps with their clears and
// sounds, exact targets, the reports, the first game that follows, and skips at every stage.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "PlayHarness.h"
#include "board/ScoreController.h"
#include "board/view/ShadowController.h"
#include "common/TempDir.h"
#include "persistence/GameProfiles.h"
#include "platform/engine/render/RectTransform.h"
#include "support/ui/Widgets.h"

using PlayTest::Harness;

namespace {

namespace fs = std::filesystem;

constexpr int StepSlot[5] = {1, 1, 0, 1, 2};

struct Report {
    std::string Name;
    std::string StepIndex;  // the STEP_INDEX parameter, when there is one
};

// A fresh player's tutorial, with the analytics log written to a file of its own.
class Tutorial : public testing::Test {
protected:
    explicit Tutorial(double settleSeconds = 1.0) : _log(_scratch.Dir() / "analytics.jsonl") {
        PlayTest::HarnessOptions options;
        options.AnalyticsLog = _log.string();
        options.FirstTimePlayer = true;
        options.SettleSeconds = settleSeconds;
        game = std::make_unique<Harness>(options);
    }
    ~Tutorial() override {
        game.reset();  // the log closes with the run
    }

    Gameplay& play() { return game->Play(); }

    std::vector<Report> reports() const {
        std::vector<Report> out;
        std::ifstream file(_log);
        for (std::string line; std::getline(file, line);) {
            const auto entry = nlohmann::json::parse(line);
            Report r{entry["name"], ""};
            if (entry.contains("parameters") && entry["parameters"].contains("STEP_INDEX"))
                r.StepIndex = entry["parameters"]["STEP_INDEX"];
            out.push_back(r);
        }
        return out;
    }
    std::vector<std::string> stepReports() const {
        std::vector<std::string> steps;
        for (const Report& r : reports())
            if (r.Name == "TUTO_STEP")
                steps.push_back(r.StepIndex);
        return steps;
    }
    int count(const std::string& name) const {
        int n = 0;
        for (const Report& r : reports())
            n += r.Name == name;
        return n;
    }

    // Frames until the step is set up (its hand shown); false after `limit` seconds.
    bool waitForStep(int step, double limit = 3.0) {
        const double end = game->Now() + limit;
        while (game->Now() < end) {
            if (play().TutorialStep() == step && play().TutorialHandObj->ActiveSelf())
                return true;
            game->Frames(1);
        }
        return false;
    }
    void dropStep(int step, int rowOffset = 0, int colOffset = 0) {
        const Float2 target = Gameplay::TutorialIndexes[size_t(step)];
        game->DragTo(StepSlot[step], int(target.x) + rowOffset, int(target.y) + colOffset);
        game->Frames(1);  // the release is dispatched
    }
    void playSteps(int count) {
        for (int step = 0; step < count; ++step) {
            ASSERT_TRUE(waitForStep(step)) << "step " << step;
            dropStep(step);
        }
    }

    Engine::Vector2 skipButtonScreen() {
        Engine::Vector3 corners[4];
        play().SkipTutorial->GetGameObject().GetComponent<Engine::RectTransform>()->GetWorldCorners(
            corners);
        return {(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
    }
    // A tap: pressed in one frame, released in the next (the click).
    void tapSkip() {
        const Engine::Vector2 p = skipButtonScreen();
        game->Press(p);
        game->Release(p);
        game->Frames(1);
    }

    int filledCells() {
        int n = 0;
        for (int v : game->Board().logicBoard())
            n += v;
        return n;
    }
    int shownMarks() {
        int n = 0;
        for (auto* mark : play()._shadowController->_tutorialHints)
            n += mark->GetGameObject().ActiveSelf();
        return n;
    }
    float lastVolume() const { return AudioPlayer::Instance()->SoundSource().LastOneShotVolume(); }

    std::unique_ptr<Harness> game;

private:
    Testing::TempDir _scratch{"tolvanis-tutorial"};
    fs::path _log;
};

bool restsInSlot(Harness& game, BlockComponent& block) {
    const Engine::Vector3 home = game.Tray().getDefaultPositionOfBlock(block);
    return (block.GetTransform().LocalPosition() - home).Magnitude() < 1e-4f;
}

// Every trace of the tutorial is gone and a game of three random blocks runs on an empty board.
void expectFirstGame(Harness& game) {
    Gameplay& play = game.Play();
    EXPECT_FALSE(play._isTutorial);
    EXPECT_EQ(play.State(), Gameplay::GameState::Playing);
    EXPECT_FALSE(game.Board().isTutorial());
    EXPECT_FALSE(play.TutorialHandObj->ActiveSelf());
    EXPECT_FALSE(play.IsHandLooping());
    for (auto* layer : {play.TutorialObj, play.TutorialHUD, play.TutorialShadow})
        EXPECT_FALSE(layer->ActiveSelf()) << layer->Name();
    EXPECT_TRUE(play.PauseBt->Enable());
    EXPECT_EQ(play.SkipTutorial->HandlerCount(), 0u);
    EXPECT_EQ(game.Score().Score, 0);
    EXPECT_EQ(game.Tray().GetRemainBlocks().size(), 3u);
    for (int slot = 0; slot < 3; ++slot) {
        BlockComponent& block = game.Slot(slot);
        EXPECT_TRUE(block.isPlayable()) << slot;
        EXPECT_TRUE(block.ColliderEnabled()) << slot;
        EXPECT_TRUE(restsInSlot(game, block)) << slot;
    }
    auto* profile = Profile::GameProfiles::ProfileService();
    EXPECT_TRUE(profile->HasPlayTutorial());
    EXPECT_TRUE(profile->ShouldInitAdsAfterTutorial()) << "passed exactly once";
}

// The first game's drops are the normal ones: a drop scores and counts.
void expectNormalDrop(Harness& game) {
    BlockComponent& block = game.Slot(0);
    const auto anchors = game.Board().GetAvailableIndexes(block);
    ASSERT_FALSE(anchors.empty());
    const int moves = game.Play().BlockMoves();
    game.DragTo(0, int(anchors[0].x), int(anchors[0].y));
    game.Frames(1);
    game.Seconds(1.0);
    EXPECT_EQ(game.Play().BlockMoves(), moves + 1);
    EXPECT_GT(game.Score().Score, 0);
}

}  // namespace

TEST_F(Tutorial, FiveStepsClearOneTwoAndFourLinesThenTheFirstGameStarts) {
    ASSERT_TRUE(game->Booted());
    EXPECT_TRUE(play()._isTutorial);
    EXPECT_EQ(play().State(), Gameplay::GameState::Playing) << "the state itself stays Playing";
    EXPECT_FALSE(play().PauseBt->Enable());
    struct Step {
        int Lines;
        std::vector<int> Rows, Columns;  // the lines the drop clears
        const char* Sound;
        float Volume;
    };
    const Step steps[5] = {{1, {4}, {}, "sound_clear_1", 0.7f},
                           {2, {}, {3, 4}, "sound_clear_2", 1.0f},
                           {0, {}, {}, "sound_clear_0", 1.0f},
                           {0, {}, {}, "sound_clear_0", 1.0f},
                           {4, {3, 4}, {3, 4}, "sound_clear_4", 1.0f}};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        ASSERT_TRUE(waitForStep(i));
        BlockComponent& block = game->Slot(StepSlot[i]);
        EXPECT_EQ(shownMarks(), block.CellCount()) << "every cell of the target is marked";
        EXPECT_TRUE(play().TutorialObj->ActiveSelf());
        for (int slot = 0; slot < 3; ++slot) {
            if (DragableBlockController::IsShown(game->Slot(slot))) {
                EXPECT_EQ(game->Slot(slot).isPlayable(), slot == StepSlot[i]) << slot;
            }
        }
        const int before = filledCells();
        dropStep(i);
        EXPECT_EQ(shownMarks(), 0);
        EXPECT_FALSE(play().TutorialHandObj->ActiveSelf());
        game->Seconds(0.06);  // the placed cells show and the clear sounds
        EXPECT_EQ(game->LastSound(), steps[i].Sound);
        EXPECT_NEAR(lastVolume(), steps[i].Volume, 1e-4);
        EXPECT_EQ(
            filledCells(), before + block.CellCount() - [&] {
                int cleared = 0;  // cells of the cleared lines, counted once
                for (int r = 0; r < 8; ++r)
                    for (int c = 0; c < 8; ++c) {
                        const bool inRow =
                            std::count(steps[i].Rows.begin(), steps[i].Rows.end(), r);
                        const bool inCol =
                            std::count(steps[i].Columns.begin(), steps[i].Columns.end(), c);
                        cleared += inRow || inCol;
                    }
                return cleared;
            }());
        EXPECT_EQ(play().TutorialObj->ActiveSelf(), steps[i].Lines == 0)
            << "the caption makes room for a clear";
        EXPECT_EQ(play().BlockMoves(), i + 1);
    }
    const double playedBefore = play().PlaySeconds();
    game->Seconds(1.05);
    expectFirstGame(*game);
    EXPECT_EQ(filledCells(), 0);
    EXPECT_EQ(play().BlockMoves(), 5) << "the first game's moves continue from the tutorial";
    EXPECT_GT(play().PlaySeconds(), playedBefore) << "and so does its play time";
    EXPECT_GT(play().PlaySeconds(), 5.0f);
    EXPECT_TRUE(play().TextTutorialCompleted->ActiveSelf());
    EXPECT_EQ(game->LastSound(), "sound_completed");
    game->Seconds(2.5);
    EXPECT_FALSE(play().TextTutorialCompleted->ActiveSelf()) << "the banner leaves the board";
    EXPECT_EQ(stepReports(), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(count("TUTO_START"), 1);
    EXPECT_EQ(count("TUTO_COMPLETE"), 1);
    // Completion, then the first game, then the attribution event.
    std::vector<std::string> tail;
    for (const Report& r : reports())
        if (r.Name == "TUTO_COMPLETE" || r.Name == "NEW_GAME_START" || r.Name == "finish_tutorial")
            tail.push_back(r.Name);
    EXPECT_EQ(tail,
              (std::vector<std::string>{"TUTO_COMPLETE", "NEW_GAME_START", "finish_tutorial"}));
    expectNormalDrop(*game);
    game->Seconds(3.0);
    EXPECT_EQ(count("TUTO_COMPLETE"), 1);
    EXPECT_EQ(stepReports().size(), 5u);
}

TEST_F(Tutorial, HandLoopsFromTheBlockToTheTargetAndStartsEachRoundAtTheBlock) {
    ASSERT_TRUE(waitForStep(0));
    Engine::Transform& hand = play().TutorialHandObj->GetTransform();
    const Engine::Vector3 from = play().blockIndexToWorldPosition(1);
    const Engine::Vector3 to = play().handIndexToWorldPosition(4, 3);
    EXPECT_FLOAT_EQ(from.z, -3.0f);
    EXPECT_NEAR(to.z, -1.5f, 1e-4);
    auto near = [](Engine::Vector3 a, Engine::Vector3 b) { return (a - b).Magnitude() < 0.05f; };
    EXPECT_TRUE(near(hand.Position(), from));
    game->Seconds(0.9);
    EXPECT_TRUE(near(hand.Position(), from)) << "resting at the block";
    game->Seconds(1.5);
    EXPECT_FALSE(near(hand.Position(), from));
    EXPECT_FALSE(near(hand.Position(), to));
    game->Seconds(0.55);
    EXPECT_TRUE(near(hand.Position(), to)) << "at the target after 1 s + 2 s";
    game->Seconds(0.1);
    EXPECT_TRUE(near(hand.Position(), from)) << "the next round starts at the block";
    // The target point is the board cell's centre, half a unit lower.
    const Engine::Vector3 cell = game->View().PositionAtIndex(4, 3);
    const Engine::Vector3 screen =
        play()._3dCamera->WorldToScreenPoint(to + Engine::Vector3{0, 0.5f, 0});
    EXPECT_NEAR(screen.x, cell.x, 0.5f);
    EXPECT_NEAR(screen.y, cell.y, 0.5f);
}

TEST_F(Tutorial, ADropOffTheTargetGoesBackEvenWhereTheBlockWouldFit) {
    struct Case {
        int Step, RowOffset, ColOffset;
        bool WouldFit;
    };
    // Step 0's neighbours are filled; step 2's block fits one cell left of and below its target.
    const Case cases[] = {{0, 0, -1, false}, {0, 1, 0, true}, {2, 0, -1, true}, {2, 1, 0, true}};
    int reached = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE("step " + std::to_string(c.Step) + " off by " + std::to_string(c.RowOffset) +
                     "," + std::to_string(c.ColOffset));
        if (reached < c.Step) {
            playSteps(c.Step);
            reached = c.Step;
        }
        ASSERT_TRUE(waitForStep(c.Step));
        BlockComponent& block = game->Slot(StepSlot[c.Step]);
        const Float2 target = Gameplay::TutorialIndexes[size_t(c.Step)];
        EXPECT_EQ(game->Board().CanPutBlockAt(block, int(target.x) + c.RowOffset,
                                              int(target.y) + c.ColOffset, false),
                  c.WouldFit);
        const int cells = filledCells(), moves = play().BlockMoves();
        dropStep(c.Step, c.RowOffset, c.ColOffset);
        EXPECT_EQ(game->LastSound(), "sound_block_missed");
        game->Seconds(1.0);
        EXPECT_EQ(filledCells(), cells);
        EXPECT_EQ(play().BlockMoves(), moves);
        EXPECT_EQ(play().TutorialStep(), c.Step) << "the step stays";
        EXPECT_EQ(shownMarks(), block.CellCount()) << "its marks stay";
        EXPECT_TRUE(DragableBlockController::IsShown(block));
        EXPECT_TRUE(restsInSlot(*game, block));
        EXPECT_EQ(stepReports().size(), size_t(c.Step + 1));
    }
    // The right drop still counts afterwards.
    dropStep(2);
    EXPECT_TRUE(waitForStep(3));
}

struct SkipCase {
    const char* Name;
    int StepsPlayed;  // whole steps dropped before
    int Stage;        // 0 idle, 1 holding a block, 2 in the drop's sequence, 3 in the pause after
};

// Going to the background during the tutorial stores its position; once the tutorial is passed
// that position must not come back as a game at the next start.
TEST_F(Tutorial, APositionSavedDuringTheTutorialIsNotRestoredAsAGame) {
    playSteps(2);
    ASSERT_TRUE(waitForStep(2));
    auto& backend = static_cast<Engine::HeadlessBackend&>(game->Runtime().GetBackend());
    backend.InjectNotice(Engine::AppNotice::Pause);
    game->Frames(1);
    backend.InjectNotice(Engine::AppNotice::Resume);
    game->Frames(1);
    auto* saved = Profile::GameProfiles::GameDataService();
    ASSERT_TRUE(saved->HasSaved()) << "the tutorial board is stored, as any position";
    tapSkip();
    EXPECT_FALSE(saved->HasSaved());
    const std::string dir = game->DataDir();
    // Keep the directory: a second start on it, by a player who has passed the tutorial.
    const Testing::TempDir keptDir("tolvanis-tutorial-kept");
    const fs::path kept = keptDir.Dir() / "data";
    fs::copy(dir, kept, fs::copy_options::recursive);
    game.reset();
    {
        PlayTest::HarnessOptions options;
        options.DataDir = kept.string();
        Harness next(options);
        ASSERT_TRUE(next.Booted());
        EXPECT_FALSE(next.Play()._isTutorial);
        int filled = 0;
        for (int v : next.Board().logicBoard())
            filled += v;
        EXPECT_EQ(filled, 0) << "a new game, not the stored tutorial board";
        EXPECT_EQ(next.Play().BlockMoves(), 0);
    }
}

// A skip at every stage of a step leaves nothing of the tutorial behind: no step set up later,
// no hand, no marks, no held block, and a single completion report.
class TutorialSkip : public Tutorial, public testing::WithParamInterface<SkipCase> {
protected:
    // Before the first step the skip must come within the tutorial's first second.
    TutorialSkip() : Tutorial(GetParam().StepsPlayed < 0 ? 0.5 : 1.0) {}
};

TEST_P(TutorialSkip, LeavesNoTutorialStepBehind) {
    const SkipCase c = GetParam();
    ASSERT_TRUE(game->Booted());
    playSteps(c.StepsPlayed);
    const bool beforeFirstStep = c.StepsPlayed < 0;
    if (!beforeFirstStep) {
        ASSERT_TRUE(waitForStep(c.StepsPlayed));
    }
    const int step = beforeFirstStep ? -1 : c.StepsPlayed;
    int expectedMoves = play().BlockMoves();
    if (c.Stage == 1) {
        // Hold the step's block over its target, not released. The input system has a single
        // pointer, so the skip's tap arrives as the event dispatcher hands it to the button.
        const Float2 target = Gameplay::TutorialIndexes[size_t(step)];
        BlockComponent& block = game->Slot(StepSlot[step]);
        game->Press(game->SlotScreen(StepSlot[step]));
        game->Move(game->PointerFor(block, int(target.x), int(target.y)));
        ASSERT_EQ(play().CurrentDraggingBlock(), &block);
        Engine::PointerEventData data;
        play().SkipTutorial->OnPointerDown(data);
        play().SkipTutorial->OnPointerClick(data);
        EXPECT_EQ(play().CurrentDraggingBlock(), nullptr) << "the held block was put back";
        // The finger lifts later, over the board: nothing is placed.
        game->Release(game->PointerFor(block, int(target.x), int(target.y)));
        game->Frames(1);
    } else {
        if (c.Stage >= 2) {
            dropStep(step);
            ++expectedMoves;
            if (c.Stage == 3)
                game->Seconds(0.3);
            ASSERT_EQ(DragableBlockController::IsShown(game->Slot(StepSlot[step])), c.Stage == 2)
                << "the drop's sequence is still running";
        }
        tapSkip();
    }
    EXPECT_FALSE(play()._isTutorial);
    game->Seconds(3.0);  // longer than any pending step change
    // Going to the background saves the first game as it stands, tray and all.
    auto& backend = static_cast<Engine::HeadlessBackend&>(game->Runtime().GetBackend());
    backend.InjectNotice(Engine::AppNotice::Pause);
    game->Frames(1);
    backend.InjectNotice(Engine::AppNotice::Resume);
    game->Frames(1);
    const ZUserData::GameData& saved = Profile::GameProfiles::GameDataService()->GetGameData();
    EXPECT_TRUE(saved.HasSaved);
    ASSERT_TRUE(saved.Blocks);
    for (const ZUserData::Block& b : *saved.Blocks)
        EXPECT_FALSE(b.IsEmpty);
    ASSERT_TRUE(saved.Grid);
    for (const auto& row : saved.Grid->Cells)
        for (const auto& cell : row.Cells)
            EXPECT_LT(cell.ColorIndex, 0);
    EXPECT_EQ(play().TutorialStep(), step) << "no step was set up after the skip";
    EXPECT_EQ(stepReports().size(), size_t(step + 1));
    EXPECT_EQ(count("TUTO_COMPLETE"), 1);
    EXPECT_EQ(count("NEW_GAME_START"), 1);
    expectFirstGame(*game);
    EXPECT_EQ(filledCells(), 0) << "the tutorial board is gone";
    EXPECT_EQ(shownMarks(), 0);
    EXPECT_FALSE(play().TextTutorialCompleted->ActiveSelf()) << "no completion banner on a skip";
    EXPECT_EQ(play().BlockMoves(), expectedMoves);
    tapSkip();  // the button is gone with its layer: a second tap does nothing
    EXPECT_EQ(count("TUTO_COMPLETE"), 1);
    expectNormalDrop(*game);
}

INSTANTIATE_TEST_SUITE_P(Stages, TutorialSkip,
                         testing::Values(SkipCase{"BeforeTheFirstStep", -1, 0},
                                         SkipCase{"IdleAtStep2", 1, 0},
                                         SkipCase{"HoldingTheBlock", 0, 1},
                                         SkipCase{"DuringTheDropSequence", 0, 2},
                                         SkipCase{"InThePauseBeforeTheNextStep", 2, 3},
                                         SkipCase{"AfterTheLastDrop", 4, 3}),
                         [](const auto& info) { return std::string(info.param.Name); });
