/*
 * Builds the toast's canvas, panel and label in code, then shows queued messages one after another
 * in order of arrival. Update moves newly posted messages into _waiting and, when nothing is on
 * screen, starts the present routine for the oldest. The _showing flag is the gate between the
 * two: Update sets it, and the routine clears it as its last step.
 */
#include "app/ToastPresenter.h"

#include "platform/engine/core/objects/World.h"
#include "platform/engine/render/Canvas.h"
#include "platform/engine/render/Graphic.h"

namespace App {

using namespace Engine;

ToastPresenter& ToastPresenter::Create(World& world) {
    GameObject& root = world.CreateObject("Toast Canvas");
    world.DontDestroyOnLoad(root);
    root.AddComponent<Canvas>(SortingOrder);
    root.AddComponent<CanvasScaler>();
    GameObject& panel = world.CreateObject("Toast", &root.GetTransform());
    panel.AddComponent<RectTransform>().Set({0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {0, 260},
                                            {920, 130});
    auto& plate = panel.AddComponent<Image>();
    plate.Style = ImageStyle::Rounded;
    plate.CornerRadius = 40;
    plate.SetColor(Color(0.08f, 0.08f, 0.1f, 0.88f));
    plate.RaycastTarget = false;  // a toast never takes the pointer
    auto& group = panel.AddComponent<CanvasGroup>();
    group.BlocksRaycasts = false;
    group.Interactable = false;
    GameObject& label = world.CreateObject("Text", &panel.GetTransform());
    label.AddComponent<RectTransform>().Stretch();
    auto& text = label.AddComponent<Text>("", 42);
    text.RaycastTarget = false;
    text.Wrap = true;
    // The presenter sits on the root, which stays active, not on the panel, which is switched off
    // between toasts.
    auto& presenter = root.AddComponent<ToastPresenter>();
    presenter._text = &text;
    presenter._group = &group;
    presenter._panel = &panel;
    panel.SetActive(false);
    return presenter;
}

void ToastPresenter::Update() {
    // Collected even while a toast is showing, so new messages line up behind it.
    for (ToastMessage& m : Toast::TakePending())
        _waiting.push_back(std::move(m));
    if (_showing || _waiting.empty())
        return;
    ToastMessage next = std::move(_waiting.front());
    _waiting.pop_front();
    // Set before the routine starts, so a later Update cannot start a second one over it.
    _showing = true;
    StartRoutine(present(std::move(next)));
}

// Takes the message by value because the routine outlives the caller's local across its waits. A
// message of 2 s is on screen for 0.15 + 2 + 0.15 = 2.3 s.
Routine ToastPresenter::present(ToastMessage message) {
    _text->SetValue(message.Text);
    // Made transparent before the panel is activated, so the text does not flash at full strength.
    _group->Alpha = 0;
    _panel->SetActive(true);
    Tweens::To([this] { return _group->Alpha; }, [this](float a) { _group->Alpha = a; }, 1,
               FadeSeconds)
        .SetRealtime()
        .SetLink(*_panel);
    // The tween runs alongside the routine, so the wait covers the fade-in as well as the reading
    // time.
    co_await WaitForSecondsRealtime{FadeSeconds + message.Seconds};
    Tweens::To([this] { return _group->Alpha; }, [this](float a) { _group->Alpha = a; }, 0,
               FadeSeconds)
        .SetRealtime()
        .SetLink(*_panel);
    co_await WaitForSecondsRealtime{FadeSeconds};
    _panel->SetActive(false);
    _showing = false;
}

}  // namespace App
