#include "platform/services/games/LocalGamesService.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>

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

}  // namespace

LocalGamesService& LocalGamesService::Instance() {
    static LocalGamesService service;
    return service;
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
            std::optional<json> scores = readScores(path());
            if (!scores) {
                ok = false;  // an unreadable file is never written over
            } else if (score > scoreIn(scores, leaderboardId, LocalUserId)) {
                playerEntry(*scores, path())[leaderboardId] = score;
                ok = Storage::WriteAllTextAtomic(path(), scores->dump()).Ok;
                if (!ok) {
                    Log::Error("Games service: cannot write the score file " + path());
                }
            } else {
                ok = true;  // a lower score leaves the best one in place
            }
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
