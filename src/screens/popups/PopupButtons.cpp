/*
 * Sounds a button on press and runs its handlers on click; Enable is read at both moments, so a
 * button disabled between them drops the click.
 */
#include "screens/popups/PopupButtons.h"

#include "support/core/Constants.h"
#include "support/ui/AudioPlayer.h"

namespace Scenes::Popups {

void PopupButton::OnPointerDown(Engine::PointerEventData&) {
    if (!Enable)
        return;
    if (auto* audio = AudioPlayer::Instance())
        audio->PlaySound(Constants::AudioIds::Sound::ButtonClick, 1.0f);
}

void PopupButton::OnPointerClick(Engine::PointerEventData&) {
    Click();
}

void PopupButton::Click() {
    if (Enable)
        OnClicked.Invoke();
}

}  // namespace Scenes::Popups
