#pragma once
// Starts the game's release services for the run: the remote configuration service, the test ad
// network and the ads manager (from the first frame on), and the reminders' desktop device with
// the notification manager (once the data services are up). At quit every service thread ends
// before the world goes.
#include "app/AppOptions.h"

namespace Engine {
class World;
}

namespace App {

void ConnectGameServices(Engine::World& world, const AppOptions& options,
                         const std::string& dataDir);
// After the runtime has shut down: writes the reminder schedule, ends the service threads and
// drops what they still had queued for the main thread.
void DisconnectGameServices();

}  // namespace App
