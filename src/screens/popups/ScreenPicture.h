#pragma once
// Full-screen pictures kept at the size they are shown. The pictures are made for a 1080 x 1920
// screen; decoded whole for a smaller window they hold several times the pixels they draw, and
// the renderer's copy of them as many again.
#include <future>
#include <string>

#include "platform/engine/render/Sprite.h"

namespace UiBuild {

// The named picture resampled to width x height. A window of another shape than the picture
// gets its centred part of that shape (the picture covers the window, never stretched out of
// shape). The full-size picture is dropped from the asset cache, so only the copy stays alive.
// The original when it already has that size or a size is not positive; null when it is missing.
Engine::SpritePtr ScreenPicture(const std::string& name, int width, int height);

// The centred part of the sprite's region that has the shape of width x height: on a screen of
// another shape (a landscape window, a square one) a full-screen picture is cut to it rather
// than stretched.
Engine::Sprite CoverRegion(const Engine::Sprite& full, int width, int height);

// The same, decoded and resampled on a worker thread (where there are threads), without the asset
// cache: for a picture wanted a little later whose decoding would stall the frame that shows it.
std::future<Engine::SpritePtr> ScreenPictureAsync(const std::string& name, int width, int height);

}  // namespace UiBuild
