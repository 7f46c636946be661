/*
 * Assembles a screen's object tree under its root. The content function adds canvases, panels and
 * an optional animation; the canvases gather in a list that Finish hands to the supporter, so they
 * must all be added before it runs.
 */
#include "screens/framework/ScreenBuilder.h"

#include "platform/engine/core/input/Input.h"
#include "platform/engine/render/Canvas.h"
#include "platform/engine/render/RectTransform.h"
#include "screens/framework/ControllerSupporter.h"

namespace ZZ {

Engine::GameObject& ScreenBuilder::AddCanvas(const std::string& name, int sortingOrder) {
    Engine::GameObject& object = _world.CreateObject(name, &_root.GetTransform());
    object.SetLayer(ControllerSupporter::UILayer);
    object.AddComponent<Engine::RectTransform>();
    object.AddComponent<Engine::CanvasScaler>();
    auto& canvas = object.AddComponent<Engine::Canvas>(sortingOrder);
    _canvases.push_back(&canvas);
    return object;
}

Engine::GameObject& ScreenBuilder::AddPanel(Engine::GameObject& canvas, const std::string& name) {
    Engine::GameObject& panel = _world.CreateObject(name, &canvas.GetTransform());
    panel.SetLayer(ControllerSupporter::UILayer);
    panel.AddComponent<Engine::RectTransform>().Stretch();
    return panel;
}

// Links both ways: the animation gets the controller as its target and the controller gets the
// animation. The controller holds one, so a later call here or to UseClipAnimation replaces the
// earlier link.
SceneCanvasAnimation& ScreenBuilder::UseSlideAnimation(
    Engine::GameObject& panel, SceneCanvasAnimation::AnimationDirection direction) {
    auto& animation = panel.AddComponent<SceneCanvasAnimation>(direction);
    animation.target = &_controller;
    _controller.Animation = &animation;
    return animation;
}

SceneLegacyAnimation& ScreenBuilder::UseClipAnimation(Engine::GameObject& object) {
    auto& animation = object.AddComponent<SceneLegacyAnimation>();
    animation.target = &_controller;
    _controller.Animation = &animation;
    return animation;
}

void ScreenBuilder::Finish() {
    // Stays null after WithoutEventSystem, and the supporter is then given no dispatcher.
    Engine::GameObject* dispatcher = nullptr;
    if (_eventSystem) {
        dispatcher = &_world.CreateObject("EventSystem", &_root.GetTransform());
        dispatcher->AddComponent<Engine::EventSystem>();
    }
    // Moving the list gives the canvases to the supporter, so Finish is meant to run once per
    // builder.
    auto& supporter =
        _root.AddComponent<ControllerSupporter>(_controller, std::move(_canvases), dispatcher);
    _controller.Supporter = &supporter;
}

}  // namespace ZZ
