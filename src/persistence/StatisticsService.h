#pragma once
// The player's statistics over every finished game: games played, best, last and average score,
// lines cleared, the most lines cleared by one block, time played, and the last scores for the
// chart. Kept in a record file of their own (encrypted like the others); a damaged file is set
// aside and a fresh record takes its place. Written once per finished game, at its end.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "persistence/Json.h"
#include "persistence/LocalPersistentService.h"

namespace Profile {

struct StatisticsData {
    int32_t GamesPlayed = 0;
    int32_t BestScore = 0;
    int32_t LastScore = 0;
    int32_t TotalScore = 0;  // saturates: the average is then a floor, never garbage
    int32_t LinesCleared = 0;
    int32_t BestCombo = 0;              // most lines cleared by one block
    int32_t SecondsPlayed = 0;          // play time of the finished games
    std::vector<int32_t> RecentScores;  // oldest first, at most RecentLimit
};

RECORD_FIELDS(StatisticsData) {
    v.Member("GamesPlayed", r.GamesPlayed);
    v.Member("BestScore", r.BestScore);
    v.Member("LastScore", r.LastScore);
    v.Member("TotalScore", r.TotalScore);
    v.Member("LinesCleared", r.LinesCleared);
    v.Member("BestCombo", r.BestCombo);
    v.Member("SecondsPlayed", r.SecondsPlayed);
    v.Member("RecentScores", r.RecentScores);
}

// What one game adds.
struct FinishedGame {
    int32_t Score = 0;
    int32_t Lines = 0;
    int32_t BestCombo = 0;
    double Seconds = 0;
};

class StatisticsService {
public:
    static constexpr size_t RecentLimit = 50;

    // Reads `path` (or creates it with an empty record).
    explicit StatisticsService(std::string path);

    const StatisticsData& Data() const { return _store->Get(); }
    // The whole average score, 0 before the first game.
    int32_t AverageScore() const;

    // Adds a finished game and writes the file.
    void AddGame(const FinishedGame& game);

private:
    std::unique_ptr<ZUserData::LocalPersistentService<StatisticsData>> _store;
};

}  // namespace Profile
