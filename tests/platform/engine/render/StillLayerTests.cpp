// The first camera's unchanged leading world items are kept as one picture and copied in; every
// frame must still look exactly as if everything had been drawn again.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/engine/render/Camera.h"
#include "platform/engine/render/ParticleSystem.h"
#include "platform/engine/render/RenderFixture.h"
#include "platform/engine/render/SpriteRenderer.h"

using namespace Engine;

namespace {

// An opaque picture with a gradient, so a shifted copy cannot pass for the right one.
TexturePtr gradient(int width, int height) {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) +
                                                y * surface->pitch);
        for (int x = 0; x < width; ++x)
            row[x] = 0xFF000000u | uint32_t(x * 255 / width) << 16 |
                     uint32_t(y * 255 / height) << 8 | 0x40u;
    }
    return Texture::FromSurface(surface, "gradient");
}

class StillLayerTest : public RenderTest::RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        GameObject& cam = world.CreateObject("Camera");
        cam.GetTransform().SetLocalPosition({0, 0, -10});
        camera = &cam.AddComponent<Camera>();
        background = &world.CreateObject("Background");
        background->GetTransform().SetLocalPosition({0, 0, 5});
        background->AddComponent<SpriteRenderer>(Sprite::Create(gradient(540, 960)), -10);
        for (int i = 0; i < 16; ++i) {
            GameObject& cell = world.CreateObject("Cell");
            cell.GetTransform().SetLocalPosition({(i % 4) * 1.1f - 1.6f, (i / 4) * 1.1f - 1.6f, 0});
            cells.push_back(&cell.AddComponent<MeshRenderer>(MeshShape::ShadedSquare, Vector2{1, 1},
                                                             Color(0.2f + i * 0.05f, 0.6f, 0.3f)));
        }
        GameObject& frame = world.CreateObject("Frame");
        frame.AddComponent<MeshRenderer>(MeshShape::RoundedRect, Vector2{5, 5},
                                         Color(0.1f, 0.1f, 0.2f), -5);
        GameObject& effect = world.CreateObject("Burst");
        ParticleSettings settings;
        settings.BurstCount = 40;
        settings.Shape = MeshShape::Rect;
        burst = &effect.AddComponent<ParticleSystem>(settings, 5);
        GameObject& held = world.CreateObject("Held");
        held.GetTransform().SetLocalPosition({0.3f, 2.7f, 0});
        heldBlock = &held.AddComponent<MeshRenderer>(MeshShape::ShadedSquare, Vector2{1, 1},
                                                     Color(1, 1, 1, 0.5f), 8);
        // A picture shown at another size is drawn stretched until its resampled copy is made
        // on the second frame: both sides below then draw from the copy.
        RenderSystem(System().Renderer()).Render(world);
    }

    std::vector<uint32_t> pixels() const {
        const SDL_Surface* s = Target();
        std::vector<uint32_t> out(size_t(s->w) * size_t(s->h));
        for (int y = 0; y < s->h; ++y)
            std::memcpy(&out[size_t(y) * size_t(s->w)],
                        static_cast<const uint8_t*>(s->pixels) + y * s->pitch, size_t(s->w) * 4);
        return out;
    }
    // The same world drawn from scratch by a renderer that has kept nothing.
    std::vector<uint32_t> freshPixels() {
        RenderSystem fresh(System().Renderer());
        fresh.SetSoftwareTarget(Target());
        fresh.Render(world);
        EXPECT_EQ(fresh.LastStillItems(), 0u);
        return pixels();
    }
    // Draws a frame with the kept picture and from scratch; answers whether both are identical.
    bool frameMatchesFresh() {
        System().Render(world);
        const auto kept = pixels(), fresh = freshPixels();
        size_t differing = 0;
        for (size_t i = 0; i < kept.size(); ++i)
            differing += kept[i] != fresh[i];
        EXPECT_EQ(differing, 0u);
        return differing == 0;
    }

    Camera* camera = nullptr;
    GameObject* background = nullptr;
    std::vector<MeshRenderer*> cells;
    ParticleSystem* burst = nullptr;
    MeshRenderer* heldBlock = nullptr;
};

TEST_F(StillLayerTest, UnchangedFramesComeFromTheKeptPictureAndLookTheSame) {
    burst->Play();
    for (int frame = 0; frame < 6; ++frame) {
        burst->Simulate(1.0f / 60);
        heldBlock->GetTransform().SetLocalPosition({0.3f + frame * 0.07f, 2.7f, 0});
        EXPECT_TRUE(frameMatchesFresh()) << "frame " << frame;
    }
    // Background, frame and the 16 cells are kept; the playing burst and the held block are not.
    EXPECT_EQ(System().LastStillItems(), 18u);
    EXPECT_EQ(System().LastFrame().WorldItems, 20);
}

TEST_F(StillLayerTest, ChangesToKeptItemsShowInTheNextFrame) {
    for (int frame = 0; frame < 3; ++frame)
        ASSERT_TRUE(frameMatchesFresh());
    // Everything is kept: the idle burst draws nothing, the held block is still.
    ASSERT_EQ(System().LastStillItems(), 20u);

    cells[5]->SetColor(Color(0.9f, 0.1f, 0.1f));
    EXPECT_TRUE(frameMatchesFresh());
    EXPECT_LT(System().LastStillItems(), 20u);
    cells[9]->GetTransform().SetLocalPosition({0.2f, 0.4f, 0});
    EXPECT_TRUE(frameMatchesFresh());
    cells[2]->GetGameObject().SetActive(false);
    EXPECT_TRUE(frameMatchesFresh());
    background->GetTransform().SetLocalPosition({0.05f, 0, 5});
    EXPECT_TRUE(frameMatchesFresh());
    camera->BackgroundColor = Color(0.5f, 0, 0.5f);
    EXPECT_TRUE(frameMatchesFresh());
    camera->GetTransform().SetLocalPosition({0.1f, 0, -10});
    EXPECT_TRUE(frameMatchesFresh());
    burst->Play();  // a burst starting among the kept items ends the kept run there
    burst->Simulate(0.05f);
    EXPECT_TRUE(frameMatchesFresh());
    // Kept again a few frames after things settle (not at once after a run of changes, so
    // that a picture is not kept every frame only to be dropped the next).
    for (int frame = 0; frame < 5; ++frame)
        EXPECT_TRUE(frameMatchesFresh());
    EXPECT_EQ(System().LastStillItems(), 17u);  // up to the playing burst, without the hidden cell
}

TEST_F(StillLayerTest, AnItemChangingEveryFrameIsDrawnWhileTheRunBeforeItIsKept) {
    for (int frame = 0; frame < 8; ++frame) {
        cells[10]->SetColor(frame % 2 ? Color(1, 0.8f, 0.2f) : Color(0.2f, 0.4f, 1));
        EXPECT_TRUE(frameMatchesFresh()) << "frame " << frame;
    }
    // Background and frame, then cells up to the one that flips (cells follow creation order).
    EXPECT_EQ(System().LastStillItems(), 12u);
}

}  // namespace
