#pragma once
// The ads manager: one banner at the bottom of the screen for the whole run and full-screen
// interstitials between games. It decides which ad units are used, where the banner sits and
// when an interstitial is loaded again, and makes sure a caller's close callback runs, and runs
// once, when the interstitial has closed or could not be shown (a later show request replaces a
// callback that has not run yet). The remote configuration can change the identifiers and the
// retry pacing. Ad network events may arrive on any thread: they clear the loading flag at once
// and queue everything else for the main thread.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/core/Routine.h"
#include "platform/engine/core/objects/GameObject.h"
#include "platform/services/ads/AdNetwork.h"
#include "services/ads/AdData.h"
#include "support/core/AtomicMulticast.h"

class AdManager : public Engine::Component {
public:
    using Event = Util::AtomicMulticast<const std::string&>;
    using Action = std::function<void(const std::string&)>;

    static constexpr const char* TestBannerId = "ca-app-pub-3940256099942544/6300978111";
    static constexpr const char* TestInterstitialId = "ca-app-pub-3940256099942544/1033173712";

    static AdManager* Instance();
    // The ad network the manager talks to; set before the manager is created.
    static void SetNetwork(Engine::Ads::IAdNetwork* network);

    static bool ShowInterAtNMM;
    static bool useTestId;
    static Event OnBannerLoadedEvent, OnBannerFailedEvent, OnBannerLeaveAppEvent,
        OnInterstitialLoadedEvent, OnInterstitialFailedToLoadEvent, OnInterstitialShowedEvent,
        OnInterstitialClosedEvent;

    const AdData& ConfigData() const { return configurationData; }
    AdData GetConfiguration() const;
    void UpdateConfiguration(const AdData& configData, bool forceSave);
    void Init();

    void ShowInterstitial(std::function<void()> closeCb);
    void LoadInterstitial();
    bool IsInterstitialLoaded() const;
    void LoadBanner();
    void CreateBanner();
    void ShowBanner();
    void HideBanner();
    bool HasBanner() const { return bannerAd != nullptr; }

    // Any thread: queues `action(data)` for the next frame's update.
    static void ExecuteInUpdate(Action action, std::string data);

    void updateDefaultRemoteConfigValue();
    void onUpdateAdsData(bool success);

    int GetScreenWidthInDp() const;
    int GetScreenHeightInDp() const;
    bool IsTablet() const;
    Engine::Ads::AdSize calculateAdSize() const;
    int calculateBannerHeightInPixels(Engine::Ads::AdSize size) const;
    int calculateSmartBannerHeight() const;

    // Seconds before a failed interstitial load is tried again.
    static float RetryDelaySeconds(int refreshRate, bool online);

    // State, for tests and tools.
    bool IsFetchedRemoteConfig() const { return isFetchedRemoteConfig; }
    bool IsInterstitialShowing() const { return isInterstitialShowing; }
    bool IsInterstitialLoading() const { return isInterstitialLoading; }
    bool HasPendingCloseCallback() const { return static_cast<bool>(_closeInterCB); }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    void Update() override;
    void OnApplicationFocus(bool focused) override;

private:
    Engine::Routine initRoutine();
    Engine::Routine checkCloseInterstitial();
    void raiseCloseInterCB();
    void attachInterstitialHandlers(Engine::Ads::IInterstitialAd& ad);
    static void queueEvent(Event& event);

    static AdManager*& instanceSlot();
    static std::mutex adEventsQueue;  // guards the two lists
    static std::vector<Action> _adEventsQueueActions;
    static std::vector<std::string> adEventsDataQueue;
    static std::atomic<bool> adEventsQueueEmpty;

    bool isFetchedRemoteConfig = false;
    std::function<void()> _closeInterCB;
    bool isInterstitialShowing = false;
    bool isCloseInterRoutineRunning = false;
    std::unique_ptr<Engine::Ads::IBannerView> bannerAd;
    std::unique_ptr<Engine::Ads::IInterstitialAd> interstitialAd;
    AdData configurationData;
    bool isInited = false;
    std::atomic<bool> isInterstitialLoading{false};
    bool _firstEnable = true;
    Util::AtomicMulticast<bool>::Token _fetchToken = 0;
    std::vector<Action> _draining;
    std::vector<std::string> _drainingData;
};
