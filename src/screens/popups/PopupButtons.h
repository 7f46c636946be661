#pragma once
// The two buttons of the game over popup: a click button that sounds on press and calls its
// handlers on release over it, and a hold button that reports press and release.
#include <functional>

#include "platform/engine/core/Input.h"
#include "platform/engine/core/World.h"  // ObjectRef, used by Input.h
#include "support/core/Multicast.h"

namespace Scenes::Popups {

class PopupButton : public Engine::Component,
                    public Engine::IPointerDownHandler,
                    public Engine::IPointerClickHandler {
public:
    Util::Multicast<> OnClicked;
    bool Enable = true;

    void OnPointerDown(Engine::PointerEventData& data) override;
    void OnPointerClick(Engine::PointerEventData& data) override;
    // The click as the dispatcher would deliver it (tests, keyboard shortcuts).
    void Click();
};

class HoldButton : public Engine::Component,
                   public Engine::IPointerDownHandler,
                   public Engine::IPointerUpHandler {
public:
    Util::Multicast<bool> OnHold;

    void OnPointerDown(Engine::PointerEventData&) override { OnHold.Invoke(true); }
    void OnPointerUp(Engine::PointerEventData&) override { OnHold.Invoke(false); }
};

}  // namespace Scenes::Popups
