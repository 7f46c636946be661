/*
 * Calls pass down from LeaderboardManager through NativeHelper to GamesServiceManager, which drops
 * score reports and leaderboard requests while nobody is signed in. Results come back by callback:
 * a successful sign-in starts a score load, the load fills the shared static score, and
 * ScoreLoaded then tells listeners to look again. SyncBestScore compares that cached score with
 * the profile's best and updates the lower side, so it is only as fresh as the last load. Linking
 * this code in also registers SendScore as the profile's score reporter.
 */
#include "services/leaderboard/Leaderboard.h"

#include <algorithm>
#include <limits>
#include <string_view>

#include "persistence/GameProfiles.h"
#include "platform/core/Log.h"
#include "platform/services/games/LocalGamesService.h"
#include "platform/storage/FilePreferenceStore.h"
#include "support/core/PreferenceKeys.h"

// The preference is read and written through its entry in the key list (type, default, flush).
static_assert(std::string_view(LeaderboardManager::kAutoSignIn) == Prefs::AutoSignIn.Name);

namespace {

Engine::Games::LocalGamesService& games() {
    return Engine::Games::LocalGamesService::Instance();
}

// Every stored best score goes to the leaderboard. Installed when this layer is linked in, which
// it is whenever the game signs in anywhere.
[[maybe_unused]] const bool bestScoresReported = [] {
    // Runs during static initialisation; the returned true only gives the variable something to be
    // initialised from.
    Profile::GameProfiles::SetScoreReporter(&LeaderboardManager::SendScore);
    return true;
}();

// A function-local static is built on first use, so the sink can be set from another file's static
// initialiser. Returning a reference lets SetToastSink assign through it.
std::function<void(const std::string&)>& toastSink() {
    static std::function<void(const std::string&)> sink;
    return sink;
}

}  // namespace

// ---- LeaderboardManager ----

bool LeaderboardManager::ShouldAutoAuthenticate() {
    return Prefs::Get(Engine::Storage::Preferences(), Prefs::AutoSignIn) > 0;
}

void LeaderboardManager::Authenticate() {
    NativeHelper::Authenticate();
}

// Not a pure query: each call that finds the player signed in also writes 1 to the preference,
// which ShouldAutoAuthenticate reads as on.
bool LeaderboardManager::IsSignedIn() {
    if (!NativeHelper::IsSignedIn()) {
        return false;
    }
    Prefs::Set(Engine::Storage::Preferences(), Prefs::AutoSignIn, 1);  // flushed
    return true;
}

int32_t LeaderboardManager::GetScore() {
    return NativeHelper::GetScore();
}

void LeaderboardManager::SendScore(int32_t score) {
    NativeHelper::SendScore(score);
}

void LeaderboardManager::ShowLeaderboard() {
    NativeHelper::ShowLeaderboard();
}

// The profile is tested first, so without one IsSignedIn is not reached and the sign-in preference
// stays untouched.
void LeaderboardManager::SyncBestScore() {
    Profile::ProfileService* profile = Profile::GameProfiles::ProfileService();
    if (!profile || !IsSignedIn()) {
        return;
    }
    // Equal scores are already in step: nothing is stored or sent.
    const int32_t leaderboardScore = GetScore();
    // With 500 on the leaderboard and 300 in the profile, the profile becomes 500; with 300 and
    // 500, 500 is sent. Before any load the cached score is 0, so a positive best score is sent.
    if (leaderboardScore > profile->BestScore()) {
        profile->SetBestScore(leaderboardScore);
    } else if (leaderboardScore < profile->BestScore()) {
        SendScore(profile->BestScore());
    }
}

Util::Multicast<>& LeaderboardManager::OnScoreLoaded() {
    return GamesServiceManager::ScoreLoaded;
}

// ---- NativeHelper ----

std::string NativeHelper::toastString;

void NativeHelper::Authenticate() {
    GamesServiceManager::Authenticate();
}
int32_t NativeHelper::GetScore() {
    return GamesServiceManager::GetScore();
}
void NativeHelper::SendScore(int32_t score) {
    GamesServiceManager::ReportScore(score);
}
void NativeHelper::ShowLeaderboard() {
    GamesServiceManager::ShowLeaderboard();
}
bool NativeHelper::IsSignedIn() {
    return GamesServiceManager::IsSignedIn();
}

void NativeHelper::ShowMessage(const std::string&, const std::string&, const std::string&) {}
void NativeHelper::ShareGameWithText(const std::string&) {}

void NativeHelper::ShowToast(const std::string& msg) {
    toastString = msg;
    if (toastSink()) {
        toastSink()(toastString);
    } else {
        Engine::Log::Info("Toast: " + toastString);
    }
}

// An empty function puts ShowToast back to logging.
void NativeHelper::SetToastSink(std::function<void(const std::string&)> sink) {
    toastSink() = std::move(sink);
}

// ---- GamesServiceManager ----

int32_t GamesServiceManager::score = 0;
Util::Multicast<> GamesServiceManager::ScoreLoaded;

// When sign-in fails no load starts, so the score keeps its value and ScoreLoaded is not raised.
void GamesServiceManager::Authenticate() {
    games().Activate();
    games().Authenticate([](bool success) {
        if (success) {
            loadScore();
        }
    });
}

// A loaded 3000000000 is stored as 2147483647, where a bare cast would give -1294967296.
void GamesServiceManager::loadScore() {
    games().LoadScore(LeaderboardId, games().UserId(), [](bool success, int64_t loaded) {
        if (success) {
            // Narrowed to 32 bits; clamped so that an odd entry cannot turn negative.
            score = static_cast<int32_t>(std::clamp<int64_t>(
                loaded, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
        }
        // Raised after a failed load too; listeners then read the earlier score.
        ScoreLoaded.Invoke();
    });
}

// A score reported while signed out is not queued here; a later SyncBestScore sends the best score
// instead.
void GamesServiceManager::ReportScore(int32_t value) {
    if (games().IsAuthenticated()) {
        games().ReportScore(value, LeaderboardId, [](bool) {});
    }
}

void GamesServiceManager::ShowLeaderboard() {
    if (games().IsAuthenticated()) {
        games().ShowLeaderboardUI(LeaderboardId);
    }
}

void GamesServiceManager::LogOut() {
    games().SignOut();
}

bool GamesServiceManager::IsSignedIn() {
    return games().IsAuthenticated();
}
