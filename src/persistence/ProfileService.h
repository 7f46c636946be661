#pragma once
// The player's profile and tracking records, each in its own encrypted file, with deferred
// saving: a change is in memory at once and on disk 30 seconds after the first change of a batch,
// at a pause or quit, or at the next forced save.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "persistence/DelaySaver.h"
#include "persistence/LocalPersistentService.h"
#include "persistence/ProfileData.h"

namespace Profile {

class ProfileService {
public:
    static constexpr const char* SaverObjectName = "ZDelaySaver_ProfileData";

    // Reads the file "/bad1e" (or creates it with a new record).
    explicit ProfileService(ZUserData::ServiceHost& host);
    ~ProfileService();
    ProfileService(const ProfileService&) = delete;
    ProfileService& operator=(const ProfileService&) = delete;

    // Makes the record available, then waits for the end of the frame.
    Engine::Routine Init();

    int32_t BestScore() const { return _profile->BestScore; }
    bool HasPlayTutorial() const { return _profile->TutorialPlayTimes > 0; }
    bool NeedShowRating() const { return _profile->NeedShowRating; }
    int32_t ShowedRatingCount() const { return _profile->ShowedRatingCount; }
    Engine::DateTime LastTimeShowRating() const { return _profile->LastTimeShowRating; }

    void PassTutorial();
    // Stores a score at least as high as the best one, writes the profile at once, reports the
    // score to the leaderboard and announces it on the message bus of GameProfiles. A lower
    // score changes nothing.
    void SetBestScore(int32_t score);
    void SetNeedShowRating(bool value);
    void OnRatingPopupShowed();
    bool ShouldShowAds() const { return _profile->TutorialPlayTimes > 0; }
    bool ShouldInitAdsAfterTutorial() const { return _profile->TutorialPlayTimes == 1; }
    void SaveProfileData() { forceSave(); }
    // Waits for the best-score writes still running on a worker.
    void WaitForWrites();
    // Writes the profile now and drops the pending deferred write (the play screen calls this
    // when the application goes to the background).
    void forceSave();

    ZUserData::DelaySaver& Saver() { return *_delaySaver; }

private:
    static void initDefaultValue(ProfileData& data);
    void save() { _delaySaver->DelaySave(); }

    std::unique_ptr<ZUserData::LocalPersistentService<ProfileData>> _localPersistentService;
    std::shared_ptr<ZUserData::DelaySaver> _delaySaver;
    ProfileData* _profile = nullptr;
    std::vector<std::future<bool>> _writes;  // best-score writes on a worker
};

class TrackingService {
public:
    static constexpr const char* SaverObjectName = "ZDelaySaver_TrackingData";

    // Reads the file "/sda13" (or creates it, stamped with the first-launch time).
    explicit TrackingService(ZUserData::ServiceHost& host);
    ~TrackingService();
    TrackingService(const TrackingService&) = delete;
    TrackingService& operator=(const TrackingService&) = delete;

    Engine::Routine Init();

    const std::map<std::string, bool>& FirstActionMap() const {
        return _trackingData->FirstActionMap;
    }
    Engine::DateTime TimeFirstLaunchGame() const { return _trackingData->TimeFirstLaunchGame; }
    void SetFirstAction(const std::string& eventType, bool value);

    ZUserData::DelaySaver& Saver() { return *_delaySaver; }

private:
    static void initDefaultValue(TrackingData& data);
    void save() { _delaySaver->DelaySave(); }
    void forceSave();

    std::unique_ptr<ZUserData::LocalPersistentService<TrackingData>> _localPersistentService;
    std::shared_ptr<ZUserData::DelaySaver> _delaySaver;
    TrackingData* _trackingData = nullptr;
};

// A placeholder service: its initialisation only waits for the end of a frame.
class DataService {
public:
    Engine::Routine Init();
};

}  // namespace Profile
