/*
 * Turns show and hide requests into calls on the screen's controller and passes the results on to
 * listeners. A request without animation goes straight through, while an animated one is parked in
 * m_State and counted down by Update. There is one slot for a parked request, so a later animated
 * request replaces an earlier one that has not started. The payload stored by OnActive supplies
 * the callbacks that OnShown and OnHidden run later, so activation has to come first.
 */
#include "screens/framework/ControllerSupporter.h"

#include "platform/core/Log.h"
#include "platform/engine/core/input/Input.h"
#include "platform/engine/render/Canvas.h"
#include "platform/engine/render/Graphic.h"
#include "screens/framework/Controller.h"
#include "screens/framework/ObjectTemplates.h"
#include "screens/framework/SceneManager.h"

namespace ZZ {

ControllerSupporter::SceneHook ControllerSupporter::OnSceneShowed;
ControllerSupporter::SceneHook ControllerSupporter::OnSceneHid;

ControllerSupporter::ControllerSupporter(Controller& controller,
                                         std::vector<Engine::Canvas*> canvases,
                                         Engine::GameObject* eventSystem)
    : m_Controller(&controller), m_CanvasArray(std::move(canvases)), m_EventSystem(eventSystem) {}

// The one way a loaded screen makes itself known.
void ControllerSupporter::Awake() {
    // A default-constructed supporter has no controller yet and looks for one on its own object.
    if (!m_Controller)
        m_Controller = GetComponent<Controller>();
    if (!m_Controller) {
        Engine::Log::Error("ControllerSupporter on \"" + GetGameObject().Name() +
                           "\" has no controller; the screen is not announced");
        return;
    }
    // Linked before the announcement, because code that is handed a controller, such as
    // ReplaceEventSystem, finds the supporter through this pointer.
    m_Controller->Supporter = this;
    SceneManager::OnLoaded(*m_Controller);
}

void ControllerSupporter::OnActive(DataPtr data) {
    if (m_Controller)
        m_Controller->OnActive(data);
    // Moved only after the screen has received its copy, as the pointer is empty afterwards. The
    // new payload replaces the old one even when it is null, which ends the old callbacks.
    m_Data = std::move(data);
}

void ControllerSupporter::Show(bool hasAnimation) {
    if (!hasAnimation) {
        m_Controller->Show(false);
        return;
    }
    // Posed at once rather than when the animation starts, otherwise the screen would be visible
    // in its final place during the waiting frames.
    m_Controller->HideBeforeShowing();
    m_State = State::SHOW;
    m_FrameCounter = 0;
}

void ControllerSupporter::Hide(bool hasAnimation) {
    if (!hasAnimation) {
        m_Controller->Hide(false);
        return;
    }
    m_State = State::HIDE;
    m_FrameCounter = 0;
}

void ControllerSupporter::Update() {
    updateFrameCounter();
}

// The animated show or hide starts in the WAIT_ANIM_FRAME-th frame update after the request.
void ControllerSupporter::updateFrameCounter() {
    if (m_State == State::IDLE)
        return;
    // With WAIT_ANIM_FRAME at 4, updates one to three raise the counter to 3 and return, and the
    // fourth starts the animation.
    if (++m_FrameCounter < WAIT_ANIM_FRAME)
        return;
    const State request = m_State;
    // Cleared before the call, so that a new request made from inside Show or Hide is not wiped
    // out afterwards.
    m_State = State::IDLE;
    if (request == State::SHOW)
        m_Controller->Show(true);
    else
        m_Controller->Hide(true);
}

void ControllerSupporter::OnShown() {
    m_Controller->OnShown();
    if (m_Data && m_Data->OnShown)
        m_Data->OnShown(*m_Controller);
    if (OnSceneShowed)
        OnSceneShowed(m_Controller->SceneName());
}

void ControllerSupporter::OnHidden() {
    m_Controller->OnHidden();
    if (m_Data && m_Data->OnHidden)
        m_Data->OnHidden(*m_Controller);
    if (OnSceneHid)
        OnSceneHid(m_Controller->SceneName());
}

void ControllerSupporter::DestroyEventSystem() {
    if (Engine::GameObject* dispatcher = m_EventSystem.Get())
        GetWorld().Destroy(dispatcher);
    m_EventSystem = Engine::ObjectRef();
}

void ControllerSupporter::ActiveEventSystem(bool active) {
    Engine::GameObject* dispatcher = m_EventSystem.Get();
    if (!dispatcher)
        return;
    // Switching off disables only the component and leaves the object active.
    if (auto* events = dispatcher->GetComponent<Engine::EventSystem>())
        events->SetEnabled(active);
    if (active) {
        // A root of its own: deactivating this screen's root must not switch it off.
        dispatcher->GetTransform().SetParent(nullptr);
        dispatcher->SetActive(true);
    }
}

void ControllerSupporter::ReplaceEventSystem(Controller* controller) {
    if (!controller)
        return;
    ControllerSupporter* other = controller->Supporter;
    if (!other || other == this)
        return;
    // Emptying the other reference leaves one owner, so a later DestroyEventSystem on the other
    // supporter cannot destroy the dispatcher taken over here. The check for `this` above matters
    // for the same reason: a move to itself would end with an empty reference.
    m_EventSystem = other->m_EventSystem;
    other->m_EventSystem = Engine::ObjectRef();
}

// Canvases draw in screen space here, so a UI camera is only remembered for them.
void ControllerSupporter::AssignCameraUI(Engine::Camera* camera) {
    if (camera)
        m_CameraUI = camera;
}

void ControllerSupporter::CreateShields() {
    if (m_CreatedShields)
        return;
    m_CreatedShields = true;
    const Engine::ObjectTemplate shieldTemplate = ObjectTemplates::Get("Shield");
    for (Engine::Canvas* canvas : m_CanvasArray) {
        if (!canvas)
            continue;
        Engine::GameObject& shield = GetWorld().Instantiate(shieldTemplate);
        shield.SetName("Shield");
        shield.SetLayer(UILayer);
        if (auto* image = shield.GetComponent<Engine::Image>())
            image->SetColor(SceneManager::ShieldColor());
        Engine::Transform& t = shield.GetTransform();
        t.SetParent(&canvas->GetTransform(), false);
        // The first sibling is drawn before the others, which puts the shield behind the canvas's
        // own content.
        t.SetAsFirstSibling();
        t.SetLocalScale(Engine::Vector3::One());
        const Engine::Vector3 p = t.LocalPosition();
        t.SetLocalPosition({p.x, p.y, 0});
        auto* rect = shield.GetComponent<Engine::RectTransform>();
        if (!rect)
            rect = &shield.AddComponent<Engine::RectTransform>();
        rect->SetAnchors({0, 0}, {1, 1});
        rect->SetPivot({0.5f, 0.5f});
        // Anchored to all four edges and grown by 2 units on each, so a 1080x1920 canvas gets a
        // 1084x1924 shield and no gap shows at the border.
        rect->SetOffsetMax({2, 2});
        rect->SetOffsetMin({-2, -2});
    }
}

}  // namespace ZZ
