#pragma once
// A sprite: a rectangle of a picture with a pivot, and its size in world units.
#include <memory>
#include <string>

#include "platform/engine/core/math/Math.h"
#include "platform/engine/render/Texture.h"

namespace Engine {

struct Sprite {
    TexturePtr Picture;
    // Region of the picture in pixels, origin at its top-left corner.
    int X = 0, Y = 0, Width = 0, Height = 0;
    // Pivot as a fraction of the region, origin at its bottom-left corner.
    Vector2 Pivot{0.5f, 0.5f};
    float PixelsPerUnit = 100.0f;

    // A sprite covering the whole picture, pivot at its centre.
    static std::shared_ptr<Sprite> Create(TexturePtr picture, Vector2 pivot = {0.5f, 0.5f},
                                          float pixelsPerUnit = 100.0f) {
        if (!picture)
            return nullptr;
        auto sprite = std::make_shared<Sprite>();
        sprite->Width = picture->Width();
        sprite->Height = picture->Height();
        sprite->Picture = std::move(picture);
        sprite->Pivot = pivot;
        sprite->PixelsPerUnit = pixelsPerUnit;
        return sprite;
    }

    // A copy of this sprite's region resampled (bilinear) to width x height pixels, keeping its
    // pivot and world size: full-screen pictures kept at the size they are shown use a quarter
    // of the memory. Null when the copy cannot be made. Safe on a worker thread.
    std::shared_ptr<Sprite> Resampled(int width, int height, const std::string& name = {}) const;

    Vector2 PixelSize() const { return {float(Width), float(Height)}; }
    Vector2 WorldSize() const { return PixelSize() / PixelsPerUnit; }
};

using SpritePtr = std::shared_ptr<Sprite>;

}  // namespace Engine
