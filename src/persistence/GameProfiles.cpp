/*
 * Builds the data services, holds them in the current game context and runs their start-up as a
 * coroutine. The score reporter lives outside that state, so Reset leaves it installed.
 */
#include "persistence/GameProfiles.h"

#include "platform/core/GameContext.h"
#include "platform/storage/Storage.h"
#include "support/core/Constants.h"

namespace Profile {

// The services belong to the run: they live in the game context and go with it, newest first
// (the members' order).
GameProfiles::State& GameProfiles::state() {
    return Engine::GameContext::Current().Get<State>();
}

GameProfiles::ScoreReporter& GameProfiles::scoreReporter() {
    static ScoreReporter reporter;
    return reporter;
}

Engine::Routine GameProfiles::Init(ZUserData::ServiceHost& host) {
    State& s = state();
    s.Profile = std::make_unique<Profile::ProfileService>(host);
    s.Tracking = std::make_unique<Profile::TrackingService>(host);
    s.Data = std::make_unique<Profile::DataService>();
    s.Bus = std::make_unique<ZMBus::MessageBus>();
    s.GameData = ZUserData::GameDataService::CreateIns(host);
    s.Statistics = std::make_unique<Profile::StatisticsService>(Engine::Storage::DataPath() +
                                                                Constants::FilePaths::Statistics);

    // The services exist by now, but each Init ends before the next begins. A Reset between these
    // steps would leave the next one calling through a null pointer.
    co_await s.Data->Init();
    co_await s.Profile->Init();
    co_await s.Tracking->Init();
}

void GameProfiles::Reset() {
    State& s = state();
    s.Statistics.reset();
    // Drops this reference only; the host was handed the same shared object in CreateIns.
    s.GameData.reset();
    s.Bus.reset();
    s.Data.reset();
    s.Tracking.reset();
    s.Profile.reset();
}

}  // namespace Profile
