/*
 * Keeps the saved game's record in step with its encrypted file. Creation loads the file or makes
 * a new record, and callers then change that one record in place, through a pointer into the
 * store. Pause and quit run the filler before writing, while the other writes take the record as
 * it stands.
 */
#include "persistence/GameDataService.h"

#include "platform/core/Log.h"
#include "platform/storage/Storage.h"
#include "support/core/Constants.h"

namespace ZUserData {

std::shared_ptr<GameDataService> GameDataService::CreateIns(ServiceHost& host) {
    auto service = std::make_shared<GameDataService>();
    host.CreatePersistentObject(ObjectName, service);
    service->init();
    return service;
}

void GameDataService::init() {
    _localPersistentService = std::make_unique<LocalPersistentService<GameData>>(
        Engine::Storage::DataPath() + Constants::FilePaths::DataGame, true, nullptr,
        CheckGameDataShape);
    _localPersistentService->Load();
    // This pointer is good only while the store holds the same object: its Renew or SetRaw would
    // replace the record and leave _data dangling.
    _data = &_localPersistentService->Get();
}

void GameDataService::ClearGameData() {
    if (_data) {
        // Only the flag changes; the rest of the old game stays in the record and is written with
        // it.
        _data->HasSaved = false;
    }
    save();
}

void GameDataService::KeepRestoredGame() {
    if (_data) {
        _data->HasSaved = true;
    }
    save();
}

void GameDataService::SaveGame() {
    if (OnSaving && _data) {
        OnSaving(*_data);
    }
    save();
}

std::future<bool> GameDataService::WriteInBackground() {
    if (!_localPersistentService) {
        Engine::Log::Error("_localPersistentService is null");
        std::promise<bool> done;
        done.set_value(false);
        return done.get_future();
    }
    return _localPersistentService->SaveInBackground();
}

void GameDataService::save() {
    if (!_localPersistentService) {
        Engine::Log::Error("_localPersistentService is null");
        return;
    }
    _localPersistentService->Save();
}

void GameDataService::OnApplicationPause(bool paused) {
    if (paused) {
        SaveGame();
    }
}

void GameDataService::OnApplicationQuit() {
    SaveGame();
}

}  // namespace ZUserData
