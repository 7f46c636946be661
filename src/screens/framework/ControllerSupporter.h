#pragma once
// The framework's agent inside a screen scene: announces the screen to the scene manager when
// the scene is created, runs show and hide requests (an animated one starts WAIT_ANIM_FRAME frame
// updates after the request, so the new scene has settled), delivers the shown and hidden
// notifications (screen, then the opener's payload, then the global hooks), puts shields behind
// a popup's canvases and owns the scene's UI event dispatcher until it is destroyed or moved.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/core/objects/World.h"
#include "screens/framework/Data.h"

namespace Engine {
class Canvas;
class Camera;
}  // namespace Engine

namespace ZZ {

class Controller;

class ControllerSupporter : public Engine::Component {
public:
    using SceneHook = std::function<void(const std::string&)>;
    enum class State { IDLE = 0, SHOW = 1, HIDE = 2 };

    // Called with the screen's scene name after every shown / hidden notification.
    static SceneHook OnSceneShowed;
    static SceneHook OnSceneHid;
    static constexpr int32_t WAIT_ANIM_FRAME = 4;

    // The layer shields are put on.
    static constexpr int UILayer = 5;

    ControllerSupporter() = default;
    ControllerSupporter(Controller& controller, std::vector<Engine::Canvas*> canvases,
                        Engine::GameObject* eventSystem);

    Controller* GetController() const { return m_Controller; }
    const std::vector<Engine::Canvas*>& Canvases() const { return m_CanvasArray; }
    Engine::GameObject* EventSystem() const { return m_EventSystem.Get(); }
    State GetState() const { return m_State; }
    const DataPtr& GetData() const { return m_Data; }
    bool CreatedShields() const { return m_CreatedShields; }

    virtual void OnActive(DataPtr data);
    void Show(bool hasAnimation);
    void Hide(bool hasAnimation);
    void OnShown();
    void OnHidden();

    void DestroyEventSystem();
    void ActiveEventSystem(bool active);
    // Takes over the dispatcher of `controller`'s supporter (moved, not copied).
    void ReplaceEventSystem(Controller* controller);
    void AssignCameraUI(Engine::Camera* camera);
    void CreateShields();

protected:
    void Awake() override;
    void Update() override;

private:
    void updateFrameCounter();

    Controller* m_Controller = nullptr;
    std::vector<Engine::Canvas*> m_CanvasArray;
    Engine::ObjectRef m_EventSystem;
    Engine::Camera* m_CameraUI = nullptr;
    int32_t m_FrameCounter = 0;
    bool m_CreatedShields = false;
    State m_State = State::IDLE;
    DataPtr m_Data;
};

}  // namespace ZZ
