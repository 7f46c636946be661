#pragma once
// The engine-facing half of the data services: each service that needs frame updates or the
// application's notices gets its own object, kept across scene loads, carrying a small component
// that forwards those calls to the plain service. Kept apart from the record store so that the
// store, the records and the saving logic build and test without SDL.
#include <memory>
#include <string>

#include "persistence/RoutineExtensions.h"
#include "persistence/ServiceHost.h"
#include "platform/engine/core/objects/GameObject.h"
#include "platform/engine/core/objects/World.h"

namespace ZUserData {

// Forwards the object's notices to a plain service while the service is alive.
class LifecycleRelay : public Engine::Component {
public:
    explicit LifecycleRelay(std::weak_ptr<LifecycleListener> listener)
        : _listener(std::move(listener)) {}

protected:
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

private:
    std::weak_ptr<LifecycleListener> _listener;
};

// Hosts the services in the current World (the one the game loop runs).
class EngineServiceHost : public ServiceHost {
public:
    // Uses World::Current() at each call when `world` is null.
    explicit EngineServiceHost(Engine::World* world = nullptr) : _world(world) {}

    Engine::Scheduler& GetScheduler() override { return world().GetScheduler(); }
    void CreatePersistentObject(const std::string& name,
                                std::weak_ptr<LifecycleListener> listener) override;

    // The host the no-argument GameProfiles::Init and GameDataService::CreateIns use.
    static EngineServiceHost& Default();

private:
    Engine::World& world() const;
    Engine::World* _world;
};

// Runs a routine on a component (it stops with the component) and keeps how it ended.
template <class T = std::monostate>
std::shared_ptr<RoutineResult<T>> StartRoutine(Engine::Component& owner, Engine::Routine routine) {
    return RoutineExtensions<T>::StartRoutine(owner.GetWorld().GetScheduler(), &owner,
                                              std::move(routine));
}

}  // namespace ZUserData
