/*
 * Drives services frame by frame without an engine. A service registers its listener through
 * CreatePersistentObject, and Frame, Pause and Quit then reach those listeners in the order of
 * registration. The host holds only weak pointers, so a listener whose owner has let go is
 * skipped.
 */
#pragma once
// A plain service host for tests: persistent "objects" are just listeners in a list, frames and
// the application's notices are sent by hand on a virtual clock.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "persistence/ServiceHost.h"

class TestHost : public ZUserData::ServiceHost {
public:
    Engine::Scheduler& GetScheduler() override { return Scheduler; }
    void CreatePersistentObject(const std::string& name,
                                std::weak_ptr<ZUserData::LifecycleListener> listener) override {
        // The callback runs before the object is listed, so Objects does not yet contain the name
        // it receives.
        if (OnCreate) {
            OnCreate(name);
        }
        Objects.emplace_back(name, std::move(listener));
    }

    // One frame: begin, component updates, routines, end of frame.
    void Frame(double delta = 1.0 / 60.0) {
        Scheduler.BeginFrame(delta, delta);
        forEach([](auto& l) { l.Update(); });
        Scheduler.Update();
        Scheduler.EndOfFrame();
    }
    void Advance(double seconds, double delta = 1.0 / 60.0) {
        // The small allowance absorbs rounding: sixty steps of 1/60 may add up to slightly less
        // than 1.0, which would otherwise cost an extra frame.
        const double end = Scheduler.GameTime() + seconds - 1e-9;
        while (Scheduler.GameTime() < end) {
            Frame(delta);
        }
    }
    void Pause(bool paused) {
        forEach([paused](auto& l) { l.OnApplicationPause(paused); });
    }
    void Quit() {
        forEach([](auto& l) { l.OnApplicationQuit(); });
    }
    void Destroy(const std::string& name) {
        for (auto& [objectName, listener] : Objects) {
            if (auto alive = listener.lock(); alive && objectName == name) {
                alive->OnDestroy();
                // Only the pointer is cleared. The entry stays, so Names still lists a destroyed
                // object while forEach passes over it.
                listener.reset();
            }
        }
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& object : Objects) {
            names.push_back(object.first);
        }
        return names;
    }

    Engine::Scheduler Scheduler;
    std::vector<std::pair<std::string, std::weak_ptr<ZUserData::LifecycleListener>>> Objects;
    std::function<void(const std::string&)> OnCreate;

private:
    template <class Fn>
    void forEach(Fn fn) {
        // An index is used because a listener may register another object during the pass, and the
        // growing vector would invalidate iterators.
        for (size_t i = 0; i < Objects.size(); ++i) {
            if (auto alive = Objects[i].second.lock()) {
                fn(*alive);
            }
        }
    }
};
