#pragma once
// The player's long-lived records: the profile (best score, tutorial count, rating prompt) and
// the tracking record (first launch, first analytics actions). Field order is the on-disk order.
#include <cstdint>
#include <map>
#include <string>

#include "persistence/Json.h"
#include "platform/core/DateTime.h"

namespace Profile {

struct ProfileData {
    int32_t BestScore = 0;
    int32_t TutorialPlayTimes = 0;  // completed tutorials; 0 = never played
    bool NeedShowRating = true;     // false once the player went to the store to rate
    int32_t ShowedRatingCount = 0;
    Engine::DateTime LastTimeShowRating = Engine::DateTime::Now();
};

struct TrackingData {
    // Analytics event types that already happened once. "GAMEOVER" is in every record: a loaded
    // file only adds to the map.
    std::map<std::string, bool> FirstActionMap{{"GAMEOVER", true}};
    Engine::DateTime TimeFirstLaunchGame{};  // set when the file is first created
};

RECORD_FIELDS(ProfileData) {
    v.Member("BestScore", r.BestScore);
    v.Member("TutorialPlayTimes", r.TutorialPlayTimes);
    v.Member("NeedShowRating", r.NeedShowRating);
    v.Member("ShowedRatingCount", r.ShowedRatingCount);
    v.Member("LastTimeShowRating", r.LastTimeShowRating);
}

RECORD_FIELDS(TrackingData) {
    v.Member("FirstActionMap", r.FirstActionMap);
    v.Member("TimeFirstLaunchGame", r.TimeFirstLaunchGame);
}

}  // namespace Profile
