// A saved game's JSON through the shape check and, when it passes, the real play screen's
// restore, a few frames of play, and the save that writes it back. Promises: nothing crashes,
// and the record the play screen writes always passes the same shape check.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "persistence/GameDataFormat.h"
#include "persistence/GameProfiles.h"
#include "persistence/JsonService.h"
#include "play/PlayHarness.h"

namespace {

PlayTest::Harness& game() {
    // One play screen for the whole run: booting it takes far longer than a restore.
    static auto* harness = [] {
        Fuzz::Quiet();
        auto* h = new PlayTest::Harness({7, Fuzz::FreshDataDir()});
        Fuzz::Require(h->Booted(), "the play screen boots");
        return h;
    }();
    return *harness;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PlayTest::Harness& play = game();
    std::unique_ptr<ZUserData::GameData> record;
    try {
        record = ZUserData::JsonService::ToObject<ZUserData::GameData>(
            std::string(reinterpret_cast<const char*>(data), size));
    } catch (const std::exception&) {
        return 0;  // not a record: the store sets such a file aside
    }
    if (!record || ZUserData::CheckGameDataShape(*record) || !record->HasSaved)
        return 0;  // the store never hands these to the play screen
    play.Play().onReset();
    play.Load(*record);
    play.Frames(3);
    auto* service = Profile::GameProfiles::GameDataService();
    service->SaveGame();
    const ZUserData::GameData& written = service->GetGameData();
    Fuzz::Require(!ZUserData::CheckGameDataShape(written),
                  "the play screen writes back a record of the right shape");
    return 0;
}
