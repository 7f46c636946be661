#include "platform/engine/render/Sprite.h"

#include <SDL.h>

namespace Engine {

std::shared_ptr<Sprite> Sprite::Resampled(int width, int height, const std::string& name) const {
    if (!Picture || !Picture->Surface() || width <= 0 || height <= 0 || Width <= 0)
        return nullptr;
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface)
        return nullptr;
    const SDL_Rect region{X, Y, Width, Height};
    SDL_Rect target{0, 0, width, height};
    if (SDL_SoftStretchLinear(Picture->Surface(), &region, surface, &target) != 0) {
        SDL_FreeSurface(surface);
        return nullptr;
    }
    auto copy = Create(Texture::FromSurface(surface, name), Pivot, PixelsPerUnit);
    if (!copy)
        return nullptr;
    // The world size stays: the horizontal pixel density decides it, as for the original.
    copy->PixelsPerUnit = PixelsPerUnit * static_cast<float>(width) / static_cast<float>(Width);
    return copy;
}

}  // namespace Engine
