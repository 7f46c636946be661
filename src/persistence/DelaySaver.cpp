#include "persistence/DelaySaver.h"

namespace ZUserData {

DelaySaver::~DelaySaver() {
    // Once the object is destroyed the scheduler may be gone too (the world ends first).
    if (!_destroyed) {
        _scheduler.StopAll(this);
    }
}

void DelaySaver::DelaySave() {
    if (_destroyed) {
        return;
    }
    ExecuteOnMainThread.push_back([this] {
        if (!_currentCor) {
            _currentCor = _scheduler.Start(waitAndSave(), this);
        }
    });
}

void DelaySaver::CancelCurrentDelaySaveIfAny() {
    if (_destroyed) {
        return;
    }
    ExecuteOnMainThread.push_back([this] {
        if (_currentCor) {
            _scheduler.Stop(_currentCor);
            _currentCor = {};
        }
    });
}

void DelaySaver::Update() {
    // A request may queue another; it runs in this same pass.
    while (!ExecuteOnMainThread.empty()) {
        auto request = std::move(ExecuteOnMainThread.front());
        ExecuteOnMainThread.pop_front();
        request();
    }
}

Engine::Routine DelaySaver::waitAndSave() {
    co_await Engine::WaitForSeconds{DelayInSeconds};
    if (Save) {
        Save();
    }
    _currentCor = {};
}

void DelaySaver::flushPending() {
    // A request made in this very frame has not reached the queue's runner yet; run it first so
    // that a change made just before the application goes away is not lost.
    Update();
    if (_currentCor) {
        CancelCurrentDelaySaveIfAny();
        if (Save) {
            Save();
        }
    }
}

void DelaySaver::OnApplicationPause(bool paused) {
    if (paused) {
        flushPending();
    }
}

void DelaySaver::OnApplicationQuit() {
    flushPending();
}

void DelaySaver::OnDestroy() {
    if (_destroyed) {
        return;
    }
    _destroyed = true;
    _scheduler.StopAll(this);
    _currentCor = {};
    ExecuteOnMainThread.clear();
}

}  // namespace ZUserData
