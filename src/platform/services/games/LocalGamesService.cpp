#include "platform/services/games/LocalGamesService.h"

#include <algorithm>
#include <ctime>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>

#include "platform/core/DateTime.h"
#include "platform/core/GameContext.h"
#include "platform/core/Log.h"
#include "platform/storage/Storage.h"

namespace Engine::Games {
namespace {

using nlohmann::json;

// The score file: {"<user>": {"<leaderboard>": score}}. A damaged file (also anything that is
// not a regular file) is kept aside and the leaderboard starts empty. A file this user may not
// read is not damage: nothing (std::nullopt) is read and nothing may be written over it.
std::optional<json> readScores(const std::string& path) {
    const Storage::Entry entry = Storage::Inspect(path);
    if (entry.Kind == Storage::EntryKind::Missing) {
        return json::object();
    }
    const Storage::ReadResult read = entry.Kind == Storage::EntryKind::Unknown
                                         ? Storage::ReadResult{false, "", entry.Description, true}
                                         : Storage::ReadAllText(path);
    if (read.PermissionDenied) {
        Log::Warning("Games service: score file " + path + " cannot be read (" + read.Error +
                     "); it is kept as it is");
        return std::nullopt;
    }
    json scores = read.Ok ? json::parse(read.Text, nullptr, false) : json();
    if (!scores.is_object()) {
        const std::string aside = Storage::MoveAside(path);
        Log::Warning(
            "Games service: score file " + path + " is damaged; " +
            (aside.empty() ? std::string("it could not be moved aside") : "kept as " + aside) +
            ", starting an empty leaderboard");
        return json::object();
    }
    return scores;
}

int64_t scoreIn(const std::optional<json>& scores, const std::string& leaderboardId,
                const std::string& user) {
    if (!scores) {
        return 0;
    }
    const auto player = scores->find(user);
    if (player == scores->end() || !player->is_object()) {
        return 0;
    }
    const auto entry = player->find(leaderboardId);
    if (entry == player->end() || !entry->is_number_integer()) {
        return 0;
    }
    // 2^63 or more does not fit a score (read as int64_t it would wrap to a negative one), and
    // no game scores below 0: both can only come from an edited file.
    const bool tooLarge =
        entry->is_number_unsigned() && entry->get<uint64_t>() > uint64_t{INT64_MAX};
    if (tooLarge || entry->get<int64_t>() < 0) {
        Log::Warning("Games service: a stored score is out of range; ignored");
        return 0;
    }
    return entry->get<int64_t>();
}

// The local player's entry, ready to take a score. An entry that is not an object (a file
// edited by hand) cannot hold one and is replaced, with a warning.
json& playerEntry(json& scores, const std::string& path) {
    json& player = scores[LocalGamesService::LocalUserId];
    if (!player.is_object()) {
        if (!player.is_null()) {
            Log::Warning(std::string("Games service: the entry of \"") +
                         LocalGamesService::LocalUserId + "\" in " + path +
                         " is damaged; replaced");
        }
        player = json::object();
    }
    return player;
}

// Beside a player's best score on a leaderboard, the table of their best scores with the day each
// was reached: {"<leaderboard>/top": [{"score": 1200, "date": "2026-12-25"}, ...]}.
std::string tableKey(const std::string& leaderboardId) {
    return leaderboardId + "/top";
}

std::string today() {
    const std::time_t now = static_cast<std::time_t>(Engine::DateTime::Now().UnixSeconds());
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}

// The rows of one player's table that are well formed; anything else in it is skipped.
std::vector<LeaderboardEntry> tableOf(const json& player, const std::string& leaderboardId,
                                      const std::string& user) {
    std::vector<LeaderboardEntry> rows;
    const auto table = player.find(tableKey(leaderboardId));
    if (table == player.end() || !table->is_array())
        return rows;
    for (const json& row : *table) {
        if (!row.is_object() || !row.contains("score") || !row["score"].is_number_integer())
            continue;
        // Out of range (2^63 or more would wrap when read as int64_t) or below zero: edited.
        const json& score = row["score"];
        if ((score.is_number_unsigned() && score.get<uint64_t>() > uint64_t{INT64_MAX}) ||
            score.get<int64_t>() < 0)
            continue;
        const auto date = row.find("date");
        rows.push_back({user, row["score"].get<int64_t>(),
                        date != row.end() && date->is_string() ? date->get<std::string>() : ""});
    }
    return rows;
}

bool higherFirst(const LeaderboardEntry& a, const LeaderboardEntry& b) {
    return a.Score != b.Score ? a.Score > b.Score : a.Date < b.Date;
}

// Adds a submitted score to the player's table when it is new and among the best; true when the
// table changed.
bool recordInTable(json& player, const std::string& leaderboardId, int64_t score) {
    std::vector<LeaderboardEntry> rows = tableOf(player, leaderboardId, "");
    if (score <= 0 || std::any_of(rows.begin(), rows.end(),
                                  [score](const LeaderboardEntry& r) { return r.Score == score; }))
        return false;
    rows.push_back({"", score, today()});
    std::sort(rows.begin(), rows.end(), higherFirst);
    if (rows.size() > LocalGamesService::MaxEntries)
        rows.resize(LocalGamesService::MaxEntries);
    if (std::none_of(rows.begin(), rows.end(),
                     [score](const LeaderboardEntry& r) { return r.Score == score; }))
        return false;
    json table = json::array();
    for (const LeaderboardEntry& row : rows)
        table.push_back({{"score", row.Score}, {"date", row.Date}});
    player[tableKey(leaderboardId)] = std::move(table);
    return true;
}

}  // namespace

// Sign-in, the scheduler and the offline switch belong to the run: the service lives in the
// game context.
LocalGamesService& LocalGamesService::Instance() {
    return GameContext::Current().Get<LocalGamesService>();
}

std::string LocalGamesService::path() const {
    return Storage::DataPath() + FileName;
}

void LocalGamesService::deliver(std::function<void()> completion) {
    if (_scheduler) {
        _scheduler->Invoke(std::move(completion), _latency, this, true);
    } else {
        completion();
    }
}

void LocalGamesService::Authenticate(std::function<void(bool)> done) {
    const bool success = _activated && !_offline;
    if (!_activated) {
        Log::Warning("Games service: sign-in before the service was activated");
    }
    deliver([this, success, done = std::move(done)] {
        _authenticated = _authenticated || success;
        if (!success) {
            Log::Info("Games service: sign-in failed (offline)");
        }
        if (done) {
            done(success);
        }
    });
}

void LocalGamesService::ReportScore(int64_t score, const std::string& leaderboardId,
                                    std::function<void(bool)> done) {
    const bool signedIn = _authenticated;
    _submitted.push_back(score);
    deliver([this, score, leaderboardId, signedIn, done = std::move(done)] {
        bool ok = false;
        if (signedIn && !_offline) {
            std::optional<json> read = readScores(path());
            if (read) {
                json& scores = *read;
                // A lower score leaves the best one in place, but may still enter the table.
                const bool best = score > scoreIn(read, leaderboardId, LocalUserId);
                if (best)
                    playerEntry(scores, path())[leaderboardId] = score;
                const bool listed =
                    recordInTable(playerEntry(scores, path()), leaderboardId, score);
                ok = true;
                if (best || listed) {
                    ok = Storage::WriteAllTextAtomic(path(), scores.dump()).Ok;
                    if (!ok) {
                        Log::Error("Games service: cannot write the score file " + path());
                    }
                }
            }  // an unreadable file is never written over: ok stays false
        }
        if (done) {
            done(ok);
        }
    });
}

void LocalGamesService::LoadScore(const std::string& leaderboardId, const std::string& userId,
                                  std::function<void(bool, int64_t)> done) {
    const bool signedIn = _authenticated;
    deliver([this, leaderboardId, userId, signedIn, done = std::move(done)] {
        const bool ok = signedIn && !_offline && !userId.empty();
        const int64_t score = ok ? scoreIn(readScores(path()), leaderboardId, userId) : 0;
        if (done) {
            done(ok, score);
        }
    });
}

void LocalGamesService::ShowLeaderboardUI(const std::string& leaderboardId) {
    if (_openScreen) {
        _openScreen(leaderboardId);
        return;
    }
    Log::Info("Games service: would open the leaderboard screen of \"" + leaderboardId + "\"");
}

std::vector<LeaderboardEntry> LocalGamesService::TopScores(const std::string& leaderboardId) const {
    const std::optional<json> scores = readScores(path());
    std::vector<LeaderboardEntry> rows;
    if (!scores)
        return rows;
    for (const auto& [user, player] : scores->items()) {
        if (!player.is_object())
            continue;
        std::vector<LeaderboardEntry> table = tableOf(player, leaderboardId, user);
        // A best score from before the table was kept still shows, without its day.
        const int64_t best = scoreIn(scores, leaderboardId, user);
        if (best > 0 && std::none_of(table.begin(), table.end(),
                                     [best](const LeaderboardEntry& r) { return r.Score == best; }))
            table.push_back({user, best, ""});
        rows.insert(rows.end(), table.begin(), table.end());
    }
    std::sort(rows.begin(), rows.end(), higherFirst);
    if (rows.size() > MaxEntries)
        rows.resize(MaxEntries);
    return rows;
}

int64_t LocalGamesService::StoredScore(const std::string& leaderboardId,
                                       const std::string& userId) const {
    return scoreIn(readScores(path()), leaderboardId, userId);
}

void LocalGamesService::ResetSession() {
    if (_scheduler) {
        _scheduler->StopAll(this);
    }
    _activated = false;
    _authenticated = false;
    _submitted.clear();
}

}  // namespace Engine::Games
