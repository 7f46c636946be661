#pragma once
// The leaderboard screen of this platform's games service, opened over the game when the player
// asks for the leaderboard while signed in: the best scores with rank, score and day, the
// player's entry marked. The close button and the back key close it.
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

class LeaderboardScreen : public ZZ::Controller {
public:
    static constexpr const char* Scene = "Leaderboard";

    struct Row {
        Engine::GameObject* Root = nullptr;
        Engine::Image* Plate = nullptr;
        Engine::Text* Rank = nullptr;
        Engine::Text* Score = nullptr;
        Engine::Text* Date = nullptr;
        Engine::GameObject* Mark = nullptr;  // shown on the player's entry
    };

    XButton* CloseBtn = nullptr;
    ZZ::KeyFocus* Focus = nullptr;  // the buttons by keys
    std::vector<Row> Rows;
    Engine::GameObject* EmptyNote = nullptr;

    std::string SceneName() const override { return Scene; }
    void OnActive(ZZ::DataPtr data) override;
    void OnShown() override;
    void OnHidden() override;
    void OnKeyBack() override;

    // The row that shows the player's entry (-1: none shown).
    int MarkedRow() const { return _marked; }
    int ShownRows() const { return _shown; }

    // Registers the scene and makes it the games service's leaderboard screen.
    static void Register(Engine::World& world);

private:
    void fill();
    int _marked = -1;
    int _shown = 0;
};

}  // namespace Scenes::Popups
