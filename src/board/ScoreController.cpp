/*
 * Tile changes outside the tutorial pass through onTileChanged, which adds line points and the
 * block's cell count to Score at once, then triggers the effects. addScore compares the new total
 * with the stored best and starts up to two label count-ups as scheduler routines, so the labels
 * may lag behind Score. Init has to run before the tile controller's placements arrive here, and
 * CleanUp ends that. Saving and game over both write a beaten best score to the store.
 */
#include "board/ScoreController.h"

#include <algorithm>
#include <cmath>

#include "board/TileController.h"
#include "support/core/Constants.h"
#include "support/core/Saturating.h"

namespace {

// Stands in for a null view, so _view always points at an object and callers need no null test.
IScoreView& emptyScoreView() {
    static IScoreView view;
    return view;
}

IScoreFeedback& emptyFeedback() {
    static IScoreFeedback feedback;
    return feedback;
}

// The frame time the per-frame step is judged by: the game's target of 60 frames a second.
constexpr double kFrameTime = 1.0 / 60.0;

}  // namespace

ScoreController::ScoreController(TileController& tileController, Engine::Scheduler& scheduler,
                                 IBestScoreStore& bestScore, ZMBus::MessageBus* messageBus,
                                 IScoreView* view, IScoreFeedback* feedback)
    : _tileController(tileController),
      _scheduler(scheduler),
      _bestScore(bestScore),
      _messageBus(messageBus),
      _view(view ? view : &emptyScoreView()),
      _feedback(feedback ? feedback : &emptyFeedback()),
      _random(&Engine::Random::Global()) {}

// The tile callback and the count-up routines both use this object, so both are ended here; the
// tile controller and the scheduler must outlive it.
ScoreController::~ScoreController() {
    CleanUp();
    _scheduler.StopAll(this);
}

void ScoreController::SetView(IScoreView* view) {
    _view = view ? view : &emptyScoreView();
}
void ScoreController::SetFeedback(IScoreFeedback* feedback) {
    _feedback = feedback ? feedback : &emptyFeedback();
}

void ScoreController::Init() {
    // A second subscription would score each placement twice and lose the first token.
    if (_tileChangedToken)
        return;
    _tileChangedToken =
        _tileController.OnTileChanged.Add([this](IBoardBlock& block, int row, int col, int lines) {
            onTileChanged(block, row, col, lines);
        });
}

void ScoreController::CleanUp() {
    _tileController.OnTileChanged.Remove(_tileChangedToken);
    _tileChangedToken = {};
}

void ScoreController::OnReset() {
    _scheduler.StopAll(this);  // a count-up of the last game must not write over the new labels
    Score = 0;
    _view->ShowBestScore(_bestScore.BestScore());
    _hasShowBestScore = false;
    _view->ShowScore(0);
}

void ScoreController::OnLoadGameData(const ZUserData::GameData& gameData) {
    _scheduler.StopAll(this);
    // Restoring the flag keeps a resumed game from celebrating its record again.
    _hasShowBestScore = gameData.IsBreakBestScore;
    Score = gameData.Score;
    _view->ShowScore(Score);
}

void ScoreController::OnSaving(ZUserData::GameData& gameData) {
    gameData.IsBreakBestScore = _hasShowBestScore;
    gameData.Score = Score;
    if (Score > _bestScore.BestScore())
        _bestScore.SetBestScore(Score);
    if (_messageBus)
        _messageBus->Publish(ZMBus::Event(
            ZMBus::Topic::CURRENT_SCORE_UPDATED, nullptr,
            ZMBus::Event::Payload{{ZMBus::PayloadKeys::CurrentScore, int32_t{Score}}}));
}

void ScoreController::OnGameOver() {
    if (Score > _bestScore.BestScore())
        _bestScore.SetBestScore(Score);
}

int ScoreController::LinePoints(int lines) {
    if (lines < 1)
        return 0;
    const auto& combos = Constants::GameplayConfig::ScoreForCombos;
    // The bonus index is capped at 6, so 8 lines earn 80 plus the entry for 6.
    return 10 * lines + combos[static_cast<size_t>(std::min(lines, 6))];
}

// Draws from the generator only for three lines or more, so smaller clears leave its sequence
// untouched.
std::string ScoreController::ComplimentKey(int lines, Engine::Random& random) {
    namespace Combo = Constants::TextKeys::ComboAnimation;
    auto pick = [&](const auto& keys) {
        return std::string(
            keys[static_cast<size_t>(random.Range(0, static_cast<int>(keys.size())))]);
    };
    if (lines <= 2)
        return {};
    if (lines == 3)
        return pick(Combo::Combo3Animations);
    if (lines == 4)
        return pick(Combo::Combo4Animations);
    if (lines == 5)
        return pick(Combo::Combo5Animations);
    return pick(Combo::Combo6Animations);
}

void ScoreController::onTileChanged(IBoardBlock& block, int row, int col, int removedLineCount) {
    if (_tileController.isTutorial())
        return;  // tutorial moves score nothing
    const int linePoints = LinePoints(removedLineCount);
    // Set before addScore, because addScore may raise OnNewBestScore, whose effect has to find the
    // flag already up.
    if (removedLineCount > 2)
        ShouldWaitForCompliment = true;
    addScore(linePoints + block.CellCount());
    playAnimation(block, row, col, removedLineCount, linePoints);
}

void ScoreController::playAnimation(IBoardBlock& block, int row, int col, int lines,
                                    int linePoints) {
    if (linePoints > 0)
        _feedback->ShowBonus(lines);
    playTextAnim(block, row, col, lines);
    if (lines > 2)
        _feedback->ShakeCamera();
}

void ScoreController::playTextAnim(IBoardBlock& block, int row, int col, int lines) {
    if (lines <= 2)
        return;
    _feedback->PlayCompliment(block, ComplimentKey(lines, *_random), row, col);
}

void ScoreController::addScore(int32_t delta) {
    Score = Util::SaturatingAdd(Score, delta);
    const int32_t storedBest = _bestScore.BestScore();
    if (storedBest < Score) {
        // The stored best changes only when the game is saved or over, so every later gain of
        // this game also counts the best label up; the celebration comes once.
        countUp(Label::BestScore, delta);
        if (!_hasShowBestScore) {
            // With a stored best of 0 the event is skipped but the flag below is still set, so a
            // save that stores a best in mid-game does not bring a celebration on the next gain.
            if (storedBest > 0)
                OnNewBestScore.Invoke();
            _hasShowBestScore = true;
        }
    }
    countUp(Label::Score, delta);
}

bool ScoreController::IsCounting() const {
    return _scheduler.IsRunning(_scoreAccumulating) || _scheduler.IsRunning(_bestScoreAccumulating);
}

void ScoreController::write(Label label, int32_t value) {
    if (label == Label::Score)
        _view->ShowScore(value);
    else
        _view->ShowBestScore(value);
}

void ScoreController::completeCountUp(Label label) {
    Engine::RoutineHandle& handle =
        label == Label::Score ? _scoreAccumulating : _bestScoreAccumulating;
    // Score already includes the latest gain, since addScore updates it first. Stopping the old
    // routine keeps two of them from writing to one label.
    if (_scheduler.IsRunning(handle)) {
        _scheduler.Stop(handle);
        write(label, Score);
    }
    handle = {};
}

void ScoreController::countUp(Label label, int32_t delta) {
    completeCountUp(label);
    // A gain too small to move the label by a whole point per frame is shown at once.
    const double step = std::nearbyint(static_cast<double>(delta) / DefaultDuration * kFrameTime);
    // The step works out as delta / 30: 9 points give 0.3, which rounds to 0, while 30 points give
    // 1 and climb.
    if (step == 0) {
        write(label, Score);
        return;
    }
    // The routine waits for a frame before it clears its handle, so the clearing cannot come
    // before the assignment below.
    const Engine::RoutineHandle handle =
        _scheduler.Start(crCountUp(label, Score - delta, delta), this);
    (label == Label::Score ? _scoreAccumulating : _bestScoreAccumulating) = handle;
}

// Climbs from the previous total in step with game time for half a second, then shows the exact
// score.
Engine::Routine ScoreController::crCountUp(Label label, int32_t start, int32_t delta) {
    const double began = _scheduler.GameTime();
    write(label, start);
    for (;;) {
        co_await Engine::NextFrame{};
        const double elapsed = _scheduler.GameTime() - began;
        // The tolerance absorbs rounding in the time subtraction, which could otherwise cost one
        // more frame.
        if (elapsed + 1e-9 >= DefaultDuration)
            break;
        // Worked out from elapsed time, so slow frames skip values instead of lengthening the
        // climb: a gain of 40 from 100 shows 120 after 0.25 seconds.
        write(label, start + static_cast<int32_t>(std::lround(delta * elapsed / DefaultDuration)));
    }
    write(label, Score);
    (label == Label::Score ? _scoreAccumulating : _bestScoreAccumulating) = {};
}
