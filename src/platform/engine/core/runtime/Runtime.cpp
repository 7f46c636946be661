#include "platform/engine/core/runtime/Runtime.h"

#include <algorithm>
#include <chrono>
#include <string>

#include "platform/core/Log.h"
#include "platform/engine/audio/Audio.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Font.h"
#include "platform/engine/render/RenderSystem.h"
#include "platform/engine/render/Texture.h"

namespace Engine {

namespace {

using Clock = std::chrono::steady_clock;
Runtime* g_runtime = nullptr;
Clock::time_point g_processStart = Clock::now();
bool g_processStartMarked = false;

double secondsSince(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

}  // namespace

double FrameStats::Percentile(double p) const {
    if (FrameSeconds.empty())
        return 0;
    std::vector<double> sorted = FrameSeconds;
    std::sort(sorted.begin(), sorted.end());
    const double rank = std::clamp(p, 0.0, 100.0) / 100.0 * double(sorted.size() - 1);
    return sorted[size_t(rank + 0.5)];
}

void FrameStats::Record(double seconds) {
    if (FrameSeconds.size() < MaxSamples)
        FrameSeconds.push_back(seconds);
    else
        FrameSeconds[Frames % MaxSamples] = seconds;  // a ring over the latest frames
}

double FrameStats::Median() const {
    return Percentile(50);
}

void Runtime::MarkProcessStart() {
    g_processStart = Clock::now();
    g_processStartMarked = true;
}

Runtime::Runtime(std::unique_ptr<Backend> backend) : _backend(std::move(backend)) {}

Runtime::~Runtime() {
    Shutdown();
}

Runtime* Runtime::Current() {
    return g_runtime;
}

bool Runtime::Init(const RuntimeConfig& config) {
    if (!g_processStartMarked)
        g_processStart = Clock::now();
    SetTargetFrameRate(config.TargetFrameRate);
    _world.MakeCurrent();
    _input.MakeCurrent();
    if (!_backend || !_backend->Open(config.Backend))
        return false;
    _worldHits.SetScreenToWorld([](Vector2 screen) {
        Camera* camera = Camera::Main();
        return camera ? camera->ScreenToWorldPoint({screen.x, screen.y, 0}) : Vector3(screen);
    });
    _initialised = true;
    g_runtime = this;
    return true;
}

void Runtime::SetTargetFrameRate(int fps) {
    if (fps < 1 || fps > 240) {
        Log::Warning("Target frame rate " + std::to_string(fps) + " ignored (1..240)");
        return;
    }
    _targetFrameRate = fps;
}

void Runtime::deliver(AppNotice notice) {
    switch (notice) {
        case AppNotice::Pause:
            if (_paused)
                return;
            _paused = true;
            _input.CancelPointer();
            AudioDevice::PauseAll(true);
            _world.SendApplicationPause(true);
            break;
        case AppNotice::Resume:
            if (!_paused)
                return;
            _paused = false;
            AudioDevice::PauseAll(false);
            _world.SendApplicationPause(false);
            break;
        case AppNotice::FocusLost:
            if (!_focused)
                return;
            _focused = false;
            _input.CancelPointer();
            _world.SendApplicationFocus(false);
            break;
        case AppNotice::FocusGained:
            if (_focused)
                return;
            _focused = true;
            _world.SendApplicationFocus(true);
            break;
        case AppNotice::Quit:
            _quitRequested = true;
            break;
    }
}

void Runtime::handleNotices() {
    _notices.clear();
    _backend->PollEvents(_input, _notices);
    for (AppNotice n : _notices)
        deliver(n);
}

bool Runtime::Iterate() {
    if (!_initialised)
        return false;
    if (_quitRequested)
        return false;
    const Clock::time_point work = Clock::now();
    _frameStart = _backend->Now();
    const double delta =
        _lastFrameStart < 0 ? 1.0 / _targetFrameRate : _frameStart - _lastFrameStart;
    _lastFrameStart = _frameStart;

    handleNotices();
    _world.BeginFrame(delta);
    _input.Dispatch(_world.Clock().RealTime);
    _world.FixedUpdates();
    _world.Update();
    _world.RunRoutines();
    _world.LateUpdate();
    _world.AdvanceTweens();
    const uint64_t drawnBefore = RenderSystem::DrawnFrames();
    _backend->Render(_world);
    _undrawnFrames = RenderSystem::DrawnFrames() == drawnBefore ? _undrawnFrames + 1 : 0;
    _world.EndOfFrame();
    // After the present: the renderer's copies of pictures deleted this frame are gone by now.
    Texture::GiveFreedMemoryBack();

    _stats.Record(secondsSince(work));
    if (_stats.Frames++ == 0)
        _stats.StartSeconds = secondsSince(g_processStart);
    return !_quitRequested;
}

void Runtime::Pace() {
    if (!_initialised)
        return;
    // Minimised: no one sees the frames, so tick slowly to spare the battery.
    const double interval = _paused ? 0.1 : 1.0 / _targetFrameRate;
    double deadline = _frameStart + interval;
    const double now = _backend->Now();
    if (deadline < now - interval)
        deadline = now;  // far behind: do not try to catch up
    _backend->WaitUntil(deadline);
    // Half a second without a new picture: nothing moves, so the next frame may wait two more
    // frame times unless input comes first; five seconds later still, five more. Input and
    // window events end the wait at once; only timers fire up to that much late.
    if (!_paused && !_backend->IsHeadless() && _undrawnFrames >= StillFrames)
        _backend->WaitForEventsUntil(_frameStart + stillFrameTimes(_undrawnFrames) * interval);
}

double Runtime::stillFrameTimes(uint64_t undrawnFrames) {
    constexpr uint64_t LongStillFrames = StillFrames + 100;  // 0.5 s + 100 frames of 3 times
    return undrawnFrames >= LongStillFrames ? 6.0 : 3.0;
}

void Runtime::Run(uint64_t maxFrames) {
    uint64_t frames = 0;
    while (Iterate()) {
        if (maxFrames > 0 && ++frames >= maxFrames)
            break;
        Pace();
    }
}

void Runtime::Shutdown() {
    if (!_initialised)
        return;
    if (!_quitSent) {
        _quitSent = true;
        _world.SendApplicationQuit();
    }
    _world.Clear();
    Font::CloseAll();      // before SDL_ttf and the renderer go, not at static destruction
    AudioDevice::Close();  // every source and clip of the world has gone with it
    _backend->Close();
    _initialised = false;
    if (g_runtime == this)
        g_runtime = nullptr;
}

}  // namespace Engine
