/*
 * Ties the manager's companion object to the engine's callbacks: waking makes it outlive scene
 * loads, each update polls the back key, and its destruction is passed on to SceneManager.
 */
#include "screens/framework/SceneManagerSupporter.h"

#include "platform/engine/core/input/Input.h"
#include "platform/engine/core/objects/World.h"
#include "screens/framework/Controller.h"
#include "screens/framework/SceneManager.h"

namespace ZZ {

void SceneManagerSupporter::Awake() {
    AddAudioListener();
    GetWorld().DontDestroyOnLoad(GetGameObject());
}

void SceneManagerSupporter::AddAudioListener() {
    if (!HasAudioListener())
        GetGameObject().AddComponent<AudioListener>();
}

void SceneManagerSupporter::RemoveAudioListener() {
    if (AudioListener* listener = GetComponent<AudioListener>())
        GetWorld().Destroy(*listener);
}

// A listener already being destroyed counts as absent, so an add that follows a removal attaches a
// new one.
bool SceneManagerSupporter::HasAudioListener() const {
    const AudioListener* listener = GetComponent<AudioListener>();
    return listener && !listener->IsDestroying();
}

void SceneManagerSupporter::OnDestroy() {
    SceneManager::OnCompanionDestroyed(*this);
}

void SceneManagerSupporter::Update() {
    if (!Engine::Input::BackKeyDown() || SceneManager::ActiveShield())
        return;
    // With no top screen the key press is dropped.
    if (Controller* top = SceneManager::Top())
        top->OnKeyBack();
}

}  // namespace ZZ
