/*
 * Drives coroutines from a frame clock. Start wraps a routine in a RoutineTask and resumes it; a
 * wait inside it records in that task what to wait for and where to continue, then gives control
 * back to the scheduler. BeginFrame moves the clocks, after which Update and EndOfFrame walk the
 * task list in start order and resume what is ready. Nested routines share the task of the
 * outermost one, so the scheduler sees a single entry.
 */
#include "platform/core/Routine.h"

#include <algorithm>
#include <string>

#include "platform/core/Log.h"

namespace Engine {

enum class WaitKind { None, GameTime, RealTime, NextFrame, EndOfFrame, Until };

struct RoutineTask {
    uint64_t Id = 0;
    const void* Owner = nullptr;
    Scheduler* Owning = nullptr;
    Routine::Handle Root;
    co::coroutine_handle<> ResumePoint;  // the innermost suspended routine
    WaitKind Wait = WaitKind::None;
    double WaitUntilTime = 0;
    uint64_t WaitFrame = 0;  // frame in which the wait began
    std::function<bool()> Predicate;
    Scheduler::Completion Done;
    bool Running = false;
    bool Finished = false;
    // Set on a normal end too, through destroy, so it marks a task that no longer counts as
    // running.
    bool Stopped = false;
};

namespace {

thread_local Scheduler* g_current = nullptr;
// Absorbs rounding: 0.1f is about 0.1000000015 as a double, so at a clock of 0.1 the wait would
// otherwise last one more frame.
constexpr double kTimeEpsilon = 1e-6;

RoutineTask& taskOf(Routine::Handle h) {
    return *h.promise().Task;
}

// Records the innermost routine as the resume point, so a wait deep inside nested routines
// continues there and not at the root.
void beginWait(Routine::Handle h, WaitKind kind, double until, uint64_t frame) {
    RoutineTask& t = taskOf(h);
    t.ResumePoint = h;
    t.Wait = kind;
    t.WaitUntilTime = until;
    t.WaitFrame = frame;
}

// The action is a by-value parameter, so the coroutine frame owns it through the wait; stopping
// the routine first destroys it uncalled.
Routine delayedCall(float delay, bool realtime, std::function<void()> action) {
    if (realtime)
        co_await WaitForSecondsRealtime{delay};
    else
        co_await WaitForSeconds{delay};
    action();
}

}  // namespace

// ---- Routine ----

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (_handle)
            _handle.destroy();
        _handle = other._handle;
        other._handle = nullptr;
    }
    return *this;
}

Routine::~Routine() {
    if (_handle)
        _handle.destroy();
}

// A nested routine hands control straight to its parent. The root has none: it marks the task
// finished and returns to resume, suspended at its end so that its stored exception can still be
// read.
co::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    promise_type& p = h.promise();
    if (p.Continuation)
        return p.Continuation;
    if (p.Task)
        p.Task->Finished = true;
    return co::noop_coroutine();
}

// The child takes over the parent's task, so its waits register there, and returning its handle
// starts it at once.
co::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
    _handle.promise().Task = parent.promise().Task;
    _handle.promise().Continuation = parent;
    return _handle;
}

void Routine::await_resume() {
    if (_handle && _handle.promise().Error)
        std::rethrow_exception(_handle.promise().Error);
}

// ---- waits ----

void WaitForSeconds::await_suspend(Routine::Handle h) const {
    Scheduler& s = *taskOf(h).Owning;
    beginWait(h, WaitKind::GameTime, s._gameTime + Seconds, s._frame);
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
    Scheduler& s = *taskOf(h).Owning;
    beginWait(h, WaitKind::RealTime, s._realTime + Seconds, s._frame);
}

void NextFrame::await_suspend(Routine::Handle h) const {
    beginWait(h, WaitKind::NextFrame, 0, taskOf(h).Owning->_frame);
}

void WaitForEndOfFrame::await_suspend(Routine::Handle h) const {
    beginWait(h, WaitKind::EndOfFrame, 0, taskOf(h).Owning->_frame);
}

void WaitUntil::await_suspend(Routine::Handle h) const {
    beginWait(h, WaitKind::Until, 0, taskOf(h).Owning->_frame);
    taskOf(h).Predicate = Predicate;
}

// ---- Scheduler ----

Scheduler::Scheduler() = default;

Scheduler::~Scheduler() {
    StopEverything();
}

Scheduler* Scheduler::Current() {
    return g_current;
}

RoutineHandle Scheduler::Start(Routine routine, const void* owner, Completion done) {
    auto task = std::make_unique<RoutineTask>();
    task->Id = _nextId++;
    task->Owner = owner;
    task->Owning = this;
    task->Root = routine.Release();
    task->Done = std::move(done);
    // An empty routine, such as one already released, yields the null handle, and its completion
    // is not called.
    if (!task->Root)
        return {};
    task->Root.promise().Task = task.get();
    task->ResumePoint = task->Root;
    RoutineTask& ref = *task;
    _tasks.push_back(std::move(task));
    resume(ref);
    return {ref.Id};
}

RoutineHandle Scheduler::Invoke(std::function<void()> action, float delay, const void* owner,
                                bool realtime) {
    return Start(delayedCall(delay, realtime, std::move(action)), owner);
}

void Scheduler::resume(RoutineTask& task) {
    Scheduler* previous = g_current;
    g_current = this;
    task.Wait = WaitKind::None;
    task.Predicate = nullptr;
    task.Running = true;
    task.ResumePoint.resume();
    task.Running = false;
    g_current = previous;
    // A stop from inside the routine wins even if it also reached its end: no completion runs.
    if (task.Stopped) {
        destroy(task);
        return;
    }
    if (!task.Finished)
        return;
    // Taken out first because the exception lives in the frame that destroy frees. The completion
    // then runs with the routine already counted as ended.
    std::exception_ptr error = task.Root.promise().Error;
    Completion done = std::move(task.Done);
    destroy(task);
    if (done) {
        done(error);
    } else if (error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            Log::Error(std::string("Routine stopped by an error: ") + e.what());
        } catch (...) {
            Log::Error("Routine stopped by an unknown error");
        }
    }
}

void Scheduler::destroy(RoutineTask& task) {
    task.Stopped = true;
    if (task.Running)
        return;  // destroyed when it next suspends
    if (task.Root) {
        Routine::Handle root = task.Root;
        task.Root = nullptr;
        root.destroy();
    }
    task.Finished = true;
}

RoutineTask* Scheduler::find(uint64_t id) const {
    for (const auto& t : _tasks)
        if (t->Id == id && !t->Stopped)
            return t.get();
    return nullptr;
}

void Scheduler::Stop(RoutineHandle handle) {
    if (RoutineTask* t = find(handle.Id))
        destroy(*t);
}

void Scheduler::StopAll(const void* owner) {
    // Indexed, not iterated: destroying a frame runs its locals' destructors, which may start
    // routines and grow the list.
    for (size_t i = 0; i < _tasks.size(); ++i)
        if (_tasks[i]->Owner == owner && !_tasks[i]->Stopped)
            destroy(*_tasks[i]);
}

void Scheduler::StopEverything() {
    for (size_t i = 0; i < _tasks.size(); ++i)
        if (!_tasks[i]->Stopped)
            destroy(*_tasks[i]);
}

bool Scheduler::IsRunning(RoutineHandle handle) const {
    return find(handle.Id) != nullptr;
}

size_t Scheduler::RunningCount(const void* owner) const {
    return static_cast<size_t>(std::count_if(_tasks.begin(), _tasks.end(), [owner](const auto& t) {
        return t->Owner == owner && !t->Stopped;
    }));
}

size_t Scheduler::RunningCount() const {
    return static_cast<size_t>(
        std::count_if(_tasks.begin(), _tasks.end(), [](const auto& t) { return !t->Stopped; }));
}

void Scheduler::BeginFrame(double gameDelta, double realDelta) {
    ++_frame;
    _gameTime += gameDelta;
    _realTime += realDelta;
}

void Scheduler::Update() {
    const size_t count = _tasks.size();  // routines started during the pass wait for the next one
    for (size_t i = 0; i < count; ++i) {
        RoutineTask& t = *_tasks[i];
        // A wait begun in this frame is left for a later one: a zero-second wait begun in frame 5
        // resumes in frame 6 at the earliest.
        if (t.Stopped || t.Finished || t.WaitFrame >= _frame)
            continue;
        bool ready = false;
        switch (t.Wait) {
            case WaitKind::GameTime:
                ready = _gameTime + kTimeEpsilon >= t.WaitUntilTime;
                break;
            case WaitKind::RealTime:
                ready = _realTime + kTimeEpsilon >= t.WaitUntilTime;
                break;
            case WaitKind::NextFrame:
                ready = true;
                break;
            case WaitKind::Until:
                ready = t.Predicate && t.Predicate();
                break;
            case WaitKind::EndOfFrame:
            case WaitKind::None:
                break;
        }
        if (ready)
            resume(t);
    }
    collect();
}

// No frame check here: a wait begun in this frame's Update ends in this pass, while one begun
// during the pass lasts until the next frame's.
void Scheduler::EndOfFrame() {
    const size_t count = _tasks.size();
    for (size_t i = 0; i < count; ++i) {
        RoutineTask& t = *_tasks[i];
        if (t.Stopped || t.Finished || t.Wait != WaitKind::EndOfFrame)
            continue;
        resume(t);
    }
    collect();
}

void Scheduler::Step(double delta) {
    BeginFrame(delta, delta);
    Update();
    EndOfFrame();
}

// The target sits a hair short so that rounding adds no extra frame. From 0, 0.05 seconds in
// frames of 0.02 takes three steps and ends at 0.06. The loop ends only if frameDelta is above
// zero.
void Scheduler::Advance(double seconds, double frameDelta) {
    const double target = _gameTime + seconds - kTimeEpsilon;
    while (_gameTime < target)
        Step(frameDelta);
}

// Runs after a pass and not within destroy, so the indices of a pass stay valid.
void Scheduler::collect() {
    std::erase_if(_tasks, [](const auto& t) { return t->Stopped && !t->Running && !t->Root; });
}

}  // namespace Engine
