#pragma once
// Defers the writing of a record: the record is written 30 seconds after the first request of a
// batch (later requests do not restart the wait), at once when the application is paused or
// quits with a write pending, or when the owner forces a save. Requests are queued and run by the
// next frame update, so a cancel made while a save is being forced reaches the pending wait one
// frame later.
#include <deque>
#include <functional>

#include "persistence/ServiceHost.h"

namespace ZUserData {

class DelaySaver : public LifecycleListener {
public:
    static constexpr float DelayInSeconds = 30.0f;

    explicit DelaySaver(Engine::Scheduler& scheduler) : _scheduler(scheduler) {}
    ~DelaySaver() override;

    // What saving means for the owner (its forced save).
    std::function<void()> Save;

    void DelaySave();
    void CancelCurrentDelaySaveIfAny();
    bool HasPendingSave() const { return static_cast<bool>(_currentCor); }

    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

    // Requests to be run by the next frame update, in order.
    std::deque<std::function<void()>> ExecuteOnMainThread;

private:
    Engine::Routine waitAndSave();
    void flushPending();

    Engine::Scheduler& _scheduler;
    Engine::RoutineHandle _currentCor;
    bool _destroyed = false;
};

}  // namespace ZUserData
