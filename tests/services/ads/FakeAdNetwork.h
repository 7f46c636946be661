#pragma once
// An ad network the test drives: it records what the manager created and asked for, and delivers
// each event from a thread of its own, as a phone SDK does, so the manager's cross-thread paths
// run for real (and under ThreadSanitizer).
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/services/ads/AdNetwork.h"
#include "platform/services/common/MainThreadQueue.h"

namespace Testing {

using namespace Engine::Ads;

inline void onOtherThread(const std::function<void()>& action) {
    std::thread([&] { action(); }).join();
}

class FakeAdNetwork : public IAdNetwork {
public:
    struct Banner : IBannerView {
        std::string UnitId;
        AdSize Size;
        AdPosition Position = AdPosition::Bottom;
        int X = 0, Y = 0;
        int Loads = 0;
        bool Shown = false;
        void LoadAd(const AdRequest&) override { ++Loads; }
        void Show() override { Shown = true; }
        void Hide() override { Shown = false; }
    };
    struct Interstitial : IInterstitialAd {
        std::string UnitId;
        int Loads = 0, Shows = 0;
        bool Loaded = false;
        void LoadAd(const AdRequest&) override { ++Loads; }
        bool IsLoaded() const override { return Loaded; }
        // Like the SDK: an advert stays loaded while it is up, and is used up once closed.
        void Show() override { ++Shows; }
        // Events, each from another thread.
        void FinishLoad(bool filled) {
            Loaded = filled;
            onOtherThread([&] { filled ? OnLoaded() : OnFailedToLoad("No fill"); });
        }
        void Close() {
            Loaded = false;
            onOtherThread([&] {
                OnOpening();
                OnClosed();
            });
        }
    };

    void Initialize(std::function<void()> done) override {
        ++Initializes;
        onOtherThread([&] { done(); });
    }
    std::unique_ptr<IBannerView> CreateBanner(const std::string& unitId, AdSize size,
                                              AdPosition position, int x, int y) override {
        auto banner = std::make_unique<Banner>();
        banner->UnitId = unitId;
        banner->Size = size;
        banner->Position = position;
        banner->X = x;
        banner->Y = y;
        Banners.push_back(banner.get());
        return banner;
    }
    std::unique_ptr<IInterstitialAd> CreateInterstitial(const std::string& unitId) override {
        auto ad = std::make_unique<Interstitial>();
        ad->UnitId = unitId;
        Interstitials.push_back(ad.get());
        return ad;
    }
    AdSize FullWidthAdaptiveBannerSize() override { return {-1, AdaptiveHeight}; }
    float DeviceScale() override { return Scale; }
    void ExecuteOnMainThread(std::function<void()> action) override {
        Engine::Services::MainThreadQueue::Instance().Post(std::move(action));
    }

    Interstitial& LastInterstitial() { return *Interstitials.back(); }

    int AdaptiveHeight = 61;
    float Scale = 2.625f;
    int Initializes = 0;
    std::vector<Banner*> Banners;              // owned by the manager
    std::vector<Interstitial*> Interstitials;  // the last one is owned by the manager
};

}  // namespace Testing
