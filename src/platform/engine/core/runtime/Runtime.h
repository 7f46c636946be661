#pragma once
// The main loop: init, one iteration, quit. Iterate() runs exactly one frame, so a host that
// wants a per-frame callback (the web) or drives lifecycles itself (Android) calls it directly;
// Run() is the desktop loop (Iterate, then sleep until the next frame is due).
//
// One frame: OS events → clock and scene loads → input dispatch → fixed steps → Update →
// routines → LateUpdate → tweens → render → end-of-frame routines → deferred destruction.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/GameContext.h"
#include "platform/engine/core/backends/Backend.h"
#include "platform/engine/core/input/Input.h"
#include "platform/engine/core/objects/World.h"

namespace Engine {

struct RuntimeConfig {
    BackendConfig Backend;
    int TargetFrameRate = 60;
};

// Figures of a run, for the `--frames N` report.
struct FrameStats {
    // Wall time of each frame's work, pacing excluded: the latest MaxSamples frames (a long
    // session must not grow without bound).
    std::vector<double> FrameSeconds;
    static constexpr size_t MaxSamples = 36000;  // ten minutes at 60 frames per second
    void Record(double seconds);
    double StartSeconds = 0;  // process start (or Init) to the end of the first frame
    uint64_t Frames = 0;
    double Median() const;
    double Percentile(double p) const;  // p in 0..100
};

// A runtime owns the game context of its run: it is current from the runtime's construction to
// its destruction, so what the game's managers keep lives exactly as long as the run.
class Runtime {
public:
    explicit Runtime(std::unique_ptr<Backend> backend);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The runtime that is running (null before Init and after Shutdown).
    static Runtime* Current();

    // Opens the backend; the world and the input system become current. False on failure.
    bool Init(const RuntimeConfig& config);
    // One frame. False once quit has been asked for (window closed, Application::Quit): the
    // caller then takes its last screenshot, if any, and calls Shutdown.
    bool Iterate();
    // Sleeps (or moves the virtual clock) until the next frame is due. A window whose frames
    // have shown nothing new for half a second ticks at a third of the rate, after five more
    // seconds at a sixth, woken at once by input.
    void Pace();
    // Iterate and Pace until quit, or until `maxFrames` frames when it is above 0. Does not
    // shut down.
    void Run(uint64_t maxFrames = 0);
    // OnApplicationQuit to every component, then every object destroyed, then the backend closed.
    void Shutdown();

    void RequestQuit() { _quitRequested = true; }
    bool QuitRequested() const { return _quitRequested; }
    bool Paused() const { return _paused; }

    int TargetFrameRate() const { return _targetFrameRate; }
    // 1..240; other values log a warning and keep the current rate.
    void SetTargetFrameRate(int fps);

    World& GetWorld() { return _world; }
    InputSystem& GetInput() { return _input; }
    Backend& GetBackend() { return *_backend; }
    WorldHitRaycaster& WorldHits() { return _worldHits; }
    GameContext& Context() { return _context; }
    const FrameStats& Stats() const { return _stats; }
    // Measure start-up from this moment instead of Init (call first thing in main).
    static void MarkProcessStart();

private:
    void handleNotices();
    void deliver(AppNotice notice);

    // First, so that it outlives the world: components reach their managers while they go.
    GameContext _context;
    GameContext::Scope _contextScope{_context};
    std::unique_ptr<Backend> _backend;
    World _world;
    InputSystem _input;
    WorldHitRaycaster _worldHits;
    std::vector<AppNotice> _notices;
    FrameStats _stats;
    int _targetFrameRate = 60;
    double _lastFrameStart = -1;
    double _frameStart = 0;
    // Frames in a row that drew nothing; from StillFrames on a window waits longer for input.
    static constexpr uint64_t StillFrames = 30;
    static double stillFrameTimes(uint64_t undrawnFrames);
    uint64_t _undrawnFrames = 0;
    bool _initialised = false;
    bool _quitRequested = false;
    bool _quitSent = false;
    bool _paused = false;
    bool _focused = true;
};

}  // namespace Engine
