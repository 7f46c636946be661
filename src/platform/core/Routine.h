#pragma once
// Routines: C++20 coroutines that wait and resume on the game's frame clock, so timed behaviour
// reads like its description:
//
//     Engine::Routine Blink(Sprite& s) {
//         s.SetVisible(false);
//         co_await Engine::WaitForSeconds{0.5f};
//         s.SetVisible(true);
//     }
//     scheduler.Start(Blink(sprite), this);
//
// A routine starts at once and runs to its first wait. The scheduler resumes waiting routines once
// per frame, after the per-frame updates, in the order they were started; end-of-frame waiters
// resume after rendering. Awaiting another Routine runs it nested: the caller resumes when it
// ends and sees its exception. Routines are owned by an opaque owner pointer (a component) so
// they can all be stopped with it; stopping destroys the coroutine frame and its locals.
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Coroutine.h"

namespace Engine {

struct RoutineTask;

class [[nodiscard]] Routine {
public:
    struct promise_type;
    using Handle = co::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        co::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() noexcept {}
    };

    struct promise_type {
        RoutineTask* Task = nullptr;
        co::coroutine_handle<> Continuation;
        std::exception_ptr Error;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        co::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { Error = std::current_exception(); }
    };

    Routine(Routine&& other) noexcept : _handle(other._handle) { other._handle = nullptr; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    // Awaiting a routine runs it nested inside the awaiting one.
    bool await_ready() const noexcept { return !_handle || _handle.done(); }
    co::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume();

    Handle Release() {
        Handle h = _handle;
        _handle = nullptr;
        return h;
    }

private:
    explicit Routine(Handle h) : _handle(h) {}
    Handle _handle;
};

// Waits. Each suspends the awaiting routine until its condition holds; the earliest resume is
// the next frame's routine pass (WaitForEndOfFrame: the end of the current frame).
struct WaitForSeconds {
    float Seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime {
    float Seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitForEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Resumes once the predicate is true; checked at once and then in every frame's routine pass.
struct WaitUntil {
    std::function<bool()> Predicate;
    bool await_ready() const { return Predicate(); }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct RoutineHandle {
    uint64_t Id = 0;
    explicit operator bool() const { return Id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

class Scheduler {
public:
    using Completion = std::function<void(std::exception_ptr)>;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Starts a routine now: it runs until its first wait before Start returns. `owner` groups
    // routines for StopAll. `done` runs when the routine ends by itself (with its exception, or
    // null), not when it is stopped. An exception that nobody handles is logged as an error.
    RoutineHandle Start(Routine routine, const void* owner = nullptr, Completion done = {});
    // Calls `action` after `delay` seconds of game time (or real time).
    RoutineHandle Invoke(std::function<void()> action, float delay, const void* owner = nullptr,
                         bool realtime = false);

    void Stop(RoutineHandle handle);
    void StopAll(const void* owner);
    void StopEverything();
    bool IsRunning(RoutineHandle handle) const;
    size_t RunningCount(const void* owner) const;
    size_t RunningCount() const;

    // Frame phases, called by the main loop (or a test) in this order.
    void BeginFrame(double gameDelta, double realDelta);
    void Update();
    void EndOfFrame();
    // One whole frame of `delta` seconds on both clocks.
    void Step(double delta);
    // Whole frames of `frameDelta` until at least `seconds` have passed.
    void Advance(double seconds, double frameDelta = 1.0 / 60.0);

    double GameTime() const { return _gameTime; }
    double RealTime() const { return _realTime; }
    uint64_t Frame() const { return _frame; }

    // The scheduler that the awaiting routine runs on (set while a routine is resumed).
    static Scheduler* Current();

private:
    friend struct WaitForSeconds;
    friend struct WaitForSecondsRealtime;
    friend struct NextFrame;
    friend struct WaitForEndOfFrame;
    friend struct WaitUntil;

    void resume(RoutineTask& task);
    void destroy(RoutineTask& task);
    void collect();
    RoutineTask* find(uint64_t id) const;

    std::vector<std::unique_ptr<RoutineTask>> _tasks;
    uint64_t _nextId = 1;
    uint64_t _frame = 0;
    double _gameTime = 0;
    double _realTime = 0;
};

}  // namespace Engine
