#include "screens/popups/PopupScenes.h"

#include "platform/engine/core/device/Application.h"
#include "platform/engine/render/Canvas.h"
#include "platform/engine/render/Graphic.h"
#include "screens/framework/Controller.h"
#include "screens/framework/SceneManager.h"
#include "screens/popups/LeaderboardScreen.h"
#include "screens/popups/RatingPopup.h"
#include "screens/popups/SettingsScreen.h"
#include "screens/popups/StatisticsScreen.h"
#include "screens/popups/YesNoPopup.h"
#include "support/core/Constants.h"

namespace Scenes::Popups {
namespace {

// How long the play screen is shown before the first dialog is built, and the pause between two:
// each costs a few milliseconds of one frame, kept away from the screen's own opening.
constexpr float FirstPrepareDelay = 1.0f;
constexpr float PrepareInterval = 0.25f;

// Hidden objects are prepared too: panels a dialog shows later (thanks, stars) come from them.
void prepareTree(Engine::GameObject& object, float scale) {
    if (auto* canvas = object.GetComponent<Engine::Canvas>(); canvas && canvas->IsLayer()) {
        canvas->UpdateLayout();
        scale = canvas->ScaleFactor();
    }
    for (size_t i = 0; i < object.ComponentCount(); ++i)
        if (auto* graphic = dynamic_cast<Engine::Graphic*>(&object.ComponentAt(i)))
            graphic->Prepare(scale);
    for (Engine::Transform* child : object.GetTransform().Children())
        prepareTree(child->GetGameObject(), scale);
}

}  // namespace

void PrepareGraphics(Engine::GameObject& root) {
    float scale = 1.0f;
    for (Engine::Transform* t = root.GetTransform().Parent(); t; t = t->Parent())
        if (const auto* canvas = t->GetGameObject().GetComponent<Engine::Canvas>())
            scale = canvas->ScaleFactor();
    prepareTree(root, scale);
}

void PrepareScreenGraphics(ZZ::Controller& screen) {
    PrepareGraphics(screen.GetGameObject());
}

Engine::Routine PrepareDialogsAhead(Engine::ObjectRef panel) {
    co_await Engine::WaitForSeconds{FirstPrepareDelay};
    // The loading screen's pictures are gone by now, their memory still with the allocator:
    // handed back first, the dialogs' pictures do not come on top of it.
    Engine::Application::ReclaimMemory();
    if (Engine::GameObject* shown = panel.Get())
        PrepareGraphics(*shown);
    co_await Engine::WaitForSeconds{PrepareInterval};
    for (const char* scene :
         {Constants::Scenes::YesNo, Constants::Scenes::Rating, LeaderboardScreen::Scene}) {
        ZZ::SceneManager::Preload(scene, &PrepareScreenGraphics);
        // What the dialog passed through while made (its panel unpacked and shrunk) goes back
        // before the next is made, so their passing memory does not add up.
        Engine::Application::ReclaimMemory();
        co_await Engine::WaitForSeconds{PrepareInterval};
    }
    // The start's burst of pictures is over: all of them drawn, the dialogs made. Memory they
    // passed through stays with the allocator (pictures decoded ahead came from the decode
    // threads' own arenas, which keep what is freed): hand it back to the system.
    Engine::Application::ReclaimMemory();
}

void RegisterPopupScenes(Engine::World& world) {
    if (!world.HasScene(Constants::Scenes::YesNo))
        YesNoPopup::Register(world);
    if (!world.HasScene(Constants::Scenes::Rating))
        RatingPopup::Register(world);
    if (!world.HasScene(LeaderboardScreen::Scene))
        LeaderboardScreen::Register(world);
    if (!world.HasScene(SettingsScreen::Scene))
        SettingsScreen::Register(world);
    if (!world.HasScene(StatisticsScreen::Scene))
        StatisticsScreen::Register(world);
}

}  // namespace Scenes::Popups
