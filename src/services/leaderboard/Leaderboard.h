#pragma once
// The player's best score on the games service's leaderboard, as three thin static layers:
// LeaderboardManager (what the game calls, plus the automatic sign-in preference) -> NativeHelper
// (the platform switch; one target here) -> GamesServiceManager (talks to the games service).
#include <cstdint>
#include <functional>
#include <string>

#include "support/core/Multicast.h"

class LeaderboardManager {
public:
    // The preference that makes start-up sign in silently.
    static constexpr const char* kAutoSignIn = "should_auto_signin";

    static bool ShouldAutoAuthenticate();
    // Starts sign-in; returns at once.
    static void Authenticate();
    // Whether the player is signed in; the first time they are, start-up signs in by itself
    // from then on.
    static bool IsSignedIn();
    // The player's leaderboard score as last loaded (0 until a load succeeded in this run).
    static int32_t GetScore();
    // Submits the score when signed in; otherwise nothing.
    static void SendScore(int32_t score);
    // Opens the games service's leaderboard screen when signed in; otherwise nothing.
    static void ShowLeaderboard();

    // Brings the profile's best score and the leaderboard together when the player is signed
    // in (the play screen does this each time it becomes active): a higher leaderboard score
    // becomes the best score, a lower one is overwritten by sending the best score.
    static void SyncBestScore();
    // Raised on the main thread when the score load that follows a sign-in has completed: a
    // sign-in at start-up finishes after the play screen became active, so the screen brings the
    // scores together again then.
    static Util::Multicast<>& OnScoreLoaded();
};

class NativeHelper {
public:
    static void Authenticate();
    static int32_t GetScore();
    static void SendScore(int32_t score);
    static void ShowLeaderboard();
    static bool IsSignedIn();

    // Not used by the game on this platform.
    static void ShowMessage(const std::string& title, const std::string& message,
                            const std::string& ok);
    static void ShareGameWithText(const std::string& text);
    static std::string GetCountryCode() { return {}; }
    static std::string GetCountry() { return {}; }
    // A short system notice; drawn by the toast sink once the game installs one, else logged.
    static void ShowToast(const std::string& msg);
    static void SetToastSink(std::function<void(const std::string&)> sink);

    static std::string toastString;
};

class GamesServiceManager {
public:
    // The game's one leaderboard on the games service.
    static constexpr const char* LeaderboardId = "tolvanis_best_score";

    static void Authenticate();
    static void ReportScore(int32_t score);
    static int32_t GetScore() { return score; }
    static void ShowLeaderboard();
    static void LogOut();
    static bool IsSignedIn();

    // The local user's leaderboard score as last loaded, narrowed to 32 bits.
    static int32_t score;
    static Util::Multicast<> ScoreLoaded;

private:
    static void loadScore();
};
