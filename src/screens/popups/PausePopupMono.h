#pragma once
// The pause menu of the play screen: a panel that slides up into view and back down, with four
// buttons: the leaderboard (signing in first when needed), restart (after a yes to the restart
// question), resume, and one switch for sound and music together. The play screen opens and
// closes it and hears of its moves through OnShow, OnHidden and OnReplay.
#include <functional>
#include <string>

#include "platform/core/Routine.h"
#include "platform/engine/core/objects/GameObject.h"
#include "support/ui/Widgets.h"

namespace Engine {
class RectTransform;
}
namespace ZZ {
class KeyFocus;
}

namespace Scenes::Popups {

class PausePopupMono : public Engine::Component {
public:
    // The panel's resting heights (canvas units): in view, and below the screen.
    static constexpr float ShownY = 100.0f;
    static constexpr float HiddenY = -2000.0f;
    static constexpr float SlideTime = 0.4f;
    // A sign-in started by the leaderboard button is watched this often, for at most this long.
    static constexpr float SignInCheckInterval = 0.5f;
    static constexpr float SignInWaitLimit = 15.0f;

    XButton* BtnHome = nullptr;  // opens the leaderboard
    XButton* BtnRestart = nullptr;
    XButton* BtnResume = nullptr;
    XButton* BtnSound = nullptr;
    XButton* BtnSettings = nullptr;          // the small button under the panel
    XButton* BtnStatistics = nullptr;        // likewise
    Engine::RectTransform* Panel = nullptr;  // what slides
    ZZ::KeyFocus* Focus = nullptr;           // the buttons by keys, RESUME first

    // Set by the play screen before Show.
    std::function<void()> OnShow;    // the slide-in has finished
    std::function<void()> OnHidden;  // the slide-out has finished
    std::function<void()> OnReplay;  // a confirmed restart is to start a new game
    // Carries a confirmed restart on to OnReplay (the play screen puts the interstitial there);
    // unset, OnReplay runs at once.
    std::function<void()> OnRestartConfirmed;

    void Show(float delay);
    void Hide();

    bool IsWaitingForSignIn() const { return static_cast<bool>(_signInWait); }
    float PanelY() const;
    // "Sound: On" or "Sound: Off", as the sound switch now stands.
    static std::string SoundLabel();

    // Builds the panel under the pause canvas, out of view below the screen.
    static PausePopupMono& Build(Engine::Transform& canvas);

private:
    void addHandlers();
    void removeHandlers();
    void slideTo(float y, float delay, std::function<void()> done);
    void onLeaderboard();
    void onRestart();
    void onConfirmedRestart();
    void onResume();
    void onSound();
    // Opens a dialog over the menu; the sound label follows what it changed when it closes.
    void openOver(const char* scene);
    void refreshSoundLabel();
    Engine::Routine crWaitForSignIn();

    Engine::RoutineHandle _signInWait;
};

}  // namespace Scenes::Popups
