#pragma once
// The scene manager's persistent companion object: it carries the application's one audio
// listener and turns the back key into OnKeyBack on the top screen, except while the overlay is
// up or the loading screen is wanted (SceneManager::ActiveShield).
#include "platform/engine/core/objects/GameObject.h"

namespace ZZ {

// Marks the object that hears the game's sounds; there is one in the application.
class AudioListener : public Engine::Component {};

class SceneManagerSupporter : public Engine::Component {
public:
    void AddAudioListener();
    void RemoveAudioListener();
    bool HasAudioListener() const;

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;
};

}  // namespace ZZ
