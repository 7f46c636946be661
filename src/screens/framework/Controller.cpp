/*
 * Routes a screen's show and hide through its animation or, without one, straight to the scene
 * manager's finished notification, so a screen with no animation still completes both.
 */
#include "screens/framework/Controller.h"

#include "screens/framework/SceneAnimation.h"
#include "screens/framework/SceneManager.h"

namespace ZZ {

void Controller::OnKeyBack() {
    SceneManager::Close(true);
}

void Controller::Show(bool hasAnimation) {
    if (Animation)
        Animation->Show(hasAnimation);
    else
        SceneManager::OnShown(*this);
}

void Controller::Hide(bool hasAnimation) {
    if (Animation)
        Animation->Hide(hasAnimation);
    else
        SceneManager::OnHidden(*this);
}

void Controller::HideBeforeShowing() {
    if (Animation)
        Animation->HideBeforeShowing();
}

}  // namespace ZZ
