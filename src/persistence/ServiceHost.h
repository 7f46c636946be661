#pragma once
// Where the data services live. In the game each service that needs frame updates or the
// application's pause and quit notices sits on its own object kept across scene changes; the
// engine-facing host (persistence/engine/) creates those objects. Tests use a plain host that
// forwards the notices by hand, so the saving logic runs on an Engine::Scheduler alone.
#include <memory>
#include <string>

#include "platform/core/Routine.h"

namespace ZUserData {

// The notices an object's component receives, forwarded to a plain service.
class LifecycleListener {
public:
    virtual ~LifecycleListener() = default;
    virtual void Update() {}
    virtual void OnApplicationPause(bool paused) { (void)paused; }
    virtual void OnApplicationQuit() {}
    // The object was destroyed: its routines are gone and it gets no further notices.
    virtual void OnDestroy() {}
};

class ServiceHost {
public:
    virtual ~ServiceHost() = default;
    // The scheduler that runs the services' routines.
    virtual Engine::Scheduler& GetScheduler() = 0;
    // Creates an object named `name` that survives scene changes and forwards its notices to
    // `listener` for as long as the listener is alive.
    virtual void CreatePersistentObject(const std::string& name,
                                        std::weak_ptr<LifecycleListener> listener) = 0;
};

}  // namespace ZUserData
