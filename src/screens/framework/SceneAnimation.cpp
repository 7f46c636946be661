/*
 * Moves a screen into place or out of it and then reports the end to the scene manager through
 * OnShown or OnHidden. Show and Hide either jump straight to the final pose and report within the
 * same call, or record a start and leave the rest to Update, which advances by real time.
 * HideBeforeShowing puts the screen in its waiting pose beforehand. The slide works from two
 * positions and a start time; the clip version adds up frame times scaled by the clip's speed.
 */
#include "screens/framework/SceneAnimation.h"

#include "platform/engine/core/runtime/Time.h"
#include "platform/engine/render/Canvas.h"
#include "platform/engine/render/RectTransform.h"
#include "platform/engine/render/Screen.h"
#include "screens/framework/Controller.h"
#include "screens/framework/SceneManager.h"

namespace ZZ {

// ---- SceneAnimation: no movement ----

void SceneAnimation::Show(bool hasAnimation) {
    (void)hasAnimation;
    OnShown();
}

void SceneAnimation::Hide(bool hasAnimation) {
    (void)hasAnimation;
    OnHidden();
}

void SceneAnimation::OnShown() {
    // Without a target the movement still runs, but nobody is told that it ended.
    if (target)
        SceneManager::OnShown(*target);
}

void SceneAnimation::OnHidden() {
    if (target)
        SceneManager::OnHidden(*target);
}

// ---- SceneCanvasAnimation: a linear slide on real time ----

void SceneCanvasAnimation::Awake() {
    const float configured = SceneManager::SceneAnimationTime();
    // Update divides by this time, so a zero or negative setting falls back to the default.
    m_AnimationTime = configured > 0 ? configured : 0.283f;
}

Engine::RectTransform& SceneCanvasAnimation::rect() {
    if (!m_RectTransform) {
        m_RectTransform = GetComponent<Engine::RectTransform>();
        if (!m_RectTransform)
            m_RectTransform = &GetGameObject().AddComponent<Engine::RectTransform>();
    }
    return *m_RectTransform;
}

// The size of the nearest ancestor canvas that has a rectangle, or of the whole screen if there is
// none. The search runs once, even when it finds nothing, so moving the screen under another
// canvas later is not noticed. The size itself is read on each call and follows a resize.
Engine::Vector2 SceneCanvasAnimation::screenSize() {
    if (!m_LookedUpCanvas) {
        m_LookedUpCanvas = true;
        for (Engine::Transform* t = GetTransform().Parent(); t && !m_CanvasRectTransform;
             t = t->Parent()) {
            if (t->GetGameObject().GetComponent<Engine::Canvas>())
                m_CanvasRectTransform = t->GetGameObject().GetComponent<Engine::RectTransform>();
        }
    }
    if (m_CanvasRectTransform)
        return m_CanvasRectTransform->Size();
    return {float(Engine::Screen::Width()), float(Engine::Screen::Height())};
}

// Where the screen sits off screen on its side: it comes from there and leaves towards it.
Engine::Vector2 SceneCanvasAnimation::sideOffset() {
    const Engine::Vector2 size = screenSize();
    switch (m_AnimationDirection) {
        case AnimationDirection::FROM_BOTTOM:
            return {0, -size.y};
        case AnimationDirection::FROM_TOP:
            return {0, size.y};
        case AnimationDirection::FROM_LEFT:
            return {-size.x, 0};
        // The right side shares the final return with any unlisted value. On a canvas 1080 wide
        // the screen starts at {1080, 0}.
        case AnimationDirection::FROM_RIGHT:
            break;
    }
    return {size.x, 0};
}

void SceneCanvasAnimation::HideBeforeShowing() {
    rect().SetAnchoredPosition(OffScreen);
}

// An animated show returns with the screen still at its side offset and reports later from Update;
// an unanimated one has reported before this returns.
void SceneCanvasAnimation::Show(bool hasAnimation) {
    m_Start = sideOffset();
    m_End = Engine::Vector2::Zero();
    if (hasAnimation) {
        begin(State::SHOW);
        return;
    }
    m_State = State::IDLE;
    rect().SetAnchoredPosition(m_End);
    OnShown();
}

void SceneCanvasAnimation::Hide(bool hasAnimation) {
    m_Start = Engine::Vector2::Zero();
    m_End = sideOffset();
    if (hasAnimation) {
        begin(State::HIDE);
        return;
    }
    m_State = State::IDLE;
    rect().SetAnchoredPosition(m_End);
    OnHidden();
}

// Places the screen at its start at once, so it is not seen at its old position until the next
// Update.
void SceneCanvasAnimation::begin(State state) {
    m_State = state;
    m_StartTime = Engine::Time::RealTime();
    rect().SetAnchoredPosition(m_Start);
}

void SceneCanvasAnimation::Update() {
    if (m_State == State::IDLE)
        return;
    const double t = Engine::Time::RealTime() - m_StartTime;
    // With a time of 0.283 s, 0.1415 s gives 0.5; a late frame at 0.4 s is clamped to 1, so the
    // slide cannot overshoot.
    const float progress = Engine::Mathf::Clamp01(static_cast<float>(t / m_AnimationTime));
    rect().SetAnchoredPosition(Engine::Vector2::Lerp(m_Start, m_End, progress));
    // A small tolerance absorbs the rounding of summed frame times.
    if (t + 1e-6 < m_AnimationTime)
        return;
    const State finished = m_State;
    // Idle before the report, so a Show or Hide started from inside it keeps the state it sets.
    m_State = State::IDLE;
    if (finished == State::SHOW)
        OnShown();
    else
        OnHidden();
}

// ---- SceneLegacyAnimation: clips stepped by hand on real time ----

Engine::ClipPlayer* SceneLegacyAnimation::player() {
    if (!m_Animation)
        m_Animation = GetComponent<Engine::ClipPlayer>();
    return m_Animation;
}

void SceneLegacyAnimation::Awake() {
    m_TimeAtLastFrame = Engine::Time::RealTime();
    const float duration = SceneManager::SceneAnimationTime();
    Engine::ClipPlayer* clips = player();
    if (!clips || duration <= 0)
        return;
    // Scales both clips to the common duration: a clip of 0.566 s shown in 0.283 s gets speed 2.
    // Update multiplies frame times by this speed.
    for (const std::string* name : {&m_ShowAnimName, &m_HideAnimName})
        if (Engine::ClipState* state = clips->GetState(*name))
            state->Speed = state->Length() / duration;
}

// Real time passed while the screen was inactive is not clip time.
void SceneLegacyAnimation::OnEnable() {
    m_TimeAtLastFrame = Engine::Time::RealTime();
}

// Applies the first or last pose of a clip in one go, without leaving it playing. A missing player
// or clip leaves the screen as it is, and Show and Hide still report the end.
void SceneLegacyAnimation::poseAt(const std::string& clip, bool atEnd) {
    Engine::ClipPlayer* clips = player();
    Engine::ClipState* state = clips ? clips->GetState(clip) : nullptr;
    if (!state)
        return;
    state->Manual = false;
    clips->Play(clip);
    state->Time = atEnd ? state->Length() : 0.0f;
    clips->Sample();
    clips->Stop(clip);
}

void SceneLegacyAnimation::HideBeforeShowing() {
    poseAt(m_ShowAnimName, false);
}

void SceneLegacyAnimation::Show(bool hasAnimation) {
    if (hasAnimation) {
        startStepping(m_ShowAnimName);
        return;
    }
    poseAt(m_ShowAnimName, true);
    OnShown();
}

void SceneLegacyAnimation::Hide(bool hasAnimation) {
    if (hasAnimation) {
        startStepping(m_HideAnimName);
        return;
    }
    poseAt(m_HideAnimName, true);
    OnHidden();
}

void SceneLegacyAnimation::startStepping(const std::string& clip) {
    Engine::ClipPlayer* clips = player();
    Engine::ClipState* state = clips ? clips->GetState(clip) : nullptr;
    if (!state) {
        // Nothing to play: finish as an unanimated screen would.
        finish(clip);
        return;
    }
    // A hide that interrupts a show must switch the show clip off, or both would stay enabled.
    if (m_CurrState && m_CurrState != state)
        m_CurrState->Enabled = false;
    m_AccumTime = 0;
    m_CurrClipName = clip;
    m_CurrState = state;
    state->Weight = 1;
    state->Wrap = Engine::WrapMode::Once;
    state->Manual = true;  // posed by the player, advanced here
    state->SetNormalizedTime(0);
    state->Enabled = true;
    m_IsPlaying = true;
    m_IsEndAnim = false;
    clips->Sample();
}

void SceneLegacyAnimation::Update() {
    m_TimeAtCurrentFrame = Engine::Time::RealTime();
    m_DeltaTime = static_cast<float>(m_TimeAtCurrentFrame - m_TimeAtLastFrame);
    // Kept up to date while idle too, so the first step of a new clip counts one frame and not the
    // whole wait before it.
    m_TimeAtLastFrame = m_TimeAtCurrentFrame;
    if (!m_IsPlaying || !m_CurrState)
        return;
    if (m_IsEndAnim) {
        // The frame after the last pose: hand the screen back.
        m_CurrState->Enabled = false;
        m_CurrState->Manual = false;
        m_IsPlaying = false;
        finish(m_CurrClipName);
        return;
    }
    const float length = m_CurrState->Length();
    m_AccumTime += m_DeltaTime * m_CurrState->Speed;
    // The end pose is held until the next Update. With length 0.5, speed 2 and frames of 0.1 s the
    // time goes 0.2, 0.4, then 0.6 cut to 0.5; the fourth Update finishes.
    if (m_AccumTime >= length) {
        m_AccumTime = length;
        m_IsEndAnim = true;
    }
    // A clip of zero length goes straight to its end, which avoids dividing by zero.
    m_CurrState->SetNormalizedTime(length > 0 ? m_AccumTime / length : 1.0f);
    player()->Sample();
}

void SceneLegacyAnimation::finish(const std::string& clip) {
    if (clip == m_ShowAnimName)
        OnShown();
    else if (clip == m_HideAnimName)
        OnHidden();
}

}  // namespace ZZ
