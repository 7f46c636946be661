/*
 * Imitates an ad network without contacting one: loads succeed or fail by the fill mode after set
 * delays, and the adverts are plain rectangles and text drawn over the game. Banner and
 * interstitial objects hand their outcomes to later(), and one background thread, or the browser's
 * timer, runs them when due. What is on screen lives in a Shared block used by those objects, the
 * overlay drawing and the input interceptor, so a banner's load result is posted to the main
 * thread before it touches that block. Nothing is drawn or intercepted until Attach().
 */
#include "platform/services/ads/SimulatedAdNetwork.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/core/Log.h"
#include "platform/engine/core/device/Display.h"
#include "platform/engine/core/input/Input.h"
#include "platform/engine/render/DrawContext.h"
#include "platform/engine/render/Font.h"
#include "platform/engine/render/RenderSystem.h"
#include "platform/engine/render/Resources.h"
#include "platform/engine/render/Screen.h"
#include "platform/services/common/MainThreadQueue.h"

namespace Engine::Ads {

using Clock = std::chrono::steady_clock;

namespace {

// Handlers as they were when a load started: the network's thread calls these copies, so the
// game may drop or replace its ad object while events are on their way.
struct InterstitialHandlers {
    std::function<void()> Loaded, Opening, Closed;
    std::function<void(const std::string&)> FailedToLoad, FailedToShow;
};

// Held jointly by the ad object, the events queued for it and Shared while it is on screen, so
// dropping the ad object leaves pending events with valid data.
struct InterstitialState {
    std::string UnitId;
    // Atomic because the load event sets it on the network's thread while IsLoaded() and Show()
    // read it from the game's.
    std::atomic<bool> Loaded{false};
    InterstitialHandlers Handlers;  // written before the event that reads it is queued
};

}  // namespace

// Main-thread state of what is drawn.
struct SimulatedAdNetwork::Shared {
    // The strip is drawn only when this and BannerVisible are both true, so Show() may come before
    // or after the load finishes.
    bool BannerLoaded = false;
    bool BannerVisible = false;
    bool BannerReported = false;
    Rect Banner;
    std::string BannerUnit;
    // Null when no interstitial is up. Show() compares this pointer with its own state to tell a
    // repeated call from a second advert.
    std::shared_ptr<InterstitialState> Showing;
    Clock::time_point ShownAt;
    std::shared_ptr<Font> Title, Small;
};

namespace {

class SimBanner : public IBannerView {
public:
    SimBanner(SimulatedAdNetwork& network, std::shared_ptr<SimulatedAdNetwork::Shared> shared,
              std::function<void(double, std::function<void()>)> later, FillMode mode, double delay)
        : _network(network),
          _shared(std::move(shared)),
          _later(std::move(later)),
          _mode(mode),
          _delay(delay) {}

    void LoadAd(const AdRequest&) override {
        auto loaded = OnLoaded;
        auto failed = OnFailedToLoad;
        auto shared = _shared;
        // Both failing modes report through later(), so the handler is not called from inside
        // LoadAd(). Off reports with no delay, as nothing is reached; the other waits the normal
        // load time first.
        if (_mode != FillMode::Fill) {
            const std::string why = _mode == FillMode::Off ? "Network error" : "No fill";
            _later(_mode == FillMode::Off ? 0.0 : _delay, [failed, why] {
                if (failed)
                    failed(why);
            });
            return;
        }
        // The event copies the handlers and the shared block, so it does not need this banner any
        // more. It does refer to the network, which holds because Shutdown() joins the thread
        // before the network is destroyed, and in the browser the job checks that the network is
        // alive.
        _later(_delay, [loaded, shared, &network = _network] {
            // The strip appears on the next frame; the game hears of it on this thread.
            network.ExecuteOnMainThread([shared] { shared->BannerLoaded = true; });
            if (loaded)
                loaded();
        });
    }
    void Show() override { _shared->BannerVisible = true; }
    void Hide() override { _shared->BannerVisible = false; }

private:
    SimulatedAdNetwork& _network;
    std::shared_ptr<SimulatedAdNetwork::Shared> _shared;
    std::function<void(double, std::function<void()>)> _later;
    FillMode _mode;
    double _delay;
};

class SimInterstitial : public IInterstitialAd {
public:
    SimInterstitial(std::string unitId, std::shared_ptr<SimulatedAdNetwork::Shared> shared,
                    std::function<void(double, std::function<void()>)> later, FillMode mode,
                    SimulatedDelays delays)
        : _shared(std::move(shared)), _later(std::move(later)), _mode(mode), _delays(delays) {
        _state->UnitId = std::move(unitId);
    }

    void LoadAd(const AdRequest&) override {
        // Handlers have to be set before this call: those assigned later are not seen by the load,
        // opening and closing events. OnFailedToShow is the exception, as Show() reads the current
        // one.
        _state->Handlers = {OnLoaded, OnOpening, OnClosed, OnFailedToLoad, OnFailedToShow};
        auto state = _state;
        if (_mode != FillMode::Fill) {
            const std::string why = _mode == FillMode::Off ? "Network error" : "No fill";
            _later(_mode == FillMode::Off ? 0.0 : _delays.InterstitialLoad, [state, why] {
                if (state->Handlers.FailedToLoad)
                    state->Handlers.FailedToLoad(why);
            });
            return;
        }
        _later(_delays.InterstitialLoad, [state] {
            state->Loaded = true;
            if (state->Handlers.Loaded)
                state->Handlers.Loaded();
        });
    }

    bool IsLoaded() const override { return _state->Loaded; }

    // Puts the advert up at once and reports the opening later. Loaded stays true while it shows
    // and is cleared by CloseInterstitial(), so showing again takes another LoadAd().
    void Show() override {
        auto state = _state;
        if (_shared->Showing == state)
            return;  // already up: the player closes it once
        // Refused when this advert has not loaded or a different one is up. The handler is taken
        // from the object itself, since the copies in the state are empty if LoadAd() was never
        // called.
        if (!state->Loaded || _shared->Showing) {
            _later(_delays.Event, [failed = OnFailedToShow] {
                if (failed)
                    failed("The advert is not ready");
            });
            return;
        }
        _shared->Showing = state;
        _shared->ShownAt = Clock::now();
        Log::Info("Ads: interstitial on screen (test advert)");
        _later(_delays.Event, [state] {
            if (state->Handlers.Opening)
                state->Handlers.Opening();
        });
    }

private:
    std::shared_ptr<SimulatedAdNetwork::Shared> _shared;
    std::function<void(double, std::function<void()>)> _later;
    FillMode _mode;
    SimulatedDelays _delays;
    std::shared_ptr<InterstitialState> _state = std::make_shared<InterstitialState>();
};

// A window rectangle as the drawing context's screen quad.
Quad quadOf(int x, int y, int w, int h) {
    // Three corners in the order bottom-left, bottom-right, top-left. Window y grows downwards, so
    // the bottom edge is y + h.
    return {Screen::WindowToScreen({float(x), float(y + h)}),
            Screen::WindowToScreen({float(x + w), float(y + h)}),
            Screen::WindowToScreen({float(x), float(y)})};
}

// Centres the line on the given window point, at the size it was rendered. A font or picture that
// could not be had just leaves the text out.
void text(const DrawContext& context, Font* font, const std::string& line, int centreX, int centreY,
          Color color) {
    if (!font)
        return;
    TexturePtr picture = font->RenderText(line, TextAlign::Center);
    if (!picture)
        return;
    const int w = picture->Width(), h = picture->Height();
    context.DrawTexture(*picture, nullptr, quadOf(centreX - w / 2, centreY - h / 2, w, h), color);
}

#ifdef __EMSCRIPTEN__
// The browser's timer hands back the action it was given.
void runTimed(void* job) {
    // Takes back the ownership that later() released to the timer, so the action is freed after it
    // has run.
    std::unique_ptr<std::function<void()>> action(static_cast<std::function<void()>*>(job));
    (*action)();
}
#endif

std::shared_ptr<Font> font(int size) {
    std::string path = Resources::FontPath(true);
    // With an error code, the check answers false for an unreadable path instead of throwing in
    // the middle of a draw.
    std::error_code error;
    if (path.empty() || !std::filesystem::exists(path, error))
        path = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    return Font::Get(path, size);
}

}  // namespace

SimulatedAdNetwork::SimulatedAdNetwork(FillMode mode, SimulatedDelays delays)
    : _mode(mode), _delays(delays), _shared(std::make_shared<Shared>()) {
#ifndef __EMSCRIPTEN__  // the browser's timers run the delayed events instead (later())
    // Started in the body, once the members are initialised, because run() uses the lock and the
    // event list straight away.
    _thread = std::thread([this] { run(); });
#endif
}

SimulatedAdNetwork::~SimulatedAdNetwork() {
    // The overlay and the interceptor hold this pointer, so they are taken off before anything is
    // torn down.
    Detach();
    Shutdown();
}

// Drops the events still waiting, then waits for one already running to finish. May be repeated,
// since a joined thread is no longer joinable, but must not be called from an event handler on the
// network's own thread, which would be joining itself.
void SimulatedAdNetwork::Shutdown() {
    {
        std::lock_guard<std::mutex> guard(_lock);
        // Set under the lock so that run() cannot check the flag, miss the change and then sleep
        // through the wake-up.
        _stopping = true;
        _timed.clear();
    }
    _wake.notify_all();
    if (_thread.joinable())
        _thread.join();
}

void SimulatedAdNetwork::later(double delay, std::function<void()> action) {
#ifdef __EMSCRIPTEN__
    // No threads in the browser: its timer runs the event on the page's thread after the delay,
    // unless the network has stopped or gone by then.
    if (_stopping)
        return;
    // The job may fire after the network is destroyed, so it tests this token before it reads any
    // member; the order of the two tests matters.
    std::weak_ptr<int> alive = _alive;
    auto job = std::make_unique<std::function<void()>>([this, alive, action = std::move(action)] {
        if (!alive.expired() && !_stopping)
            action();
    });
    emscripten_async_call(&runTimed, job.release(), static_cast<int>(delay * 1000.0));
    return;
#endif
    {
        std::lock_guard<std::mutex> guard(_lock);
        if (_stopping)
            return;
        // Seconds as a fraction become clock ticks: a delay of 0.25 is due 250 ms from now, and 0
        // is due at once.
        const auto due = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                            std::chrono::duration<double>(delay));
        _timed.push_back({due, _order++, std::move(action)});
    }
    _wake.notify_all();
}

// Runs events one at a time, earliest due first; equal times go in the order they were queued. The
// list is unsorted, so each pass searches it afresh.
void SimulatedAdNetwork::run() {
    std::unique_lock<std::mutex> lock(_lock);
    while (!_stopping) {
        if (_timed.empty()) {
            _wake.wait(lock);
            continue;
        }
        auto next =
            std::min_element(_timed.begin(), _timed.end(), [](const auto& a, const auto& b) {
                return a.Due != b.Due ? a.Due < b.Due : a.Order < b.Order;
            });
        // A copy: the wait lets go of the lock, and a new event may move the list meanwhile.
        const Clock::time_point due = next->Due;
        if (Clock::now() < due) {
            // later() also ends this wait. If an event due in 2 s is awaited and one due in 0.1 s
            // arrives, the next pass picks the new one.
            _wake.wait_until(lock, due);
            continue;
        }
        // Moved out and erased while the lock is held, because the iterator is worthless once
        // others can change the list. The action then runs unlocked, so it may call later() itself
        // without deadlock.
        std::function<void()> action = std::move(next->Action);
        _timed.erase(next);
        lock.unlock();
        action();
        lock.lock();
    }
}

void SimulatedAdNetwork::Initialize(std::function<void()> done) {
    // The callback comes even when the mode is Off, then without delay, so a game waiting for
    // initialisation is not held up.
    later(_mode == FillMode::Off ? 0.0 : _delays.Initialize, [done = std::move(done)] {
        if (done)
            done();
    });
}

// Turns the density-independent size into window pixels. At scale 2 in a 1080 x 1920 window, a 320
// x 50 banner at the bottom becomes 640 x 100 at x = (1080 - 640) / 2 = 220, y = 1820.
std::unique_ptr<IBannerView> SimulatedAdNetwork::CreateBanner(const std::string& unitId,
                                                              AdSize size, AdPosition position,
                                                              int x, int y) {
    const float k = DeviceScale();
    const int windowW = Screen::WindowWidth(), windowH = Screen::WindowHeight();
    int heightDp = size.Height;
    // A negative width asks for the full width, and its height is worked out here, so the negative
    // height of SmartBanner() never becomes a pixel size.
    if (size.Width < 0)
        heightDp = FullWidthAdaptiveBannerSize().Height;
    const int w = size.Width > 0 ? int(std::lround(size.Width * k)) : windowW;
    const int h = int(std::lround(heightDp * k));
    // There is one strip per network: creating another banner moves this rectangle for both.
    Rect& r = _shared->Banner;
    r.W = std::min(w, windowW);
    r.H = h;
    r.X = position == AdPosition::Bottom ? (windowW - r.W) / 2 : int(std::lround(x * k));
    r.Y = position == AdPosition::Bottom ? windowH - h : int(std::lround(y * k));
    _shared->BannerUnit = unitId;
    // The ad objects get the private later() as a function that holds this pointer, so they must
    // not load or show once the network is gone.
    auto later = [this](double delay, std::function<void()> action) {
        this->later(delay, std::move(action));
    };
    return std::make_unique<SimBanner>(*this, _shared, later, _mode, _delays.BannerLoad);
}

std::unique_ptr<IInterstitialAd> SimulatedAdNetwork::CreateInterstitial(const std::string& unitId) {
    auto later = [this](double delay, std::function<void()> action) {
        this->later(delay, std::move(action));
    };
    return std::make_unique<SimInterstitial>(unitId, _shared, later, _mode, _delays);
}

// About width / 6.4, between 50 and a cap of 15% of the height, itself kept within 50 to 90. For
// 360 x 640 that is 56; for 800 x 480 the width gives 125 and the cap 72 wins. The cap's floor of
// 50 keeps the clamp's bounds in order on very low windows.
int SimulatedAdNetwork::AdaptiveBannerHeight(int widthDp, int heightDp) {
    const int byWidth = int(std::lround(widthDp / 6.4));
    const int cap = std::max(50, std::min(90, int(heightDp * 0.15)));
    return std::clamp(byWidth, 50, cap);
}

AdSize SimulatedAdNetwork::FullWidthAdaptiveBannerSize() {
    const float k = DeviceScale();
    const int widthDp = int(Screen::WindowWidth() / k), heightDp = int(Screen::WindowHeight() / k);
    return {widthDp, AdaptiveBannerHeight(widthDp, heightDp)};
}

float SimulatedAdNetwork::DeviceScale() {
    const float k = Display::Density();
    // Callers divide by this, so a density of zero or less counts as 1.
    return k > 0 ? k : 1.0f;
}

void SimulatedAdNetwork::ExecuteOnMainThread(std::function<void()> action) {
    Services::MainThreadQueue::Instance().Post(std::move(action));
}

void SimulatedAdNetwork::Attach() {
    if (_mode == FillMode::Off)
        return;  // no network: nothing is ever shown
    RenderSystem::SetWindowOverlay([this](const DrawContext& context) { draw(context); },
                                   [this] { return overlayKey(); });
    InputSystem::SetInterceptor([this](const InputEvent& e) { return intercept(e); });
}

void SimulatedAdNetwork::Detach() {
    if (_mode == FillMode::Off)
        return;
    RenderSystem::SetWindowOverlay(nullptr);
    InputSystem::SetInterceptor(nullptr);
}

bool SimulatedAdNetwork::BannerOnScreen() const {
    return _shared->BannerLoaded && _shared->BannerVisible;
}

SimulatedAdNetwork::Rect SimulatedAdNetwork::BannerRect() const {
    return _shared->Banner;
}

bool SimulatedAdNetwork::InterstitialOnScreen() const {
    return _shared->Showing != nullptr;
}

// Holds back only the on-screen button; the back key closes the advert without asking this.
bool SimulatedAdNetwork::CanClose() const {
    return _shared->Showing &&
           Clock::now() - _shared->ShownAt >= std::chrono::duration<double>(_delays.CloseCountdown);
}

SimulatedAdNetwork::Rect SimulatedAdNetwork::CloseButtonRect() const {
    const int w = Screen::WindowWidth();
    // A ninth of the shorter side, at least 40 pixels, inset by a quarter of itself. In a 1080 x
    // 1920 window that is 120 pixels at x = 930, y = 30.
    const int side = std::max(40, std::min(w, Screen::WindowHeight()) / 9);
    return {w - side - side / 4, side / 4, side, side};
}

void SimulatedAdNetwork::CloseInterstitial() {
    // Taken out of Shared first, so a second call finds nothing and Closed is reported once per
    // showing.
    std::shared_ptr<InterstitialState> state = std::move(_shared->Showing);
    _shared->Showing = nullptr;
    if (!state)
        return;
    state->Loaded = false;  // an advert is shown once
    Log::Info("Ads: interstitial closed");
    later(_delays.Event, [state] {
        if (state->Handlers.Closed)
            state->Handlers.Closed();
    });
}

bool SimulatedAdNetwork::intercept(const InputEvent& e) {
    if (!_shared->Showing)
        return false;
    if (e.Type == InputEventType::BackKey) {
        CloseInterstitial();
    } else if (e.Type == InputEventType::PointerUp && CanClose()) {
        const Vector2 at = Screen::ScreenToWindow(e.Position);
        const Rect b = CloseButtonRect();
        if (at.x >= float(b.X) && at.x < float(b.X + b.W) && at.y >= float(b.Y) &&
            at.y < float(b.Y + b.H))
            CloseInterstitial();
    }
    return true;  // the advert covers the game: nothing reaches it
}

// What the overlay shows, for the renderer's skip of unchanged frames (never 0: that would mean
// "always draw").
uint64_t SimulatedAdNetwork::overlayKey() const {
    const Shared& s = *_shared;
    uint64_t key = BannerOnScreen() ? 3 : 2;
    if (s.Showing) {
        const double left = _delays.CloseCountdown -
                            std::chrono::duration<double>(Clock::now() - s.ShownAt).count();
        // Seconds left are rounded up as in the button's label, so the key changes when the number
        // does and then stays put at 0. The lower limit matters: converting a negative double to
        // unsigned is undefined.
        key = key * 1000003 + 7 + uint64_t(std::max(0.0, std::ceil(left)));
    }
    const Rect& r = s.Banner;
    for (int v : {r.X, r.Y, r.W, r.H})
        key = key * 1000003 + uint64_t(uint32_t(v));
    return key;
}

void SimulatedAdNetwork::draw(const DrawContext& context) {
    Shared& s = *_shared;
    const bool banner = BannerOnScreen();
    if (!banner && !s.Showing)
        return;
    // Fonts are loaded at the first advert drawn rather than at construction, and kept for later
    // frames.
    if (!s.Title) {
        s.Title = font(30);
        s.Small = font(18);
    }
    if (banner) {
        const Rect& r = s.Banner;
        if (!s.BannerReported) {
            s.BannerReported = true;
            Log::Info("Ads: banner on screen at " + std::to_string(r.X) + "," +
                      std::to_string(r.Y) + " size " + std::to_string(r.W) + "x" +
                      std::to_string(r.H) + " (test advert)");
        }
        context.FillRect(quadOf(r.X, r.Y, r.W, r.H), Color::FromHex(0xF2F2F2));
        context.FillRect(quadOf(r.X, r.Y, r.W, 2), Color::FromHex(0x4285F4));
        // The longest label that fits the strip: it always says it is a test advert.
        const char* label = "Test Ad";
        // Longest first, with 8 pixels spare on each side. If neither fits, the short label is
        // used unmeasured.
        for (const char* candidate :
             {"Test Ad  ·  banner  ·  Tolvanis test network", "Test Ad  ·  banner"}) {
            int w = 0, h = 0;
            if (s.Small)
                s.Small->Measure(candidate, w, h);
            if (w <= r.W - 16) {
                label = candidate;
                break;
            }
        }
        text(context, s.Small.get(), label, r.X + r.W / 2, r.Y + r.H / 2, Color::FromHex(0x202124));
    }
    if (s.Showing) {
        const int w = Screen::WindowWidth(), h = Screen::WindowHeight();
        // Painted after the banner and over the whole window, so it hides the strip as well as the
        // game.
        context.FillRect(quadOf(0, 0, w, h), Color::FromHex(0x0B3D91));
        text(context, s.Title.get(), "Test Ad", w / 2, h / 2 - 40, Color::White());
        text(context, s.Small.get(), "Interstitial  ·  Tolvanis test network", w / 2, h / 2 + 10,
             Color::White());
        text(context, s.Small.get(), "Close it with the button or the back key (Esc)", w / 2,
             h - h / 8, Color(1, 1, 1, 0.7f));
        const Rect b = CloseButtonRect();
        context.FillRect(quadOf(b.X, b.Y, b.W, b.H), Color(1, 1, 1, CanClose() ? 0.9f : 0.35f));
        const double left = _delays.CloseCountdown -
                            std::chrono::duration<double>(Clock::now() - s.ShownAt).count();
        // With a 5 s countdown and 3.2 s gone, 1.8 is left and the button reads 2. It turns to X
        // when nothing is left, about when CanClose() brightens it.
        const std::string label = left > 0 ? std::to_string(int(std::ceil(left))) : "X";
        text(context, s.Title.get(), label, b.X + b.W / 2, b.Y + b.H / 2, Color::FromHex(0x0B3D91));
    }
}

}  // namespace Engine::Ads
