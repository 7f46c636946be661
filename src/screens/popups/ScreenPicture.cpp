#include "screens/popups/ScreenPicture.h"

#include <algorithm>
#include <cstdio>

#include "platform/core/PixelPack.h"
#include "platform/core/Worker.h"
#include "platform/engine/render/Resources.h"
#include "support/ui/AssetManager.h"

namespace UiBuild {
namespace {

// The picture cut to the shape of width x height and resampled to that size; the original when
// it has that size already or the copy cannot be made. Touches no shared state.
Engine::SpritePtr resampled(Engine::SpritePtr full, const std::string& name, int width,
                            int height) {
    if (!full || width <= 0 || height <= 0 || (full->Width == width && full->Height == height))
        return full;
    Engine::SpritePtr copy =
        CoverRegion(*full, width, height).Resampled(width, height, name + ":screen");
    return copy ? copy : full;
}

// The width of the full-size packed picture, read from its header alone; 0 when unknown.
int packedWidth(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return 0;
    uint8_t header[22] = {};
    const size_t read = std::fread(header, 1, sizeof header, file);
    std::fclose(file);
    return PixelPack::ReadSize(header, read).Width;
}

// The copy the asset tool made at exactly width x height, with the full-size picture's world
// size; null when there is none.
Engine::SpritePtr madeAtSize(const std::string& name, int width, int height) {
    const std::string sized =
        name + "." + std::to_string(width) + "x" + std::to_string(height) + ".qoi";
    if (width <= 0 || height <= 0 || !Engine::Resources::Exists(sized))
        return nullptr;
    const int fullWidth = packedWidth(Engine::Resources::PathOf(name + ".qoi"));
    Engine::SpritePtr sprite =
        Engine::Sprite::Create(Engine::Texture::Load(Engine::Resources::PathOf(sized)));
    if (!sprite || fullWidth <= 0)
        return nullptr;
    sprite->PixelsPerUnit = sprite->PixelsPerUnit * float(width) / float(fullWidth);
    return sprite;
}

}  // namespace

Engine::SpritePtr ScreenPicture(const std::string& name, int width, int height) {
    if (Engine::SpritePtr ready = madeAtSize(name, width, height))
        return ready;
    Engine::SpritePtr full = AssetManager::GetSprite(name);
    if (!full || width <= 0 || height <= 0 || (full->Width == width && full->Height == height))
        return full;
    AssetManager::UnloadAsset(name);
    return resampled(std::move(full), name, width, height);
}

Engine::Sprite CoverRegion(const Engine::Sprite& full, int width, int height) {
    Engine::Sprite region = full;
    const long long wide = static_cast<long long>(width) * full.Height;
    const long long tall = static_cast<long long>(height) * full.Width;
    if (wide > tall) {  // wider than the picture: its full width, less of its height
        region.Height = std::max(1, int(static_cast<long long>(full.Width) * height / width));
        region.Y = full.Y + (full.Height - region.Height) / 2;
    } else if (wide < tall) {
        region.Width = std::max(1, int(static_cast<long long>(full.Height) * width / height));
        region.X = full.X + (full.Width - region.Width) / 2;
    }
    return region;
}

std::future<Engine::SpritePtr> ScreenPictureAsync(const std::string& name, int width, int height) {
    std::string path;
    for (const char* extension : {".qoi", ".png", ".jpg"})
        if (Engine::Resources::Exists(name + extension)) {
            path = Engine::Resources::PathOf(name + extension);
            break;
        }
    return Engine::RunOnWorker([path, name, width, height]() -> Engine::SpritePtr {
        Engine::SpritePtr sprite = madeAtSize(name, width, height);
        if (!sprite && !path.empty())
            sprite =
                resampled(Engine::Sprite::Create(Engine::Texture::Load(path)), name, width, height);
        // Decoded here, not in the frame that first shows it.
        if (sprite && sprite->Picture)
            sprite->Picture->Surface();
        return sprite;
    });
}

}  // namespace UiBuild
