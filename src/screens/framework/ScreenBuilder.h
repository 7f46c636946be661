#pragma once
// Registering a screen scene. The scene's root object is named after the scene and carries the
// controller; the content function builds the screen on it; the framework then adds the scene's
// own UI event dispatcher and, last, the supporter, which announces the screen to the scene
// manager once the whole scene exists.
//
//     ZZ::RegisterScreen<Gameplay>(world, "Gameplay", [](ZZ::ScreenBuilder& screen, Gameplay& self)
//     {
//         Engine::GameObject& hud = screen.AddCanvas("Hud", 10);
//         ...
//     });
//
// Popups and views usually slide in: put their content under one panel of a canvas and call
// screen.UseSlideAnimation(panel). Without an animation a screen shows and hides at once.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/core/objects/World.h"
#include "screens/framework/Controller.h"
#include "screens/framework/SceneAnimation.h"

namespace Engine {
class Canvas;
}

namespace ZZ {

class ScreenBuilder {
public:
    ScreenBuilder(Engine::World& world, Engine::GameObject& root, Controller& controller)
        : _world(world), _root(root), _controller(controller) {}

    Engine::World& World() const { return _world; }
    Engine::GameObject& Root() const { return _root; }

    // A screen-space canvas under the root, scaled for the reference resolution and covering the
    // screen. It is one of the screen's canvases (popups get a shield behind each).
    Engine::GameObject& AddCanvas(const std::string& name, int sortingOrder);
    // Lists a canvas built by other means among the screen's canvases.
    void AddCanvas(Engine::Canvas& canvas) { _canvases.push_back(&canvas); }
    // A full-size panel on a canvas: the usual parent of a popup's content and of its slide.
    Engine::GameObject& AddPanel(Engine::GameObject& canvas, const std::string& name = "Panel");

    // The screen's opening and closing movement.
    SceneCanvasAnimation& UseSlideAnimation(
        Engine::GameObject& panel, SceneCanvasAnimation::AnimationDirection direction =
                                       SceneCanvasAnimation::AnimationDirection::FROM_RIGHT);
    // `object` carries a ClipPlayer with the clips "Show" and "Hide".
    SceneLegacyAnimation& UseClipAnimation(Engine::GameObject& object);

    // The scene brings no event dispatcher of its own.
    void WithoutEventSystem() { _eventSystem = false; }

    // Adds the dispatcher and the supporter (called by RegisterScreen).
    void Finish();

private:
    Engine::World& _world;
    Engine::GameObject& _root;
    Controller& _controller;
    std::vector<Engine::Canvas*> _canvases;
    bool _eventSystem = true;
};

// Registers `sceneName` with the world: loading it builds a root named `sceneName` with a T
// (constructed from `args`), runs `content` and finishes the screen.
template <class T, class... Args>
void RegisterScreen(Engine::World& world, const std::string& sceneName,
                    std::function<void(ScreenBuilder&, T&)> content = {}, Args... args) {
    world.RegisterScene(sceneName, [sceneName, content, args...](Engine::World& w) {
        Engine::GameObject& root = w.CreateObject(sceneName);
        T& controller = root.AddComponent<T>(args...);
        ScreenBuilder builder(w, root, controller);
        if (content)
            content(builder, controller);
        builder.Finish();
    });
}

}  // namespace ZZ
