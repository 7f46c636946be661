#include "platform/engine/render/Sprite.h"

#include <SDL.h>

namespace Engine {

std::shared_ptr<Sprite> Sprite::Resampled(int width, int height, const std::string& name) const {
    if (!Picture || width <= 0 || height <= 0 || Width <= 0)
        return nullptr;
    SDL_Surface* surface = Picture->ResampledPixels({X, Y, Width, Height}, width, height);
    if (!surface)
        return nullptr;
    auto copy = Create(Texture::FromSurface(surface, name), Pivot, PixelsPerUnit);
    if (!copy)
        return nullptr;
    // The world size stays: the horizontal pixel density decides it, as for the original.
    copy->PixelsPerUnit = PixelsPerUnit * static_cast<float>(width) / static_cast<float>(Width);
    return copy;
}

}  // namespace Engine
