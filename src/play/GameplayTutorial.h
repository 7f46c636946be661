#pragma once
// Builds the tutorial's view objects of the play screen: the target marks on the board, the
// pointing hand in the world, and on their own canvas the dimmed score bar, the title with the
// skip button, and the step's caption.
#include "screens/framework/ScreenBuilder.h"

class Gameplay;

namespace Play {

void BuildTutorialView(ZZ::ScreenBuilder& screen, Gameplay& self);

}  // namespace Play
