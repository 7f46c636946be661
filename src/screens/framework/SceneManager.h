#pragma once
// Opens and closes every screen. Each screen is a scene holding one Controller; the manager keeps
// a registry of the screens whose scenes are loaded (a closed screen is only deactivated and is
// reused when opened again), the stack of the shown screens (the top has the focus) and the
// pending opening commands that carry an opener's intent across the frames a scene load takes.
//
//     ZZ::SceneManager::Scene("Gameplay", true, payload);        // clear-all scene change
//     ZZ::SceneManager::View("DialogRate", false, true, data);   // a dialog over the screens
//     ZZ::SceneManager::Close(true);                             // close the top screen
//
// Full scene changes fade through the transition overlay; while a popup or view opens or closes
// the overlay is switched on without fading so it only blocks input. Main thread only.
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/core/math/Math.h"
#include "screens/framework/Data.h"
#include "screens/framework/SceneType.h"

namespace Engine {
class Camera;
class GameObject;
}  // namespace Engine

namespace ZZ {

class Controller;
class SceneTransition;
class SceneManagerSupporter;

class SceneManager {
public:
    // ---- opening and closing ----
    static void Scene(const std::string& sceneName, bool clearAll, DataPtr data = nullptr);
    static void LoadScene(const std::string& sceneName, bool clearAll, DataPtr data = nullptr);
    static void Popup(const std::string& sceneName, bool hasAnimation, DataPtr data = nullptr);
    static void View(const std::string& sceneName, bool fullScreen, bool hasAnimation,
                     DataPtr data = nullptr);
    static void Close(bool hasAnimation);
    static void BackToScene(bool hasAnimation);
    static void Reset(DataPtr data = nullptr);
    static void HideAll();
    // Builds a registered screen ahead, hidden, so its first opening costs what later ones do.
    // It is announced to no one (no OnActive, no shown report, not on the stack) until a
    // Popup or View opens it; `ready` runs once it is built. Ignored for a screen already
    // loaded or on its way.
    static void Preload(const std::string& sceneName, std::function<void(Controller&)> ready = {});

    static Controller* Top();
    // The overlay is up or the loading screen is wanted: the back key is ignored.
    static bool ActiveShield();

    // ---- fixed screens ----
    static Controller* Loading(bool active);
    static void Tab(bool active);
    static void SetLoadingSceneName(const std::string& sceneName);
    static void SetTabSceneName(const std::string& sceneName);
    static Controller* LoadingController();
    static bool LoadingActive();

    // ---- settings ----
    static void SetCameraUI(Engine::Camera* camera);  // null is ignored
    static const std::string& ScenePrefix();
    static void SetScenePrefix(const std::string& prefix);
    static void SetIgnorePrefixScenes(const std::vector<std::string>& sceneNames);
    static const std::string& CurrentSceneName();
    static Engine::Color ShieldColor();
    static void SetShieldColor(Engine::Color color);
    static float SceneFadeTime();
    static void SetSceneFadeTime(float seconds);
    static float SceneAnimationTime();
    static void SetSceneAnimationTime(float seconds);
    static void AddAudioListener();
    static void RemoveAudioListener();

    // ---- calls from the framework's own parts ----
    static void OnLoaded(Controller& controller);
    static void OnShown(Controller& controller);
    static void OnHidden(Controller& controller);
    static void OnFadedOut(const std::string& sceneName, bool clearAll);
    static void OnFadedIn(const std::string& sceneName);

    // ---- inspection (tests, tools) ----
    static std::vector<Controller*> Stack();  // bottom first
    static std::vector<std::string> RegisteredScenes();
    static Controller* Registered(const std::string& sceneName);
    static bool HasCommand(const std::string& sceneName);
    static SceneTransition* Transition();
    static SceneManagerSupporter* Supporter();
    // Runs after each screen scene has loaded, before its command: drop cached assets, reclaim
    // memory. Set by the application (the asset cache lives above the framework).
    static void SetOnReclaimMemory(std::function<void()> reclaim);

    // Forgets every screen and setting and destroys the overlay and companion objects, so the
    // next use sets the class up again in the current world (tests; application shutdown).
    static void Teardown();
    // The companion object is going away with its world (shutdown, World::Clear): forget the
    // world's screens so that a later world sets the class up afresh.
    static void OnCompanionDestroyed(const SceneManagerSupporter& companion);
};

}  // namespace ZZ
