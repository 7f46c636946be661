#pragma once
// Draws the toasts queued with Engine::Toast::Show: one at a time near the bottom of the screen,
// above every other canvas, fading in and out on real time (a paused game still shows them).
#include <deque>

#include "platform/engine/core/device/Toast.h"
#include "platform/engine/core/objects/GameObject.h"

namespace Engine {
class World;
class Text;
class CanvasGroup;
}  // namespace Engine

namespace App {

class ToastPresenter : public Engine::Component {
public:
    static constexpr int SortingOrder = 30000;
    static constexpr float FadeSeconds = 0.15f;

    // Creates the presenter's persistent object (kept across scene loads) in the world.
    static ToastPresenter& Create(Engine::World& world);

    bool Showing() const { return _showing; }
    const std::deque<Engine::ToastMessage>& Waiting() const { return _waiting; }

protected:
    void Update() override;

private:
    Engine::Routine present(Engine::ToastMessage message);

    Engine::Text* _text = nullptr;
    Engine::CanvasGroup* _group = nullptr;
    Engine::GameObject* _panel = nullptr;
    std::deque<Engine::ToastMessage> _waiting;
    bool _showing = false;
};

}  // namespace App
