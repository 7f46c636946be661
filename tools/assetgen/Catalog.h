#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Canvas.h"
#include "Synth.h"
#include "Text.h"

namespace Assetgen {

// One picture the game loads by name; the name doubles as its path below the resource folder.
struct PictureSpec {
    std::string Name;
    // Backgrounds cover every pixel; everything else is a shape on a transparent ground.
    bool Opaque = false;
    std::function<Canvas(const Fonts&)> Draw;
};

struct SoundSpec {
    std::string Id;
    std::function<Synth::Samples()> Make;
    bool Music = false;  // loops; exempt from the short-clip length limit
};

// The picture groups, each defined in its own file.
std::vector<PictureSpec> BoardPictures();
std::vector<PictureSpec> InterfacePictures();
std::vector<PictureSpec> LetteringPictures();
std::vector<PictureSpec> BackgroundPictures();

std::vector<PictureSpec> AllPictures();

// The neutral, tintable block cell (128 x 128), also used to build the title picture.
Canvas BlockCellPicture();
std::vector<SoundSpec> AllSounds();

}  // namespace Assetgen
