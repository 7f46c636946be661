#pragma once
// Connects the platform's stand-in services to the running game: the games service delivers its
// completions on the game loop, toasts asked for by the game are drawn on screen, and the
// preference store reaches the disk whenever the game goes to the background or quits.
namespace Engine {
class World;
}

namespace App {

// `offline`: the games service refuses sign-in, as a device without a network does.
void ConnectPlatformServices(Engine::World& world, bool offline);
// After the quit notices: writes the preferences out and detaches the services from the world.
void DisconnectPlatformServices();

}  // namespace App
