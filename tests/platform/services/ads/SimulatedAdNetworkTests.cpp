// The test ad network: its events come from its own thread after their delays, a network
// without fill fails every load, the interstitial takes the input while it is up and closes by
// its button once the countdown has run, or by the back key.
#include "platform/services/ads/SimulatedAdNetwork.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/engine/core/input/Input.h"
#include "platform/engine/render/Screen.h"
#include "platform/services/common/MainThreadQueue.h"

namespace {

using namespace Engine::Ads;
using namespace std::chrono;

// Not zero, so a result still arrives after the call that asked for it, yet far below the 2000 ms
// the tests are ready to wait.
const SimulatedDelays quick{0.01, 0.02, 0.03, 0.01, 0.2};

// Polls pred about every 2 ms until it holds or the limit passes, and answers whether it held.
// Since pred runs many times, and once more after the loop, it must have no side effects.
template <class Pred>
bool within(milliseconds limit, Pred pred) {
    const auto end = steady_clock::now() + limit;
    while (!pred() && steady_clock::now() < end) {
        // Work posted to the main thread runs only when that thread drains the queue; here the
        // waiting test is that thread.
        Engine::Services::MainThreadQueue::Instance().Drain();
        std::this_thread::sleep_for(milliseconds(2));
    }
    return pred();
}

// Counts an advert's events. The counters are atomic because the handlers run on the network's
// thread while the test reads them.
struct Events {
    std::atomic<int> Loaded{0}, Failed{0}, Opening{0}, Closed{0}, FailedToShow{0};
    // Starts true and can only drop to false, so one handler on the test's thread is enough to
    // spoil it. It also stays true when no event came, so it means something only beside the
    // counters.
    std::atomic<bool> OffMainThread{true};
    // Taken at construction, so the object must be created on the test's own thread.
    std::thread::id Main = std::this_thread::get_id();
    // In each handler the comma operator runs note before the increment. Once a test sees a
    // counter go up, the thread check for that event is already recorded.
    void attach(IInterstitialAd& ad) {
        auto note = [this] {
            if (std::this_thread::get_id() == Main)
                OffMainThread = false;
        };
        ad.OnLoaded = [this, note] { note(), ++Loaded; };
        ad.OnFailedToLoad = [this, note](const std::string&) { note(), ++Failed; };
        ad.OnOpening = [this, note] { note(), ++Opening; };
        ad.OnClosed = [this, note] { note(), ++Closed; };
        ad.OnFailedToShow = [this, note](const std::string&) { note(), ++FailedToShow; };
    }
};

class SimulatedAdNetworkTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The queue is shared by the whole process and could still hold work from an earlier test.
        Engine::Services::MainThreadQueue::Instance().Clear();
        Engine::Screen::SetWindowSize(540, 960);
    }
    // A failed ASSERT leaves a test before its Detach, so the static interceptor is cleared here
    // as well.
    void TearDown() override { Engine::InputSystem::SetInterceptor(nullptr); }
};

TEST_F(SimulatedAdNetworkTest, InterstitialLoadsShowsAndClosesWithEventsFromItsThread) {
    SimulatedAdNetwork network(FillMode::Fill, quick);
    network.Attach();
    auto ad = network.CreateInterstitial("unit");
    Events events;
    events.attach(*ad);
    ad->LoadAd({});
    EXPECT_FALSE(ad->IsLoaded());
    ASSERT_TRUE(within(milliseconds(2000), [&] { return events.Loaded == 1; }));
    EXPECT_TRUE(ad->IsLoaded());
    ad->Show();
    // The advert is up as soon as Show returns; its opening event follows later from the thread.
    EXPECT_TRUE(network.InterstitialOnScreen());
    ASSERT_TRUE(within(milliseconds(2000), [&] { return events.Opening == 1; }));

    // While it is up the game gets no input; the close button works after its countdown.
    Engine::InputSystem input;
    // The rectangle is in window pixels while the pointer takes screen positions, so the button's
    // centre is converted first.
    const auto b = network.CloseButtonRect();
    const Engine::Vector2 button =
        Engine::Screen::WindowToScreen({float(b.X + b.W / 2), float(b.Y + b.H / 2)});
    // The first tap comes before the countdown has ended: it must neither close the advert nor
    // reach the game.
    input.PointerDown(button);
    input.PointerUp(button);
    input.Dispatch(0);
    EXPECT_FALSE(input.PointerPressedThisFrame());
    EXPECT_TRUE(network.InterstitialOnScreen());  // still counting down
    ASSERT_TRUE(within(milliseconds(2000), [&] { return network.CanClose(); }));
    input.PointerDown(button);
    input.PointerUp(button);
    input.Dispatch(0);
    // The advert is gone within the same dispatch, whereas OnClosed has to be waited for.
    EXPECT_FALSE(network.InterstitialOnScreen());
    ASSERT_TRUE(within(milliseconds(2000), [&] { return events.Closed == 1; }));
    EXPECT_FALSE(ad->IsLoaded());  // shown once
    EXPECT_TRUE(events.OffMainThread);
    network.Detach();
}

TEST_F(SimulatedAdNetworkTest, BackKeyClosesAndAShowWithoutAnAdvertFails) {
    SimulatedAdNetwork network(FillMode::Fill, quick);
    network.Attach();
    auto ad = network.CreateInterstitial("unit");
    Events events;
    events.attach(*ad);
    // Nothing is loaded yet, so this Show must answer with OnFailedToShow. The same advert object
    // can still load and show afterwards.
    ad->Show();
    ASSERT_TRUE(within(milliseconds(2000), [&] { return events.FailedToShow == 1; }));
    ad->LoadAd({});
    ASSERT_TRUE(within(milliseconds(2000), [&] { return events.Loaded == 1; }));
    ad->Show();
    Engine::InputSystem input;
    // Sent without waiting for CanClose: unlike the button, the back key does not depend on the
    // countdown.
    input.BackKey();
    input.Dispatch(0);
    EXPECT_FALSE(input.BackKeyDown());  // the advert took it
    EXPECT_FALSE(network.InterstitialOnScreen());
    EXPECT_TRUE(within(milliseconds(2000), [&] { return events.Closed == 1; }));
    network.Detach();
}

TEST_F(SimulatedAdNetworkTest, WithoutFillEveryLoadFailsAndNothingShows) {
    for (FillMode mode : {FillMode::NoFill, FillMode::Off}) {
        SimulatedAdNetwork network(mode, quick);
        auto ad = network.CreateInterstitial("unit");
        Events events;
        events.attach(*ad);
        std::atomic<int> bannerFailed{0};
        auto banner = network.CreateBanner("banner", {-1, 60}, AdPosition::Bottom, 0, 0);
        banner->OnFailedToLoad = [&](const std::string&) { ++bannerFailed; };
        ad->LoadAd({});
        banner->LoadAd({});
        // Show is called before the load has its answer, so the request is pending when the
        // failure arrives and must not bring the banner up.
        banner->Show();
        // Both failures are awaited first; otherwise a hidden banner could just mean that the load
        // was still running.
        ASSERT_TRUE(
            within(milliseconds(2000), [&] { return events.Failed == 1 && bannerFailed == 1; }));
        EXPECT_FALSE(ad->IsLoaded());
        EXPECT_FALSE(network.BannerOnScreen());
    }
}

TEST_F(SimulatedAdNetworkTest, BannerIsPlacedWhereItWasAskedAndShownOnceLoaded) {
    SimulatedAdNetwork network(FillMode::Fill, quick);
    std::atomic<int> loaded{0};
    auto banner = network.CreateBanner("banner", {-1, 0}, AdPosition::Bottom, 0, 0);
    banner->OnLoaded = [&] { ++loaded; };
    // The width of -1 becomes the window's 540 and the height of 0 is worked out as 84, so a
    // bottom banner starts at 960 - 84 = 876.
    EXPECT_EQ(network.BannerRect().Y, 960 - 84);
    EXPECT_EQ(network.BannerRect().W, 540);
    banner->LoadAd({});
    banner->Show();
    ASSERT_TRUE(within(milliseconds(2000), [&] { return network.BannerOnScreen(); }));
    EXPECT_EQ(loaded, 1);
    // A custom position takes the given 0 and 800 as they are, and BannerRect now answers for this
    // newer banner.
    auto placed = network.CreateBanner("banner", {-1, 0}, AdPosition::Custom, 0, 800);
    EXPECT_EQ(network.BannerRect().Y, 800);
    EXPECT_EQ(SimulatedAdNetwork::AdaptiveBannerHeight(411, 900), 64);
    EXPECT_EQ(SimulatedAdNetwork::AdaptiveBannerHeight(200, 900), 50);
    // The same width of 1200 gives 90 in a window 900 high but 60 in one 400 high, so the height
    // limits the banner too.
    EXPECT_EQ(SimulatedAdNetwork::AdaptiveBannerHeight(1200, 900), 90);
    EXPECT_EQ(SimulatedAdNetwork::AdaptiveBannerHeight(1200, 400), 60);
}

}  // namespace
