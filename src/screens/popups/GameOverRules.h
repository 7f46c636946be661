#pragma once
// Decisions of the game over popup that depend only on numbers: whether the rating prompt is due
// after this game and the running lifetime score quoted by the reminder notifications.
namespace Scenes::Popups::GameOverRules {

struct RatingState {
    bool NeedShowRating = false;  // the player has not rated nor refused for good
    int ShowedRatingCount = 0;    // prompts shown so far
    int DaysSinceLastPrompt = 0;  // whole local days since the last prompt
};

// The prompt follows only a game that beat the best score: the first one after seven completed
// games, later ones at least seven days apart.
inline bool IsRatingDue(const RatingState& state, bool isBreakBestScore, int totalCompletedGames) {
    if (!state.NeedShowRating || !isBreakBestScore)
        return false;
    if (state.ShowedRatingCount <= 0)
        return totalCompletedGames >= 7;
    return state.DaysSinceLastPrompt >= 7;
}

// The lifetime total after this game. A total of 0 means it was never started: it then starts
// from the best score, which already contains this game when the game set it.
inline float LifetimeScore(float lifetime, int bestScore, int score) {
    if (lifetime != 0.0f)
        return lifetime + static_cast<float>(score);
    float total = static_cast<float>(bestScore);
    if (bestScore != score)
        total += static_cast<float>(score);
    return total;
}

}  // namespace Scenes::Popups::GameOverRules
