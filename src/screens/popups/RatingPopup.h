#pragma once
// The rating question (scene "DialogRate"): five stars. Four or five lead to the store page
// after a short "rate us" panel and end the prompts for good; fewer thank the player and close.
// Every opening counts as one prompt in the profile. The close button and the back key close
// the dialog without a rating.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Routine.h"
#include "platform/engine/render/Canvas.h"
#include "screens/framework/Controller.h"
#include "support/ui/Widgets.h"

namespace ZZ {
class KeyFocus;
}

namespace Scenes::Popups {

class RatingPopup : public ZZ::Controller {
public:
    static constexpr int StarCount = 5;
    static constexpr float PanelAnimationTime = 0.2f;

    XButton* CloseBtn = nullptr;
    Engine::GameObject* Rating = nullptr;
    Engine::GameObject* RateOnStore = nullptr;
    Engine::GameObject* ThankYou = nullptr;
    std::vector<Engine::GameObject*> ListActiveStars;
    // The star controls, first star first (each calls OnUserRateGame with its level).
    std::vector<XButton*> StarButtons;
    ZZ::KeyFocus* Focus = nullptr;  // the buttons by keys

    std::string SceneName() const override;
    void OnActive(ZZ::DataPtr data) override;
    void OnShown() override;
    void OnHidden() override;
    void OnKeyBack() override;

    void OnUserRateGame(int starLevel);
    void CancelRate();
    int RateValue() const { return _rateValue; }

    // The store page of the game ("market://details?id=" and the application identifier).
    static std::string StoreLink();
    static void Register(Engine::World& world);

private:
    void close();
    void showPanel(Engine::GameObject* panel, std::function<void()> then = {});
    void hidePanel(Engine::GameObject* panel, std::function<void()> then = {});
    Engine::Routine crThankYou();
    Engine::Routine crRateOnStore();

    int _rateValue = 0;
    bool _rated = false;
    Engine::RoutineHandle _sequence;
};

}  // namespace Scenes::Popups
