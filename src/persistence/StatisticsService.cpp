/*
 * Keeps a running record of finished games: loading rejects a record with negative numbers, and
 * each new game is folded into the totals and handed to the store at once. AddGame clamps or
 * saturates what it adds, so the record it saves still satisfies the check made at the next load.
 */
#include "persistence/StatisticsService.h"

#include <algorithm>
#include <optional>

#include "support/core/Saturating.h"

namespace Profile {
namespace {

// Returns the reason a record is refused, or nullopt when it is acceptable.
std::optional<std::string> checkShape(const StatisticsData& d) {
    for (int32_t v : {d.GamesPlayed, d.BestScore, d.LastScore, d.TotalScore, d.LinesCleared,
                      d.BestCombo, d.SecondsPlayed})
        if (v < 0)
            return std::string("a negative count");
    for (int32_t score : d.RecentScores)
        if (score < 0)
            return std::string("a negative score in the recent scores");
    return std::nullopt;
}

}  // namespace

StatisticsService::StatisticsService(std::string path)
    : _store(std::make_unique<ZUserData::LocalPersistentService<StatisticsData>>(
          std::move(path), true, nullptr, checkShape)) {
    _store->Load();
    // A list longer than the chart (an edited file) keeps its newest scores.
    auto& recent = _store->Get().RecentScores;
    // With 53 loaded scores the first 3 go.
    if (recent.size() > RecentLimit)
        recent.erase(recent.begin(), recent.end() - static_cast<std::ptrdiff_t>(RecentLimit));
}

int32_t StatisticsService::AverageScore() const {
    const StatisticsData& d = Data();
    // Integer division drops the fraction: 7 points over 2 games give 3.
    return d.GamesPlayed > 0 ? d.TotalScore / d.GamesPlayed : 0;
}

void StatisticsService::AddGame(const FinishedGame& game) {
    StatisticsData& d = _store->Get();
    const int32_t score = std::max(0, game.Score);
    d.GamesPlayed = Util::SaturatingAdd(d.GamesPlayed, 1);
    d.BestScore = std::max(d.BestScore, score);
    d.LastScore = score;
    d.TotalScore = Util::SaturatingAdd(d.TotalScore, score);
    d.LinesCleared = Util::SaturatingAdd(d.LinesCleared, std::max(0, game.Lines));
    // Needs no clamp: the stored value is never negative, so a negative input loses.
    d.BestCombo = std::max(d.BestCombo, game.BestCombo);
    d.SecondsPlayed =
        Util::SaturatingAdd(d.SecondsPlayed, Util::SaturatingInt(std::max(0.0, game.Seconds)));
    d.RecentScores.push_back(score);
    // One score is added per call to a list already within the limit, so dropping one is enough.
    if (d.RecentScores.size() > RecentLimit)
        d.RecentScores.erase(d.RecentScores.begin());
    _store->Save();
}

}  // namespace Profile
