/*
 * Runs the overlay as a small state machine driven by two clips. LoadScene stores the target and
 * starts the fade-out; the clip's end event goes through the trigger to OnFadedOut, which hands
 * the stored target to SceneManager. FadeInScene later plays the opposite clip, whose end event
 * switches the overlay off and reports back. The shield calls share the same state and act only
 * from SHIELD_OFF or SHIELD_ON, so they leave a running fade alone.
 */
#include "screens/framework/SceneTransition.h"

#include "platform/engine/render/Canvas.h"
#include "platform/engine/render/Graphic.h"
#include "screens/framework/SceneManager.h"

namespace ZZ {
namespace {

// Above every screen's canvas.
constexpr int OverlaySortingOrder = 30000;

// A one-second clip from `from` to `to` opacity that calls `end` at its end; the manager plays
// it at 1 / SceneFadeTime.
Engine::AnimationClip fadeClip(const std::string& name, float from, float to,
                               SceneTransitionEventTrigger& trigger,
                               void (SceneTransitionEventTrigger::*end)()) {
    Engine::AnimationClip clip(name, 1.0f);
    // The callbacks hold the trigger by reference, so it must live as long as the clip;
    // BuildTemplate puts the trigger and the player on the same object.
    clip.AddCurve({{0.0f, from}, {1.0f, to}}, [&trigger](Engine::GameObject&, float value) {
        trigger.alpha = value;
        trigger.Apply();
    });
    clip.AddEvent(1.0f, [&trigger, end](Engine::GameObject&) { (trigger.*end)(); });
    return clip;
}

}  // namespace

void SceneTransition::BuildTemplate(Engine::GameObject& root) {
    root.SetName("SceneTransition");
    root.AddComponent<Engine::Canvas>(OverlaySortingOrder);
    root.AddComponent<Engine::RectTransform>();
    auto& picture = root.GetWorld().CreateObject("Image", &root.GetTransform());
    picture.AddComponent<Engine::RectTransform>().Stretch();
    auto& image = picture.AddComponent<Engine::Image>();
    image.SetColor({0, 0, 0, 0});

    auto& transition = root.AddComponent<SceneTransition>();
    auto& trigger = root.AddComponent<SceneTransitionEventTrigger>();
    trigger.target = &transition;
    trigger.image = &image;

    auto& player = root.AddComponent<Engine::ClipPlayer>();
    // Real time: a scene change finishes even while game time is paused.
    player.SetRealtime(true);
    // Clips are registered under the transition's own name fields, which playFade and ShieldOn use
    // to look them up again.
    player.AddClip(fadeClip(transition.m_FadeInAnimName, 1.0f, 0.0f, trigger,
                            &SceneTransitionEventTrigger::OnFadedIn));
    player.AddClip(fadeClip(transition.m_FadeOutAnimName, 0.0f, 1.0f, trigger,
                            &SceneTransitionEventTrigger::OnFadedOut));
    // ShieldOn and playFade use this pointer without a null check, so it must be set before either
    // runs.
    transition.m_ShieldAnimation = &player;
}

void SceneTransition::Awake() {
    GetWorld().DontDestroyOnLoad(GetGameObject());
}

void SceneTransition::SetActive(bool active) {
    m_Active = active;
    GetGameObject().SetActive(active);
}

void SceneTransition::ShieldOn() {
    if (m_State != State::SHIELD_OFF)
        return;
    m_State = State::SHIELD_ON;
    SetActive(true);
    // Posed at the first frame of the fade-out: transparent, but it catches the pointer.
    if (Engine::ClipState* clip = m_ShieldAnimation->GetState(m_FadeOutAnimName)) {
        clip->Time = 0;
        // Sampling at time 0 sets opacity 0; stopping at once keeps the clip from running on to
        // its end event, which would report a finished fade-out.
        m_ShieldAnimation->Play(m_FadeOutAnimName);
        m_ShieldAnimation->Sample();
        m_ShieldAnimation->Stop(m_FadeOutAnimName);
    }
}

void SceneTransition::ShieldOff() {
    ShieldOffIfOn();
}

void SceneTransition::ShieldOffIfOn() {
    if (m_State != State::SHIELD_ON)
        return;
    m_State = State::SHIELD_OFF;
    SetActive(false);
}

void SceneTransition::playFade(const std::string& clipName) {
    SetActive(true);
    Engine::ClipState* clip = m_ShieldAnimation->GetState(clipName);
    if (!clip)
        return;
    // The clip lasts one second, so the speed is the inverse of the fade time: 0.5 s gives speed 2
    // and the clip ends after half a second.
    clip->Speed = 1.0f / SceneManager::SceneFadeTime();
    clip->Time = 0;
    m_ShieldAnimation->Play(clipName);
    // The first pose shows in this very frame.
    m_ShieldAnimation->Sample();
}

void SceneTransition::FadeOutScene() {
    playFade(m_FadeOutAnimName);
    m_State = State::SHIELD_FADE_OUT;
}

void SceneTransition::FadeInScene() {
    playFade(m_FadeInAnimName);
    m_State = State::SHIELD_FADE_IN;
}

void SceneTransition::LoadScene(const std::string& sceneName, bool clearAll) {
    // Kept in members because OnFadedOut reads them only when the clip ends, and OnFadedIn reports
    // the same name again.
    m_SceneName = sceneName;
    m_ClearAll = clearAll;
    FadeOutScene();
}

void SceneTransition::OnFadedOut() {
    m_State = State::SCENE_LOADING;
    SceneManager::OnFadedOut(m_SceneName, m_ClearAll);
}

void SceneTransition::OnFadedIn() {
    // The overlay is off before the manager hears of it, so a shield or new fade started from that
    // call is not undone here.
    m_State = State::SHIELD_OFF;
    SetActive(false);
    SceneManager::OnFadedIn(m_SceneName);
}

void SceneTransitionEventTrigger::OnFadedIn() {
    if (target)
        target->OnFadedIn();
}

void SceneTransitionEventTrigger::OnFadedOut() {
    if (target)
        target->OnFadedOut();
}

void SceneTransitionEventTrigger::Apply() {
    if (image)
        image->SetColor({0, 0, 0, alpha});
}

void SceneTransitionEventTrigger::LateUpdate() {
    Apply();
}

}  // namespace ZZ
