// games_service.json as found on disk, then a sign-in, a read and a submission. Promises: nothing
// crashes, no stored score reads as negative, and after a submission the stored best is at
// least the submitted score.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "platform/services/games/LocalGamesService.h"
#include "platform/storage/Storage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::Quiet();
    using Engine::Games::LocalGamesService;
    const std::string dir = Fuzz::FreshDataDir();
    Engine::Storage::SetDataDirectory(dir);
    Fuzz::WriteBytes(dir + LocalGamesService::FileName,
                     std::string(reinterpret_cast<const char*>(data), size));
    LocalGamesService& games = LocalGamesService::Instance();
    games.ResetSession();
    games.SetScheduler(nullptr);  // completions run at once
    games.SetOffline(false);
    games.Activate();
    games.Authenticate(nullptr);
    const char* board = "board";
    const int64_t before = games.StoredScore(board, LocalGamesService::LocalUserId);
    Fuzz::Require(before >= 0, "a stored score never reads as negative");
    const int64_t submitted = 1000;
    bool ok = false;
    games.ReportScore(submitted, board, [&ok](bool success) { ok = success; });
    Fuzz::Require(ok, "a submission to a writable folder succeeds");
    Fuzz::Require(games.StoredScore(board, LocalGamesService::LocalUserId) >= submitted,
                  "the stored best is at least the submitted score");
    return 0;
}
