#pragma once
// Full-screen pictures kept at the size they are shown. The pictures are made for a 1080 x 1920
// screen; decoded whole for a smaller window they hold several times the pixels they draw, and
// the renderer's copy of them as many again.
#include <future>
#include <string>

#include "platform/engine/render/Sprite.h"

namespace UiBuild {

// The named picture resampled to width x height, the same world size as the original. The
// full-size picture is dropped from the asset cache, so only the resampled one stays alive.
// The original when it already has that size or a size is not positive; null when it is missing.
Engine::SpritePtr ScreenPicture(const std::string& name, int width, int height);

// The same, decoded and resampled on a worker thread (where there are threads), without the asset
// cache: for a picture wanted a little later whose decoding would stall the frame that shows it.
std::future<Engine::SpritePtr> ScreenPictureAsync(const std::string& name, int width, int height);

}  // namespace UiBuild
