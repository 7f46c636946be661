#pragma once
// The transition overlay: a full-screen black image above every screen. A full scene change
// fades it in over the old picture ("FadeOut" clip, opacity 0 → 1), lets the new scene load and
// fades it away ("FadeIn", 1 → 0); the clips' end events report back to the scene manager.
// While a popup or view opens or closes it is switched on transparent (ShieldOn), which only
// blocks input.
#include <string>

#include "platform/engine/core/animation/ClipPlayer.h"
#include "platform/engine/core/objects/World.h"

namespace Engine {
class Image;
}

namespace ZZ {

class SceneTransition : public Engine::Component {
public:
    enum class State {
        SHIELD_OFF = 0,
        SHIELD_ON = 1,
        SHIELD_FADE_IN = 2,
        SHIELD_FADE_OUT = 3,
        SCENE_LOADING = 4,
    };

    // The object template "SceneTransition": canvas, image, trigger, clip player and clips.
    static void BuildTemplate(Engine::GameObject& root);

    void ShieldOn();
    void ShieldOff();
    void FadeOutScene();
    void FadeInScene();
    void LoadScene(const std::string& sceneName, bool clearAll);
    void OnFadedOut();
    void OnFadedIn();

    bool Active() const { return m_Active; }
    void SetActive(bool active);
    State GetState() const { return m_State; }
    // The manager's inline shield-off step: from SHIELD_ON only.
    void ShieldOffIfOn();

    // Written by the scene manager before a fade-out.
    std::string m_SceneName;
    bool m_ClearAll = false;

    Engine::ClipPlayer* m_ShieldAnimation = nullptr;
    std::string m_FadeInAnimName = "FadeIn";
    std::string m_FadeOutAnimName = "FadeOut";

protected:
    void Awake() override;

private:
    void playFade(const std::string& clip);

    bool m_Active = false;
    State m_State = State::SHIELD_OFF;
};

// Lets the clips drive the overlay: they animate `alpha`, and every frame the image takes black
// at that opacity. The clips' end events call OnFadedIn / OnFadedOut.
class SceneTransitionEventTrigger : public Engine::Component {
public:
    float alpha = 0.0f;
    SceneTransition* target = nullptr;
    Engine::Image* image = nullptr;

    void OnFadedIn();
    void OnFadedOut();
    // Applies `alpha` to the image (each frame; also right after a clip is sampled).
    void Apply();

protected:
    void LateUpdate() override;
};

}  // namespace ZZ
