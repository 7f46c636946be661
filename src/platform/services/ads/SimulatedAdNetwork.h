#pragma once
// The desktop's ad network: a stand-in for a phone ad SDK in its test mode. Initialising, loading
// and showing complete after realistic delays, and their events arrive on the network's own
// thread, as a real SDK's do. The banner is a strip drawn by the game over the window (a clearly
// labelled test advert) where the banner view was placed; an interstitial covers the window with
// a test advert that the player closes with its close button once a short countdown has run, or
// with the back key. While it is up it takes every pointer event and the back key.
//
// Modes: Fill (every load succeeds), NoFill (every load fails after its delay, as when the
// network has no advert to give), Off (no network: loads fail at once and nothing is drawn).
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/services/ads/AdNetwork.h"

namespace Engine {
class DrawContext;
struct InputEvent;
}  // namespace Engine

namespace Engine::Ads {

enum class FillMode { Fill, NoFill, Off };

struct SimulatedDelays {
    double Initialize = 0.3;
    double BannerLoad = 0.4;
    double InterstitialLoad = 0.8;
    double Event = 0.05;          // opening, closed, failed to show
    double CloseCountdown = 3.0;  // seconds before the close button works
};

class SimulatedAdNetwork : public IAdNetwork {
public:
    explicit SimulatedAdNetwork(FillMode mode, SimulatedDelays delays = {});
    ~SimulatedAdNetwork() override;
    SimulatedAdNetwork(const SimulatedAdNetwork&) = delete;
    SimulatedAdNetwork& operator=(const SimulatedAdNetwork&) = delete;

    void Initialize(std::function<void()> done) override;
    std::unique_ptr<IBannerView> CreateBanner(const std::string& unitId, AdSize size,
                                              AdPosition position, int x, int y) override;
    std::unique_ptr<IInterstitialAd> CreateInterstitial(const std::string& unitId) override;
    AdSize FullWidthAdaptiveBannerSize() override;
    float DeviceScale() override;
    void ExecuteOnMainThread(std::function<void()> action) override;

    // Draws the banner and the interstitial and takes the input while an advert is up
    // (installs the window overlay and the input interceptor); Detach removes both.
    void Attach();
    void Detach();
    // Ends the network's thread (pending events are dropped). Safe to call twice.
    void Shutdown();

    // What is on screen, in window pixels (tests, the layout).
    struct Rect {
        int X = 0, Y = 0, W = 0, H = 0;
    };
    bool BannerOnScreen() const;
    Rect BannerRect() const;
    bool InterstitialOnScreen() const;
    Rect CloseButtonRect() const;
    // The close button has finished its countdown.
    bool CanClose() const;
    // Closes the interstitial as its button does (main thread).
    void CloseInterstitial();

    // The adaptive banner height the SDK answers for a screen this wide (density-independent
    // pixels): a 6.4:1 strip, at least 50 and at most 90 high and never above 15 % of the height.
    static int AdaptiveBannerHeight(int widthDp, int heightDp);

    struct Shared;  // state the network's thread and the main thread share

private:
    // Runs `action` on the network's thread after `delay` seconds.
    void later(double delay, std::function<void()> action);
    void run();
    void draw(const DrawContext& context);
    uint64_t overlayKey() const;
    bool intercept(const InputEvent& e);

    FillMode _mode;
    SimulatedDelays _delays;
    std::shared_ptr<Shared> _shared;

    struct Timed {
        std::chrono::steady_clock::time_point Due;
        uint64_t Order;
        std::function<void()> Action;
    };
    std::mutex _lock;
    std::condition_variable _wake;
    std::vector<Timed> _timed;
    uint64_t _order = 0;
    bool _stopping = false;
    // Expires with the network: events the browser's timers hold (web build) check it first.
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
    std::thread _thread;
};

}  // namespace Engine::Ads
