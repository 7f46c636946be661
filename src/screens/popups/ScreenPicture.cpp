#include "screens/popups/ScreenPicture.h"

#include <SDL.h>

#include "platform/engine/render/Resources.h"
#include "support/ui/AssetManager.h"

namespace UiBuild {
namespace {

// The picture resampled to width x height with the same world size; the original when it has
// that size already or the copy cannot be made. Touches no shared state.
Engine::SpritePtr resampled(Engine::SpritePtr full, const std::string& name, int width,
                            int height) {
    if (!full || width <= 0 || height <= 0 || (full->Width == width && full->Height == height))
        return full;
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface)
        return full;
    const SDL_Rect region{full->X, full->Y, full->Width, full->Height};
    SDL_Rect target{0, 0, width, height};
    if (SDL_SoftStretchLinear(full->Picture->Surface(), &region, surface, &target) != 0) {
        SDL_FreeSurface(surface);
        return full;
    }
    auto sprite = Engine::Sprite::Create(Engine::Texture::FromSurface(surface, name + ":screen"),
                                         full->Pivot, full->PixelsPerUnit);
    if (!sprite)
        return full;
    // World size unchanged: the horizontal pixel density decides it, as for the original.
    sprite->PixelsPerUnit =
        full->PixelsPerUnit * static_cast<float>(width) / static_cast<float>(full->Width);
    return sprite;
}

}  // namespace

Engine::SpritePtr ScreenPicture(const std::string& name, int width, int height) {
    Engine::SpritePtr full = AssetManager::GetSprite(name);
    if (!full || width <= 0 || height <= 0 || (full->Width == width && full->Height == height))
        return full;
    AssetManager::UnloadAsset(name);
    return resampled(std::move(full), name, width, height);
}

std::future<Engine::SpritePtr> ScreenPictureAsync(const std::string& name, int width, int height) {
    std::string path;
    for (const char* extension : {".png", ".jpg"})
        if (Engine::Resources::Exists(name + extension)) {
            path = Engine::Resources::PathOf(name + extension);
            break;
        }
    return std::async(std::launch::async, [path, name, width, height]() -> Engine::SpritePtr {
        if (path.empty())
            return nullptr;
        return resampled(Engine::Sprite::Create(Engine::Texture::Load(path)), name, width, height);
    });
}

}  // namespace UiBuild
