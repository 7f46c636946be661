#include "persistence/ProfileService.h"

#include <chrono>

#include "persistence/GameProfiles.h"
#include "platform/storage/Storage.h"
#include "support/core/Constants.h"

namespace Profile {
namespace {

std::optional<std::string> checkProfileShape(const ProfileData& data) {
    if (data.BestScore < 0 || data.TutorialPlayTimes < 0 || data.ShowedRatingCount < 0) {
        return std::string("a negative score or count");
    }
    return std::nullopt;
}

// The saver lives on its own object; its Save is the owner's forced save.
std::shared_ptr<ZUserData::DelaySaver> makeSaver(ZUserData::ServiceHost& host, const char* name,
                                                 std::function<void()> save) {
    auto saver = std::make_shared<ZUserData::DelaySaver>(host.GetScheduler());
    saver->Save = std::move(save);
    host.CreatePersistentObject(name, saver);
    return saver;
}

}  // namespace

ProfileService::ProfileService(ZUserData::ServiceHost& host)
    : _localPersistentService(std::make_unique<ZUserData::LocalPersistentService<ProfileData>>(
          Engine::Storage::DataPath() + Constants::FilePaths::Profile, true, initDefaultValue,
          checkProfileShape)),
      _delaySaver(makeSaver(host, SaverObjectName, [this] { forceSave(); })) {
    // The members are independent: one odd value must not cost the best score.
    _localPersistentService->KeepReadableMembers(true);
    _localPersistentService->Load();
}

ProfileService::~ProfileService() {
    WaitForWrites();
    _delaySaver->Save = nullptr;
    _delaySaver->OnDestroy();
}

Engine::Routine ProfileService::Init() {
    _profile = &_localPersistentService->Get();
    co_await Engine::WaitForEndOfFrame{};
}

void ProfileService::initDefaultValue(ProfileData& data) {
    (void)data;  // the record's constructor already holds the values of a new profile
}

void ProfileService::PassTutorial() {
    _profile->TutorialPlayTimes += 1;
    save();
}

void ProfileService::SetBestScore(int32_t score) {
    if (score < _profile->BestScore) {
        return;
    }
    _profile->BestScore = score;
    // Written at once, but off the frame: a game that keeps beating its best score saves the
    // profile at every turn end. A later forced save (pause, quit) lands after it.
    _delaySaver->CancelCurrentDelaySaveIfAny();
    std::erase_if(_writes, [](std::future<bool>& job) {
        return job.wait_for(std::chrono::seconds(0)) != std::future_status::timeout;
    });
    _writes.push_back(_localPersistentService->SaveInBackground());
    if (const auto& report = GameProfiles::GetScoreReporter()) {
        report(score);
    }
    if (ZMBus::MessageBus* bus = GameProfiles::MessageBus()) {
        bus->Publish(ZMBus::Event(ZMBus::Topic::BEST_SCORE_UPDATED, nullptr,
                                  ZMBus::Event::Payload{{ZMBus::PayloadKeys::BestScore, score}}));
    }
}

void ProfileService::SetNeedShowRating(bool value) {
    _profile->NeedShowRating = value;
    save();
}

void ProfileService::OnRatingPopupShowed() {
    _profile->ShowedRatingCount += 1;
    _profile->LastTimeShowRating = Engine::DateTime::Now();
    save();
}

void ProfileService::WaitForWrites() {
    for (auto& job : _writes)
        job.wait();
    _writes.clear();
}

void ProfileService::forceSave() {
    _delaySaver->CancelCurrentDelaySaveIfAny();
    _localPersistentService->Save();
}

TrackingService::TrackingService(ZUserData::ServiceHost& host)
    : _localPersistentService(std::make_unique<ZUserData::LocalPersistentService<TrackingData>>(
          Engine::Storage::DataPath() + Constants::FilePaths::Tracking, true, initDefaultValue)),
      _delaySaver(makeSaver(host, SaverObjectName, [this] { forceSave(); })) {
    // The members are independent: one odd value must not cost the best score.
    _localPersistentService->KeepReadableMembers(true);
    _localPersistentService->Load();
}

TrackingService::~TrackingService() {
    _delaySaver->Save = nullptr;
    _delaySaver->OnDestroy();
}

Engine::Routine TrackingService::Init() {
    _trackingData = &_localPersistentService->Get();
    co_await Engine::WaitForEndOfFrame{};
}

void TrackingService::initDefaultValue(TrackingData& data) {
    data.TimeFirstLaunchGame = Engine::DateTime::Now();
}

void TrackingService::SetFirstAction(const std::string& eventType, bool value) {
    _trackingData->FirstActionMap[eventType] = value;
    save();
}

void TrackingService::forceSave() {
    _delaySaver->CancelCurrentDelaySaveIfAny();
    _localPersistentService->Save();
}

Engine::Routine DataService::Init() {
    co_await Engine::WaitForEndOfFrame{};
}

}  // namespace Profile
