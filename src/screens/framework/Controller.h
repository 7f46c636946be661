#pragma once
// The base of every screen. A screen scene has, on its root object, one Controller subclass and
// one ControllerSupporter; the scene manager drives the screen through them. Override what the
// screen needs:
//
//     class PauseScreen : public ZZ::Controller {
//     public:
//         std::string SceneName() const override { return "Pause"; }
//         void OnShown() override { /* add button handlers */ }
//         void OnHidden() override { /* remove them */ }
//     };
//
// Order a screen can rely on: OnAnySceneLoaded (every registered screen) → OnActive(data) →
// OnFocus(true) → ... → OnShown (when its show has finished, or for full scene changes when the
// fade-in has ended) → ... → OnFocus(false) → OnHidden. Register the scene with
// ZZ::RegisterScreen (ScreenBuilder.h).
#include <string>

#include "platform/engine/core/objects/GameObject.h"
#include "screens/framework/SceneType.h"

namespace ZZ {

class ControllerSupporter;
class SceneAnimation;

class IController {
public:
    virtual ~IController() = default;
    virtual std::string SceneName() const = 0;
};

class Controller : public Engine::Component, public IController {
public:
    // Set when the screen is built.
    ControllerSupporter* Supporter = nullptr;
    SceneAnimation* Animation = nullptr;  // null: shown and hidden at once

    // The command the screen was last activated with (stored by the scene manager).
    const ZZ::SceneData& SceneData() const { return _sceneData; }
    void SetSceneData(const ZZ::SceneData& data) { _sceneData = data; }

    virtual void OnActive(DataPtr data) { (void)data; }
    virtual void OnFocus(bool isFocus) { (void)isFocus; }
    virtual void OnShown() {}
    virtual void OnHidden() {}
    // Closes the top screen with its animation.
    virtual void OnKeyBack();
    virtual void OnAnySceneLoaded(Controller& controller) { (void)controller; }
    virtual void OnAnySceneActivated(Controller& controller) { (void)controller; }
    // With an animation component: play it; otherwise the show or hide finishes at once.
    virtual void Show(bool hasAnimation);
    virtual void Hide(bool hasAnimation);
    // Poses the screen at the start of its opening animation, out of sight.
    void HideBeforeShowing();

private:
    ZZ::SceneData _sceneData;
};

}  // namespace ZZ
