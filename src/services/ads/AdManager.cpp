/*
 * Loads and shows a banner and interstitials through an installed network, with identifiers and
 * timings from the preferences and the remote configuration. The first enable starts a routine
 * that sets remote defaults, waits a limited time for the fetch, then creates the banner and loads
 * an interstitial; closing, a failed show and a failed load each lead to another load. Ad
 * callbacks put public events into a locked queue that Update empties, and pass follow-up work to
 * the main thread. The network must be installed before the start, since the loading methods do
 * nothing without one.
 */
#include "services/ads/AdManager.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "platform/core/GameContext.h"
#include "platform/core/Log.h"
#include "platform/engine/core/device/Application.h"
#include "platform/engine/core/device/Display.h"
#include "platform/engine/core/objects/World.h"
#include "platform/storage/FilePreferenceStore.h"
#include "services/remoteconfig/RemoteConfigManager.h"
#include "support/core/PreferenceKeys.h"

using Engine::Ads::AdPosition;
using Engine::Ads::AdRequest;
using Engine::Ads::AdSize;

namespace {

// The single manager and its network belong to the run: they live in the game context.
struct AdsSlot {
    Engine::Ads::IAdNetwork* Network = nullptr;
    AdManager* Single = nullptr;
};

AdsSlot& adsSlot() {
    return Engine::GameContext::Current().Get<AdsSlot>();
}

// Returned by reference, so SetNetwork can assign through it.
Engine::Ads::IAdNetwork*& network() {
    return adsSlot().Network;
}

Engine::PreferenceStore& prefs() {
    return Engine::Storage::Preferences();
}

}  // namespace

std::mutex AdManager::adEventsQueue;
std::vector<AdManager::Action> AdManager::_adEventsQueueActions;
std::vector<std::string> AdManager::adEventsDataQueue;
// Lets Update skip the lock on frames with nothing queued; it is atomic because that check is made
// without the mutex.
std::atomic<bool> AdManager::adEventsQueueEmpty{true};
bool AdManager::ShowInterAtNMM = false;
bool AdManager::useTestId = false;
AdManager::Event AdManager::OnBannerLoadedEvent, AdManager::OnBannerFailedEvent,
    AdManager::OnBannerLeaveAppEvent, AdManager::OnInterstitialLoadedEvent,
    AdManager::OnInterstitialFailedToLoadEvent, AdManager::OnInterstitialShowedEvent,
    AdManager::OnInterstitialClosedEvent;

void AdManager::SetNetwork(Engine::Ads::IAdNetwork* installed) {
    network() = installed;
}

AdManager* AdManager::Instance() {
    return adsSlot().Single;
}

AdManager*& AdManager::instanceSlot() {
    return adsSlot().Single;
}

// ---- creation and configuration ----

void AdManager::Awake() {
    if (instanceSlot() && instanceSlot() != this) {
        GetWorld().Destroy(GetGameObject());  // the first manager stays
        return;
    }
    instanceSlot() = this;
    GetWorld().DontDestroyOnLoad(GetGameObject());
    Init();
}

void AdManager::OnDestroy() {
    // A duplicate that is being destroyed must not clear the slot of the manager that stays.
    if (instanceSlot() == this)
        instanceSlot() = nullptr;
    // The handler captures this manager, so it has to be removed before the object goes.
    if (_fetchToken)
        RemoteConfigManager::OnFetchedRemoteConfig.Remove(_fetchToken);
}

void AdManager::Init() {
    if (isInited)
        return;
    configurationData = GetConfiguration();
    isInited = true;
}

// Stored identifiers replace the defaults as a whole: if the stored text holds only a banner, the
// interstitial stays absent and is not filled from the defaults.
AdData AdManager::GetConfiguration() const {
    AdData data;
    const std::string stored = Prefs::Get(prefs(), Prefs::AdIds);
    if (!stored.empty()) {
        try {
            data.LoadFromJson(stored);
            return data;
        } catch (const std::exception& e) {
            Engine::Log::Warning(std::string("Ads: the stored ad units cannot be read (") +
                                 e.what() + "); using the game's own");
            data = AdData{};
        }
    }
    data.BannerId = AdConstants::DefaultBannerId;
    data.InterstitialId = AdConstants::DefaultInterstitialId;
    return data;
}

// Without forceSave the change lasts only as long as this manager, because Init reads the stored
// text again.
void AdManager::UpdateConfiguration(const AdData& configData, bool forceSave) {
    configurationData = configData;
    if (forceSave)
        Prefs::Set(prefs(), Prefs::AdIds, configData.ToJsonString());  // not flushed
}

// ---- start ----

void AdManager::OnEnable() {
    // The first test keeps a later enable from starting a second routine; the second keeps out a
    // duplicate that lost in Awake.
    if (!_firstEnable || instanceSlot() != this)
        return;
    _firstEnable = false;
    // Subscribed before the routine starts the fetch, so its result cannot arrive unheard.
    _fetchToken = RemoteConfigManager::OnFetchedRemoteConfig.Add(
        [this](bool success) { onUpdateAdsData(success); });
    if (network())
        network()->Initialize([] {});
    StartRoutine(initRoutine());
}

Engine::Routine AdManager::initRoutine() {
    co_await Engine::WaitForSeconds{0.1f};
    // The defaults go in before CheckAndInit below.
    updateDefaultRemoteConfigValue();
    co_await Engine::WaitForSeconds{0.2f};
    RemoteConfigManager::Instance().CheckAndInit();
    float waited = 0;
    // Polls every half second, at most 120 times. After that the ads are made with the
    // configuration at hand, and a later fetch affects only ads created after it.
    while (!isFetchedRemoteConfig && waited < 60.0f) {
        co_await Engine::WaitForSeconds{0.5f};
        waited += 0.5f;
    }
    // LoadBanner may have made the banner during the waits.
    if (!bannerAd)
        CreateBanner();
    LoadInterstitial();
    co_await Engine::WaitForSeconds{1.0f};
    ShowBanner();
}

void AdManager::updateDefaultRemoteConfigValue() {
    auto* service = RemoteConfigManager::GetService();
    if (!service)
        return;
    const int w = Engine::Display::Width(), h = Engine::Display::Height();
    // A 1080 x 2400 screen has a ratio of 2.22 and counts as tall; 1080 x 1920 has 1.78 and does
    // not. The width test avoids dividing by zero.
    const bool tall = w > 0 && double(h) / double(w) >= 2.0;
    service->SetDefaults({
        {AdConstants::BannerIDKey, std::string(AdConstants::DefaultBannerId)},
        {AdConstants::InterstitialIDKey, std::string(AdConstants::DefaultInterstitialId)},
        {AdConstants::PaddingBannerYValueKey, int64_t(tall ? 25 : 0)},
        {AdConstants::RefreshRateINTER, int64_t(AdConstants::DefaultRefreshRate)},
        {AdConstants::ShowInterAtNMM, false},
    });
}

void AdManager::onUpdateAdsData(bool success) {
    (void)success;
    try {
        Engine::PreferenceStore& store = prefs();
        // Starts from the stored values, so a setting the service does not list keeps what it had.
        int32_t padding = Prefs::Get(store, Prefs::PaddingBannerYValue);
        int32_t refresh = Prefs::Get(store, Prefs::RefreshRateInter);
        ShowInterAtNMM = Prefs::Get(store, Prefs::ShowInterAtNMM) > 0;
        auto* service = RemoteConfigManager::GetService();
        const std::vector<std::string> keys =
            service ? service->Keys() : std::vector<std::string>{};
        // With no service the key list is empty, so none of the reads below reaches the null
        // pointer.
        auto has = [&](const char* key) {
            return std::find(keys.begin(), keys.end(), key) != keys.end();
        };
        if (has(AdConstants::PaddingBannerYValueKey))
            padding = static_cast<int32_t>(service->GetLong(AdConstants::PaddingBannerYValueKey));
        if (has(AdConstants::RefreshRateINTER))
            refresh = static_cast<int32_t>(service->GetLong(AdConstants::RefreshRateINTER));
        const std::string banner = has(AdConstants::BannerIDKey)
                                       ? service->GetString(AdConstants::BannerIDKey)
                                       : std::string();
        const std::string inter = has(AdConstants::InterstitialIDKey)
                                      ? service->GetString(AdConstants::InterstitialIDKey)
                                      : std::string();
        if (has(AdConstants::ShowInterAtNMM))
            ShowInterAtNMM = service->GetBool(AdConstants::ShowInterAtNMM);
        store.SetInt(Prefs::PaddingBannerYValue.Name, padding);
        store.SetInt(Prefs::RefreshRateInter.Name, refresh);
        store.SetInt(Prefs::ShowInterAtNMM.Name, ShowInterAtNMM ? 1 : 0);
        store.Flush();
        // Starts from the stored pair, so a remote value for one identifier leaves the other in
        // place.
        AdData config = GetConfiguration();
        bool changed = false;
        if (!banner.empty()) {
            config.BannerId = banner;
            changed = true;
        }
        if (!inter.empty()) {
            config.InterstitialId = inter;
            changed = true;
        }
        if (changed)
            UpdateConfiguration(config, true);
    } catch (...) {
        // A value that cannot be applied ends the step; the fetch still counts as done.
    }
    // initRoutine polls this flag. Setting it outside the try lets the start go on after a failed
    // fetch instead of waiting out the full minute.
    isFetchedRemoteConfig = true;
}

// ---- banner ----

void AdManager::LoadBanner() {
    if (!bannerAd)
        CreateBanner();
}

void AdManager::CreateBanner() {
    Engine::Ads::IAdNetwork* sdk = network();
    if (!sdk)
        return;
    const int w = Engine::Display::Width(), h = Engine::Display::Height();
    const float k = sdk->DeviceScale();
    const int padding = Prefs::Get(prefs(), Prefs::PaddingBannerYValue);
    const std::string id = useTestId ? TestBannerId : configurationData.BannerId.value_or("");
    const AdSize adaptive = sdk->FullWidthAdaptiveBannerSize();
    int b = adaptive.Height;
    // A height of 10 or less is taken as unusable and worked out from the width: 1080 pixels at
    // scale 3 give 360, and 360 / 6.4 is cut to 56.
    if (b <= 10)
        b = static_cast<int>(static_cast<int>(w / k) / 6.4);
    if (w > 0 && double(h) / double(w) >= 2.0) {
        // The banner's top edge in scaled units: a safe height of 2400 pixels at scale 3 with
        // padding 25 and a banner of 56 gives 800 - 25 - 56 = 719.
        const int y = static_cast<int>(Engine::Display::SafeArea().height / k) - padding - b;
        bannerAd = sdk->CreateBanner(id, adaptive, AdPosition::Custom, 0, y);
    } else {
        bannerAd = sdk->CreateBanner(id, adaptive, AdPosition::Bottom);
    }
    // The handlers are set before LoadAd, so a quick result is not missed.
    bannerAd->OnLoaded = [] { queueEvent(OnBannerLoadedEvent); };
    bannerAd->OnFailedToLoad = [](const std::string&) { queueEvent(OnBannerFailedEvent); };
    bannerAd->LoadAd(AdRequest{});
}

void AdManager::ShowBanner() {
    if (bannerAd)
        bannerAd->Show();
}

void AdManager::HideBanner() {
    if (bannerAd)
        bannerAd->Hide();
}

// ---- interstitial ----

bool AdManager::IsInterstitialLoaded() const {
    return interstitialAd && interstitialAd->IsLoaded();
}

// Does nothing when an ad is ready or on its way, so it can be called from several places without
// starting a second load.
void AdManager::LoadInterstitial() {
    Engine::Ads::IAdNetwork* sdk = network();
    if (!sdk || IsInterstitialLoaded() || isInterstitialLoading)
        return;
    const std::string id =
        useTestId ? TestInterstitialId : configurationData.InterstitialId.value_or("");
    interstitialAd = sdk->CreateInterstitial(id);
    attachInterstitialHandlers(*interstitialAd);
    // Set before LoadAd: a callback that came during the call would clear it, and setting it
    // afterwards would block later loads.
    isInterstitialLoading = true;
    interstitialAd->LoadAd(AdRequest{});
}

// The default of 120 is the shortest delay: a rate of 60 gives 120 seconds online and 240 offline,
// a rate of 300 gives 300 and 600.
float AdManager::RetryDelaySeconds(int refreshRate, bool online) {
    const float delay = static_cast<float>(std::max(refreshRate, AdConstants::DefaultRefreshRate));
    return online ? delay : delay * 2;
}

// Runs on the network's thread: only the loading flag is touched here.
void AdManager::attachInterstitialHandlers(Engine::Ads::IInterstitialAd& ad) {
    Engine::Ads::IAdNetwork* sdk = network();
    ad.OnLoaded = [this] {
        isInterstitialLoading = false;
        queueEvent(OnInterstitialLoadedEvent);
    };
    ad.OnFailedToLoad = [this, sdk](const std::string&) {
        isInterstitialLoading = false;
        queueEvent(OnInterstitialFailedToLoadEvent);
        // The preferences, the timer and the next load are left to the main thread.
        sdk->ExecuteOnMainThread([this] {
            const bool online = Engine::Application::InternetReachability() !=
                                Engine::NetworkReachability::NotReachable;
            // Each failure plans one more try, with no limit on their number. If an ad has loaded
            // by then, LoadInterstitial returns at once.
            Invoke([this] { LoadInterstitial(); },
                   RetryDelaySeconds(Prefs::Get(prefs(), Prefs::RefreshRateInter), online));
        });
    };
    ad.OnOpening = [] { queueEvent(OnInterstitialShowedEvent); };
    // An ad that could not be shown still releases the caller, whose callback runs as if the ad
    // had closed.
    ad.OnFailedToShow = [this, sdk](const std::string&) {
        sdk->ExecuteOnMainThread([this] {
            raiseCloseInterCB();
            LoadInterstitial();
        });
    };
    ad.OnClosed = [this, sdk] {
        queueEvent(OnInterstitialClosedEvent);
        sdk->ExecuteOnMainThread([this] {
            raiseCloseInterCB();
            LoadInterstitial();
        });
    };
}

// The callback runs once the ad closes or fails to show, or at once when none is ready. A new call
// replaces a callback that is still waiting.
void AdManager::ShowInterstitial(std::function<void()> closeCb) {
    _closeInterCB = std::move(closeCb);
    if (IsInterstitialLoaded()) {
        // Set before Show, so a close reported during the call is not overwritten afterwards.
        isInterstitialShowing = true;
        interstitialAd->Show();
        return;
    }
    Engine::Log::Info("can not show, now force load interstitial");
    raiseCloseInterCB();
    LoadInterstitial();
}

void AdManager::raiseCloseInterCB() {
    isInterstitialShowing = false;
    if (!_closeInterCB)
        return;
    // Forgotten before it runs: a callback that asks for the next interstitial keeps its own.
    std::function<void()> callback = std::move(_closeInterCB);
    // A moved-from std::function has no defined content, so it is emptied explicitly.
    _closeInterCB = nullptr;
    callback();
}

// A closed event lost while the game was in the background must not keep the caller waiting.
void AdManager::OnApplicationFocus(bool focused) {
    if (focused && isInterstitialShowing && !isCloseInterRoutineRunning)
        StartRoutine(checkCloseInterstitial());
}

Engine::Routine AdManager::checkCloseInterstitial() {
    isCloseInterRoutineRunning = true;
    // Gives the real closed event a second to arrive. If it comes later still, the callback has
    // already been taken and does not run twice.
    co_await Engine::WaitForSeconds{1.0f};
    if (isInterstitialShowing)
        raiseCloseInterCB();
    isCloseInterRoutineRunning = false;
}

// ---- queued public events ----

void AdManager::queueEvent(Event& event) {
    // The queued action keeps a reference to the event, so the event must outlive the queue; the
    // ones passed here are static members. With no handlers nothing is queued.
    if (event.HasHandlers())
        ExecuteInUpdate([&event](const std::string& data) { event.Invoke(data); }, "");
}

// May be called from any thread. Both lists grow under one lock, so an action and its data share
// an index.
void AdManager::ExecuteInUpdate(Action action, std::string data) {
    std::lock_guard<std::mutex> guard(adEventsQueue);
    _adEventsQueueActions.push_back(std::move(action));
    adEventsDataQueue.push_back(std::move(data));
    adEventsQueueEmpty = false;
}

void AdManager::Update() {
    if (adEventsQueueEmpty)
        return;
    {
        std::lock_guard<std::mutex> guard(adEventsQueue);
        // The swap takes the whole batch, so the actions run outside the lock. One that calls
        // ExecuteInUpdate does not deadlock, and its action waits for the next Update.
        _draining.swap(_adEventsQueueActions);
        _drainingData.swap(adEventsDataQueue);
        // Changed under the lock, so an action added just after the swap sets it back to false and
        // is not lost.
        adEventsQueueEmpty = true;
    }
    for (size_t i = 0; i < _draining.size(); ++i)
        _draining[i](_drainingData[i]);
    _draining.clear();
    _drainingData.clear();
}

// ---- screen measures ----

int AdManager::GetScreenWidthInDp() const {
    // Converts pixels to units of 1/160 inch: 1080 pixels at 480 dpi give 1080 / 3 = 360.
    return static_cast<int>(Engine::Display::Width() / (Engine::Display::Dpi() / 160.0f));
}

int AdManager::GetScreenHeightInDp() const {
    return static_cast<int>(Engine::Display::Height() / (Engine::Display::Dpi() / 160.0f));
}

bool AdManager::IsTablet() const {
    // Compares the height in inches: 2400 pixels at 480 dpi are 5 inches, 2048 at 264 dpi about
    // 7.8, which counts as a tablet.
    return Engine::Display::Height() / Engine::Display::Dpi() >= 6.7f;
}

AdSize AdManager::calculateAdSize() const {
    return IsTablet() ? AdSize::Leaderboard() : AdSize::Banner();
}

int AdManager::calculateBannerHeightInPixels(AdSize size) const {
    if (size == AdSize::SmartBanner())
        return calculateSmartBannerHeight();
    // The scale is rounded to a whole number first: 420 dpi gives 2.625, taken as 3, so a height
    // of 50 becomes 150 pixels.
    return size.Height * static_cast<int>(std::lround(Engine::Display::Dpi() / 160.0f));
}

int AdManager::calculateSmartBannerHeight() const {
    const int s = static_cast<int>(std::lround(Engine::Display::Dpi() / 160.0f));
    const int h = Engine::Display::Height();
    // At scale 3 the limits are 1200 and 2160 pixels: a height of 1200 gives 32 * 3 = 96, 2160
    // gives 150 and 2400 gives 270.
    const int dp = h <= 400 * s ? 32 : h > 720 * s ? 90 : 50;
    return dp * s;
}
