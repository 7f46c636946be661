/*
 * Connects the plain data services to the running World. A service's object carries a relay, and
 * each engine notice passes from that object through the relay to the listener, or goes nowhere
 * once the listener has died.
 */
#include "persistence/engine/EngineServiceHost.h"

#include <stdexcept>

#include "persistence/GameDataService.h"
#include "persistence/GameProfiles.h"

namespace ZUserData {

// lock() holds a shared reference during the call, so the listener can't be destroyed halfway
// through its own update.
void LifecycleRelay::Update() {
    if (auto listener = _listener.lock()) {
        listener->Update();
    }
}

void LifecycleRelay::OnApplicationPause(bool paused) {
    if (auto listener = _listener.lock()) {
        listener->OnApplicationPause(paused);
    }
}

void LifecycleRelay::OnApplicationQuit() {
    if (auto listener = _listener.lock()) {
        listener->OnApplicationQuit();
    }
}

void LifecycleRelay::OnDestroy() {
    if (auto listener = _listener.lock()) {
        listener->OnDestroy();
    }
}

Engine::World& EngineServiceHost::world() const {
    // A world given at construction wins; otherwise the current one is looked up on every call, so
    // a host without one follows a change of World.
    Engine::World* world = _world ? _world : Engine::World::Current();
    if (!world) {
        throw std::logic_error("the data services need a running World");
    }
    return *world;
}

void EngineServiceHost::CreatePersistentObject(const std::string& name,
                                               std::weak_ptr<LifecycleListener> listener) {
    Engine::GameObject& object = world().CreateObject(name);
    world().DontDestroyOnLoad(object);
    // The relay gets a weak pointer, so the object never keeps the service alive.
    object.AddComponent<LifecycleRelay>(std::move(listener));
}

EngineServiceHost& EngineServiceHost::Default() {
    static EngineServiceHost host;
    return host;
}

std::shared_ptr<GameDataService> GameDataService::CreateIns() {
    return CreateIns(EngineServiceHost::Default());
}

}  // namespace ZUserData

namespace Profile {

Engine::Routine GameProfiles::Init() {
    return Init(ZUserData::EngineServiceHost::Default());
}

}  // namespace Profile
