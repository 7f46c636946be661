#pragma once
// The ad network SDK as the game uses it: initialisation, a banner view (adaptive size, anchored
// at the bottom or placed at a position in density-independent pixels), interstitials with load
// and show, and their events. Event handlers may be called on any thread, as a real SDK's are;
// the SDK's executor runs an action on the main thread at the next frame.
#include <functional>
#include <memory>
#include <string>

namespace Engine::Ads {

struct AdSize {
    int Width = 0;   // density-independent pixels; -1: the full width
    int Height = 0;  // density-independent pixels
    bool operator==(const AdSize&) const = default;
    static constexpr AdSize Banner() { return {320, 50}; }
    static constexpr AdSize Leaderboard() { return {728, 90}; }
    static constexpr AdSize SmartBanner() { return {-1, -2}; }
};

enum class AdPosition { Bottom, Custom };

// A plain ad request (no targeting).
struct AdRequest {};

class IBannerView {
public:
    virtual ~IBannerView() = default;
    std::function<void()> OnLoaded;
    std::function<void(const std::string& error)> OnFailedToLoad;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
};

class IInterstitialAd {
public:
    virtual ~IInterstitialAd() = default;
    std::function<void()> OnLoaded;
    std::function<void(const std::string& error)> OnFailedToLoad;
    std::function<void()> OnOpening;
    std::function<void()> OnClosed;
    std::function<void(const std::string& error)> OnFailedToShow;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;
};

class IAdNetwork {
public:
    virtual ~IAdNetwork() = default;
    virtual void Initialize(std::function<void()> done) = 0;
    // Anchored at the bottom (`Bottom`) or at x, y density-independent pixels from the top-left.
    virtual std::unique_ptr<IBannerView> CreateBanner(const std::string& unitId, AdSize size,
                                                      AdPosition position, int x = 0,
                                                      int y = 0) = 0;
    virtual std::unique_ptr<IInterstitialAd> CreateInterstitial(const std::string& unitId) = 0;
    // The anchored adaptive banner size for the full screen width.
    virtual AdSize FullWidthAdaptiveBannerSize() = 0;
    // Pixels per density-independent pixel.
    virtual float DeviceScale() = 0;
    virtual void ExecuteOnMainThread(std::function<void()> action) = 0;
};

}  // namespace Engine::Ads
