#pragma once
// The registry of the data services. Init creates them in a fixed order (reading or creating
// their files) and initialises them; nothing may use a service before Init has ended.
#include <functional>
#include <memory>

#include "persistence/GameDataService.h"
#include "persistence/ProfileService.h"
#include "persistence/ServiceHost.h"
#include "persistence/StatisticsService.h"
#include "support/core/MessageBus.h"

namespace Profile {

class GameProfiles {
public:
    // Each is null until Init has created it.
    static Profile::ProfileService* ProfileService() { return state().Profile.get(); }
    static Profile::TrackingService* TrackingService() { return state().Tracking.get(); }
    static Profile::DataService* DataService() { return state().Data.get(); }
    static ZMBus::MessageBus* MessageBus() { return state().Bus.get(); }
    static ZUserData::GameDataService* GameDataService() { return state().GameData.get(); }
    static Profile::StatisticsService* Statistics() { return state().Statistics.get(); }

    // The start-up initialisation, in this order: profile, tracking and data services, the
    // message bus, the saved-game service (all constructed at once), then the data, profile and
    // tracking initialisations, each run to its end. The engine form (no host) lives with the
    // engine-facing half.
    static Engine::Routine Init(ZUserData::ServiceHost& host);
    static Engine::Routine Init();

    // Where a stored best score is submitted (the leaderboard layer installs itself here when it
    // is linked in: wiring of the program, not state of a run, so it is kept for the process).
    using ScoreReporter = std::function<void(int32_t)>;
    static void SetScoreReporter(ScoreReporter reporter) { scoreReporter() = std::move(reporter); }
    static const ScoreReporter& GetScoreReporter() { return scoreReporter(); }

    // Drops every service (tests, shutdown), newest first.
    static void Reset();

private:
    struct State {
        std::unique_ptr<Profile::ProfileService> Profile;
        std::unique_ptr<Profile::TrackingService> Tracking;
        std::unique_ptr<Profile::DataService> Data;
        std::unique_ptr<ZMBus::MessageBus> Bus;
        std::shared_ptr<ZUserData::GameDataService> GameData;
        std::unique_ptr<Profile::StatisticsService> Statistics;
    };
    static State& state();
    static ScoreReporter& scoreReporter();
};

}  // namespace Profile
