#pragma once
// Turns placements into points, keeps the running game's score, compares it with the stored best
// score and triggers the feedback of a score change. The labels, the feedback effects and the
// stored best score are reached through small interfaces, so the rules run headless.
#include <cstdint>
#include <string>

#include "board/BoardBlock.h"
#include "platform/core/Random.h"
#include "platform/core/Routine.h"
#include "support/core/GameRecords.h"
#include "support/core/MessageBus.h"
#include "support/core/Multicast.h"

class TileController;

// The stored best score (the profile service in the game).
class IBestScoreStore {
public:
    virtual ~IBestScoreStore() = default;
    virtual int32_t BestScore() const = 0;
    virtual void SetBestScore(int32_t score) = 0;
};

class MemoryBestScoreStore : public IBestScoreStore {
public:
    explicit MemoryBestScoreStore(int32_t best = 0) : _best(best) {}
    int32_t BestScore() const override { return _best; }
    void SetBestScore(int32_t score) override { _best = score; }

private:
    int32_t _best;
};

// The two score labels.
class IScoreView {
public:
    virtual ~IScoreView() = default;
    virtual void ShowScore(int32_t value) { (void)value; }
    virtual void ShowBestScore(int32_t value) { (void)value; }
};

// The feedback of a scoring placement: the floating bonus, the compliment picture, the shake.
class IScoreFeedback {
public:
    virtual ~IScoreFeedback() = default;
    // setScaleByCombo(lines), setScore(lines), triggerAnimation() of the floating bonus.
    virtual void ShowBonus(int lines) { (void)lines; }
    // The compliment picture "Texts/" + key over the placed block.
    virtual void PlayCompliment(IBoardBlock& block, const std::string& key, int row, int col) {
        (void)block, (void)key, (void)row, (void)col;
    }
    virtual void ShakeCamera() {}
};

class ScoreController {
public:
    static constexpr float DefaultDuration = 0.5f;  // count-up duration of the labels

    ScoreController(TileController& tileController, Engine::Scheduler& scheduler,
                    IBestScoreStore& bestScore, ZMBus::MessageBus* messageBus = nullptr,
                    IScoreView* view = nullptr, IScoreFeedback* feedback = nullptr);
    ~ScoreController();
    ScoreController(const ScoreController&) = delete;
    ScoreController& operator=(const ScoreController&) = delete;

    // Raised once per game when the score first passes a stored best score above 0.
    Util::Multicast<> OnNewBestScore;
    // A compliment is playing; the play screen's best-score effect waits for it and clears it.
    bool ShouldWaitForCompliment = false;
    int32_t Score = 0;

    void SetView(IScoreView* view);
    void SetFeedback(IScoreFeedback* feedback);
    void SetRandom(Engine::Random& random) { _random = &random; }

    void Init();
    void CleanUp();
    void OnReset();
    void OnLoadGameData(const ZUserData::GameData& gameData);
    void OnSaving(ZUserData::GameData& gameData);
    void OnGameOver();
    void onTileChanged(IBoardBlock& block, int row, int col, int removedLineCount);
    void addScore(int32_t delta);

    bool HasShownBestScore() const { return _hasShowBestScore; }
    bool IsCounting() const;

    // 10 per line plus the combo bonus; 0 for no line.
    static int LinePoints(int lines);
    // One of the compliment keys for `lines` cleared lines; empty for fewer than three.
    static std::string ComplimentKey(int lines, Engine::Random& random);

private:
    enum class Label { Score, BestScore };
    void countUp(Label label, int32_t delta);
    Engine::Routine crCountUp(Label label, int32_t start, int32_t delta);
    void write(Label label, int32_t value);
    void completeCountUp(Label label);
    void playAnimation(IBoardBlock& block, int row, int col, int lines, int linePoints);
    void playTextAnim(IBoardBlock& block, int row, int col, int lines);

    TileController& _tileController;
    Engine::Scheduler& _scheduler;
    IBestScoreStore& _bestScore;
    ZMBus::MessageBus* _messageBus;
    IScoreView* _view;
    IScoreFeedback* _feedback;
    Engine::Random* _random;
    Util::Multicast<IBoardBlock&, int, int, int>::Token _tileChangedToken;
    bool _hasShowBestScore = false;
    Engine::RoutineHandle _scoreAccumulating;
    Engine::RoutineHandle _bestScoreAccumulating;
};
