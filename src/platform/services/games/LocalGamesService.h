#pragma once
// The games service of this platform: a local stand-in for a phone's sign-in and leaderboard
// service. Sign-in succeeds unless the game runs offline; each player's leaderboard scores are
// kept in a file of the data directory (the best submitted score counts, as on a real
// leaderboard). Completions arrive later, on the main thread, through the scheduler the game
// loop runs, as a real service's callbacks would; without a scheduler they run at once.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Routine.h"

namespace Engine::Games {

// One row of a leaderboard: whose score, the score, and the local day it was reached
// ("YYYY-MM-DD"; empty for a score kept from before days were recorded).
struct LeaderboardEntry {
    std::string UserId;
    int64_t Score = 0;
    std::string Date;
};

class LocalGamesService {
public:
    static constexpr const char* FileName = "/games_service.json";
    static constexpr const char* LocalUserId = "local_player";

    static LocalGamesService& Instance();

    // Offline: sign-in fails, as without a network (for an offline start switch and tests).
    void SetOffline(bool offline) { _offline = offline; }
    bool IsOffline() const { return _offline; }
    // Where completions are delivered (the game loop's scheduler); null: at once.
    void SetScheduler(Scheduler* scheduler) { _scheduler = scheduler; }
    bool HasScheduler() const { return _scheduler != nullptr; }
    // Seconds of real time before a completion arrives.
    void SetLatency(float seconds) { _latency = seconds; }
    // The leaderboard screen; until the game has one, opening it is logged.
    void SetLeaderboardScreen(std::function<void(const std::string&)> open) {
        _openScreen = std::move(open);
    }

    // The platform object must be activated before use; activating again changes nothing.
    void Activate() { _activated = true; }
    bool IsActivated() const { return _activated; }

    void Authenticate(std::function<void(bool success)> done);
    bool IsAuthenticated() const { return _authenticated; }
    // Empty until signed in.
    std::string UserId() const { return _authenticated ? LocalUserId : ""; }
    void SignOut() { _authenticated = false; }

    // Submits a score; the leaderboard keeps the player's best. Fails when not signed in.
    void ReportScore(int64_t score, const std::string& leaderboardId,
                     std::function<void(bool success)> done);
    // Loads the leaderboard entry of `userId`; success with 0 when the player has none yet.
    void LoadScore(const std::string& leaderboardId, const std::string& userId,
                   std::function<void(bool success, int64_t score)> done);
    void ShowLeaderboardUI(const std::string& leaderboardId);
    // The leaderboard's best scores, highest first (at most MaxEntries): the best scores every
    // player of this machine submitted, each with its day. Read synchronously, as the
    // leaderboard screen draws it.
    std::vector<LeaderboardEntry> TopScores(const std::string& leaderboardId) const;
    static constexpr size_t MaxEntries = 10;

    // The stored score, read synchronously (tests and tools).
    int64_t StoredScore(const std::string& leaderboardId, const std::string& userId) const;
    // Every score handed to ReportScore in this session, in order (tests and tools).
    const std::vector<int64_t>& SubmittedScores() const { return _submitted; }
    // Forgets the session (tests): signed out, not activated, nothing submitted.
    void ResetSession();

private:
    void deliver(std::function<void()> completion);
    std::string path() const;

    Scheduler* _scheduler = nullptr;
    float _latency = 0.25f;
    bool _offline = false;
    bool _activated = false;
    bool _authenticated = false;
    std::function<void(const std::string&)> _openScreen;
    std::vector<int64_t> _submitted;
};

}  // namespace Engine::Games
