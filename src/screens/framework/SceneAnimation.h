#pragma once
// The opening and closing movement of one screen. When a show or hide has finished it tells the
// scene manager (SceneManager::OnShown / OnHidden). Both kinds step on real time, so a slowed or
// paused game time does not hold a screen half-open.
//
//   SceneAnimation        no movement: shows and hides at once.
//   SceneCanvasAnimation  slides the screen's rectangle in from a side and back out, linearly.
//   SceneLegacyAnimation  plays the screen's "Show" and "Hide" clips, stepped by hand.
#include <string>

#include "platform/engine/core/animation/ClipPlayer.h"
#include "platform/engine/core/math/Math.h"
#include "platform/engine/core/objects/GameObject.h"

namespace Engine {
class RectTransform;
}

namespace ZZ {

class Controller;

class SceneAnimation : public Engine::Component {
public:
    Controller* target = nullptr;

    virtual void HideBeforeShowing() {}
    virtual void Show(bool hasAnimation);
    virtual void Hide(bool hasAnimation);
    void OnShown();
    void OnHidden();
};

class SceneCanvasAnimation : public SceneAnimation {
public:
    enum class AnimationDirection { FROM_BOTTOM = 0, FROM_TOP = 1, FROM_RIGHT = 2, FROM_LEFT = 3 };
    enum class State { IDLE = 0, SHOW = 1, HIDE = 2 };

    SceneCanvasAnimation() = default;
    explicit SceneCanvasAnimation(AnimationDirection direction) : m_AnimationDirection(direction) {}

    // Far outside the screen while the framework waits before the show.
    static constexpr Engine::Vector2 OffScreen{10000.0f, 0.0f};

    void HideBeforeShowing() override;
    void Show(bool hasAnimation) override;
    void Hide(bool hasAnimation) override;

    AnimationDirection Direction() const { return m_AnimationDirection; }
    float AnimationTime() const { return m_AnimationTime; }
    State GetState() const { return m_State; }

protected:
    void Awake() override;
    void Update() override;

private:
    Engine::RectTransform& rect();
    Engine::Vector2 screenSize();
    Engine::Vector2 sideOffset();
    void begin(State state);

    AnimationDirection m_AnimationDirection = AnimationDirection::FROM_RIGHT;
    float m_AnimationTime = 0.283f;
    Engine::Vector2 m_Start;
    Engine::Vector2 m_End;
    Engine::RectTransform* m_RectTransform = nullptr;
    Engine::RectTransform* m_CanvasRectTransform = nullptr;
    bool m_LookedUpCanvas = false;
    State m_State = State::IDLE;
    double m_StartTime = 0;
};

class SceneLegacyAnimation : public SceneAnimation {
public:
    std::string m_ShowAnimName = "Show";
    std::string m_HideAnimName = "Hide";

    void HideBeforeShowing() override;
    void Show(bool hasAnimation) override;
    void Hide(bool hasAnimation) override;

    bool IsPlaying() const { return m_IsPlaying; }

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    Engine::ClipPlayer* player();
    void poseAt(const std::string& clip, bool atEnd);
    void startStepping(const std::string& clip);
    void finish(const std::string& clip);

    double m_TimeAtLastFrame = 0;
    double m_TimeAtCurrentFrame = 0;
    float m_DeltaTime = 0;
    float m_AccumTime = 0;
    Engine::ClipState* m_CurrState = nullptr;
    bool m_IsPlaying = false;
    bool m_IsEndAnim = false;
    std::string m_CurrClipName;
    Engine::ClipPlayer* m_Animation = nullptr;
};

}  // namespace ZZ
