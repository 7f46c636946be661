#pragma once
// The statistics screen, opened from the pause menu and the game over popup: games played, best,
// average and last score, lines cleared, best combo, time played, and a bar chart of the last
// scores (newest on the right). CLOSE and the back key close it.
#include <string>
#include <vector>

#include "screens/framework/Controller.h"
#include "support/ui/Widgets.h"

namespace Engine {
class Text;
class Image;
}  // namespace Engine

namespace ZZ {
class KeyFocus;
}

namespace Scenes::Popups {

class StatisticsScreen : public ZZ::Controller {
public:
    static constexpr const char* Scene = "Statistics";
    static constexpr float ChartHeight = 360;  // canvas units of the tallest bar

    // The value labels, in the order of Captions().
    std::vector<Engine::Text*> Values;
    std::vector<Engine::Image*> Bars;  // one per recent score, oldest first
    Engine::GameObject* EmptyNote = nullptr;
    XButton* CloseBtn = nullptr;
    ZZ::KeyFocus* Focus = nullptr;  // the buttons by keys

    std::string SceneName() const override { return Scene; }
    void OnActive(ZZ::DataPtr data) override;
    void OnShown() override;
    void OnHidden() override;
    void OnKeyBack() override;

    static const std::vector<std::string>& Captions();
    // "1 h 05 min", "4 min 09 s", "12 s".
    static std::string FormatDuration(int32_t seconds);
    // The bars shown (one per score in the chart).
    int ShownBars() const { return _shownBars; }

    static void Register(Engine::World& world);

private:
    void fill();
    int _shownBars = 0;
};

}  // namespace Scenes::Popups
