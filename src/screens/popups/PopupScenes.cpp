#include "screens/popups/PopupScenes.h"

#include "screens/popups/LeaderboardScreen.h"
#include "screens/popups/RatingPopup.h"
#include "screens/popups/SettingsScreen.h"
#include "screens/popups/StatisticsScreen.h"
#include "screens/popups/YesNoPopup.h"
#include "support/core/Constants.h"

namespace Scenes::Popups {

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
