#include "screens/popups/ScreenPicture.h"

#include "platform/core/Worker.h"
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
    Engine::SpritePtr copy = full->Resampled(width, height, name + ":screen");
    return copy ? copy : full;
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
    return Engine::RunOnWorker([path, name, width, height]() -> Engine::SpritePtr {
        if (path.empty())
            return nullptr;
        return resampled(Engine::Sprite::Create(Engine::Texture::Load(path)), name, width, height);
    });
}

}  // namespace UiBuild
