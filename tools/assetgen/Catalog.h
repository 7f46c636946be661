#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Canvas.h"
#include "Synth.h"
#include "Text.h"

namespace Assetgen {

// One picture the game loads by name; the name doubles as its path below the resource folder.
struct PictureRecipe {
    std::string Name;
    // Backgrounds cover every pixel; everything else is a shape on a transparent ground.
    bool Opaque = false;
    std::function<Canvas(const Fonts&)> Draw;
};

struct SoundRecipe {
    std::string Id;
    std::function<Synth::Samples()> Make;
    bool Music = false;  // loops; exempt from the short-clip length limit
};

// The picture groups, each defined in its own file.
std::vector<PictureRecipe> BoardPictures();
std::vector<PictureRecipe> InterfacePictures();
std::vector<PictureRecipe> LetteringPictures();
std::vector<PictureRecipe> BackgroundPictures();
std::vector<PictureRecipe> TutorialPictures();
std::vector<PictureRecipe> MarkPictures();

std::vector<PictureRecipe> AllPictures();

// The neutral, tintable block cell (128 x 128), also used to build the title picture.
Canvas BlockCellPicture();
std::vector<SoundRecipe> AllSounds();

}  // namespace Assetgen
