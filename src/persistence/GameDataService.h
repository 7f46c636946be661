#pragma once
// The saved game: owns the GameData record in the encrypted file "/pa12ada" and writes it when
// the application is paused or quits, after the installed filler (the play screen's) has
// brought it up to date. A stored record of a shape the restore code cannot use counts as no
// saved game.
#include <functional>
#include <memory>

#include "persistence/GameDataFormat.h"
#include "persistence/LocalPersistentService.h"
#include "persistence/ServiceHost.h"

namespace ZUserData {

class GameDataService : public LifecycleListener {
public:
    static constexpr const char* ObjectName = "GameDataService";

    // Creates the service on its own object kept across scene changes and loads (or creates)
    // the file. The engine form (no host) lives with the engine-facing half.
    static std::shared_ptr<GameDataService> CreateIns(ServiceHost& host);
    static std::shared_ptr<GameDataService> CreateIns();

    // The filler run before every SaveGame; assignment replaces it; may be empty.
    std::function<void(GameData&)> OnSaving;

    bool HasSaved() const { return _data && _data->HasSaved; }
    GameData& GetGameData() { return *_data; }
    // Marks the stored game as restored (or abandoned) and writes the file at once.
    void ClearGameData();
    // Writes the record back as a stored game, without the filler: the game it holds is the one
    // just restored, so a kill before the next save brings that same game back.
    void KeepRestoredGame();
    // Runs the filler, then writes the file.
    void SaveGame();
    // Writes the record as it stands, without the filler, with the file work on a worker thread
    // (the play screen's save at every turn end); a later SaveGame or ClearGameData wins over it.
    std::future<bool> WriteInBackground();

    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

private:
    void init();
    void save();

    std::unique_ptr<ILocalPersistentService<GameData>> _localPersistentService;
    GameData* _data = nullptr;
};

}  // namespace ZUserData
