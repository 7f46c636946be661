// A frame that shows the same as the last one drawn is skipped; any change that shows is drawn,
// and every drawn frame looks exactly like one drawn from scratch. What an opaque full-screen
// picture hides (a loading screen over a fading scene) is neither drawn nor a change.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <vector>

#include <unistd.h>

#include "common/TempDir.h"
#include "platform/core/DecodePool.h"
#include "platform/core/PixelPack.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Canvas.h"
#include "platform/engine/render/Graphic.h"
#include "platform/engine/render/ParticleSystem.h"
#include "platform/engine/render/RenderFixture.h"
#include "platform/engine/render/SpriteRenderer.h"

using namespace Engine;

namespace {

class FrameChangeTest : public RenderTest::RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        GameObject& cam = world.CreateObject("Camera");
        cam.GetTransform().SetLocalPosition({0, 0, -10});
        camera = &cam.AddComponent<Camera>();
        GameObject& cellObject = world.CreateObject("Cell");
        cell = &cellObject.AddComponent<MeshRenderer>(MeshShape::ShadedSquare, Vector2{1, 1},
                                                      Color(0.2f, 0.6f, 0.3f));
        GameObject& burstObject = world.CreateObject("Burst");
        ParticleSettings settings;
        settings.Shape = MeshShape::Rect;
        burst = &burstObject.AddComponent<ParticleSystem>(settings, 5);
        GameObject& canvasObject = world.CreateObject("Canvas");
        canvasObject.AddComponent<CanvasScaler>();
        Canvas& canvas = canvasObject.AddComponent<Canvas>(0);
        GameObject& panelObject = world.CreateObject("Panel", &canvas.GetTransform());
        panelObject.AddComponent<RectTransform>().Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f},
                                                      {0, 400}, {500, 200});
        group = &panelObject.AddComponent<CanvasGroup>();
        panel = &panelObject.AddComponent<Image>();
        panel->SetColor(Color(0.9f, 0.4f, 0.1f));
        GameObject& labelObject = world.CreateObject("Label", &panelObject.GetTransform());
        labelObject.AddComponent<RectTransform>().Stretch();
        label = &labelObject.AddComponent<Text>("123", 60, true);
    }

    std::vector<uint32_t> pixels() const {
        const SDL_Surface* s = Target();
        std::vector<uint32_t> out(size_t(s->w) * size_t(s->h));
        for (int y = 0; y < s->h; ++y)
            std::memcpy(&out[size_t(y) * size_t(s->w)],
                        static_cast<const uint8_t*>(s->pixels) + y * s->pitch, size_t(s->w) * 4);
        return out;
    }
    // The picture a renderer that has kept nothing draws of the world now.
    std::vector<uint32_t> fresh() {
        RenderSystem scratch(System().Renderer());
        scratch.SetSoftwareTarget(Target());
        scratch.Render(world);
        return pixels();
    }

    Camera* camera = nullptr;
    MeshRenderer* cell = nullptr;
    ParticleSystem* burst = nullptr;
    CanvasGroup* group = nullptr;
    Image* panel = nullptr;
    Text* label = nullptr;
};

TEST_F(FrameChangeTest, UnchangedFramesAreSkippedAndEveryVisibleChangeIsDrawn) {
    struct Change {
        const char* Name;
        std::function<void()> Apply;
    };
    const std::vector<Change> changes = {
        {"a world item moves",
         [&] {
             cell->GetTransform().SetLocalPosition({0.5f, 0, 0});
         }},
        {"a world item's colour", [&] { cell->SetColor(Color(0.9f, 0.9f, 0.2f)); }},
        {"the camera's background", [&] { camera->BackgroundColor = Color(0.3f, 0, 0.3f); }},
        {"the camera moves",
         [&] {
             camera->GetTransform().SetLocalPosition({1, 0, -10});
         }},
        {"a label's text", [&] { label->SetValue("4567"); }},
        {"a label's size", [&] { label->SetFontSize(40); }},
        {"an image's colour", [&] { panel->SetColor(Color(0.1f, 0.4f, 0.9f)); }},
        {"a canvas group fades", [&] { group->Alpha = 0.5f; }},
        {"an element is resized",
         [&] {
             panel->Rect()->SetSizeDelta({300, 300});
         }},
        {"an object is hidden", [&] { label->GetGameObject().SetActive(false); }},
        {"an object is shown again", [&] { label->GetGameObject().SetActive(true); }},
        {"an object is created",
         [&] {
             world.CreateObject("Extra").AddComponent<MeshRenderer>(
                 MeshShape::Disc, Vector2{0.5f, 0.5f}, Color::White(), 2);
         }},
    };
    ASSERT_TRUE(System().RenderIfChanged(world));
    EXPECT_FALSE(System().RenderIfChanged(world));
    for (const Change& change : changes) {
        SCOPED_TRACE(change.Name);
        change.Apply();
        ASSERT_TRUE(System().RenderIfChanged(world));
        const std::vector<uint32_t> drawn = pixels();
        EXPECT_EQ(drawn, fresh());
        EXPECT_FALSE(System().RenderIfChanged(world));
    }
}

TEST_F(FrameChangeTest, ParticlesInFlightAreDrawnEveryFrameAndARedrawCanBeAsked) {
    ASSERT_TRUE(System().RenderIfChanged(world));
    burst->Play();
    for (int frame = 0; frame < 3; ++frame) {
        burst->Simulate(1.0f / 60.0f);
        EXPECT_TRUE(System().RenderIfChanged(world)) << frame;
    }
    burst->Clear();
    EXPECT_TRUE(System().RenderIfChanged(world));  // the last particles leave the picture
    EXPECT_FALSE(System().RenderIfChanged(world));
    System().Invalidate();
    EXPECT_TRUE(System().RenderIfChanged(world));
    const uint64_t before = RenderSystem::DrawnFrames();
    EXPECT_FALSE(System().RenderIfChanged(world));
    EXPECT_EQ(RenderSystem::DrawnFrames(), before);
}

// A layer over everything holding one full-screen element, and a small mark above it.
struct CoverLayer {
    Image* Cover = nullptr;
    Text* Mark = nullptr;
};

CoverLayer addCoverLayer(World& world) {
    GameObject& canvasObject = world.CreateObject("Loading");
    canvasObject.AddComponent<CanvasScaler>();
    Canvas& canvas = canvasObject.AddComponent<Canvas>(100);
    GameObject& coverObject = world.CreateObject("Background", &canvas.GetTransform());
    coverObject.AddComponent<RectTransform>().Stretch();
    CoverLayer layer;
    layer.Cover = &coverObject.AddComponent<Image>();
    layer.Cover->SetColor(Color(0.1f, 0.2f, 0.7f));
    GameObject& markObject = world.CreateObject("Mark", &canvas.GetTransform());
    markObject.AddComponent<RectTransform>().Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f},
                                                 {0, -300}, {300, 100});
    layer.Mark = &markObject.AddComponent<Text>("Loading", 40, false);
    return layer;
}

TEST_F(FrameChangeTest, WhatAFullScreenCoverHidesIsNeitherDrawnNorAChange) {
    const CoverLayer layer = addCoverLayer(world);
    ASSERT_TRUE(System().RenderIfChanged(world));
    // Nothing of the scene shows: without the mark the whole area is the cover's colour.
    layer.Mark->GetGameObject().SetActive(false);
    ASSERT_TRUE(System().RenderIfChanged(world));
    const std::vector<uint32_t> covered = pixels();
    ASSERT_FALSE(covered.empty());
    EXPECT_EQ(std::count(covered.begin(), covered.end(), covered.front()),
              std::ptrdiff_t(covered.size()));
    layer.Mark->GetGameObject().SetActive(true);
    ASSERT_TRUE(System().RenderIfChanged(world));

    // Changes under it, particles in flight included, are no changes of the frame.
    cell->SetColor(Color(0.9f, 0.9f, 0.2f));
    group->Alpha = 0.3f;
    label->SetValue("hidden");
    burst->Play();
    burst->Simulate(1.0f / 60.0f);
    EXPECT_FALSE(System().RenderIfChanged(world));
    const uint64_t graphicsDrawn = [&] {
        System().Render(world);
        return uint64_t(System().LastFrame().Graphics);
    }();
    EXPECT_EQ(graphicsDrawn, 2u);  // the cover and the mark
    EXPECT_EQ(System().LastFrame().Cameras, 0);
    burst->Clear();

    // What is drawn over it still shows.
    layer.Mark->SetValue("Loading.");
    ASSERT_TRUE(System().RenderIfChanged(world));
    EXPECT_EQ(pixels(), fresh());
}

// Pictures under the cover are decoded on the pool while it shows, and drawn once it goes.
TEST_F(FrameChangeTest, WhatACoverHidesIsDecodedAheadAndDrawnOnceItGoes) {
    const Testing::TempDir scratch("tolvanis-ahead");
    const std::filesystem::path dir = scratch.Dir();
    std::vector<uint32_t> argb(64 * 32);
    for (size_t i = 0; i < argb.size(); ++i)
        argb[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
    const std::vector<uint8_t> packed = PixelPack::Encode(argb.data(), 64, 32, 64, true);
    const std::string path = (dir / "panel.qoi").string();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(packed.data(), 1, packed.size(), file);
    std::fclose(file);
    const TexturePtr picture = Texture::Load(path);
    ASSERT_NE(picture, nullptr);
    panel->SetSprite(Sprite::Create(picture));
    panel->SetColor(Color::White());  // the picture itself is drawn, not a tinted copy

    const CoverLayer layer = addCoverLayer(world);
    ASSERT_TRUE(System().RenderIfChanged(world));
    EXPECT_EQ(picture->DecodingAhead(), DecodePool::Available());
    layer.Cover->GetGameObject().SetActive(false);
    ASSERT_TRUE(System().RenderIfChanged(world));
    EXPECT_FALSE(picture->DecodingAhead());
    EXPECT_FALSE(picture->HoldsPixels());  // uploaded, then let go
    EXPECT_EQ(pixels(), fresh());
}

// Under a cover, a frame that changes a few pictures or fills is drawn only where they paint
// now and painted before, and looks exactly like a frame drawn whole.
TEST_F(FrameChangeTest, UnderACoverOnlyWhereChangedElementsPaintIsDrawnAgain) {
    const CoverLayer layer = addCoverLayer(world);
    Transform& loading = *layer.Cover->GetTransform().Parent();
    std::vector<Image*> cells;
    for (int i = 0; i < 3; ++i) {
        GameObject& cellObject = world.CreateObject("Cell", &loading);
        cellObject.AddComponent<RectTransform>().Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f},
                                                     {float(i * 90 - 90), 100}, {60, 60});
        cells.push_back(&cellObject.AddComponent<Image>());
        cells.back()->SetColor(Color(0.9f, 0.3f + 0.2f * float(i), 0.2f));
    }
    // Drawn at its own size (60 units at half scale): a picture stretched is drawn by SDL the
    // first time and from a resampled copy later, which may differ by a pixel at the edge.
    cells[2]->SetSprite(Sprite::Create(Texture::Solid(30, 30, 0x20C060FFu, "dot")));
    // A picture stretched to three times its size, overlapping the first cell.
    GameObject& stretchedObject = world.CreateObject("Stretched", &loading);
    stretchedObject.AddComponent<RectTransform>().Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f},
                                                      {-140, 60}, {60, 60});
    Image& stretched = stretchedObject.AddComponent<Image>();
    stretched.SetSprite(Sprite::Create(Texture::Solid(10, 10, 0xC0A030FFu, "small")));
    SDL_Rect stretchedBounds{};
    bool cut = false;
    ASSERT_TRUE(stretched.PaintedBounds(stretchedBounds, cut));
    EXPECT_TRUE(cut);
    ASSERT_TRUE(System().RenderIfChanged(world));
    const int64_t whole = System().LastFrame().Pixels;

    struct Change {
        const char* Name;
        std::function<void()> Apply;
        bool Partial;
        const SDL_Rect* Includes = nullptr;  // what a partial redraw must take in whole
    };
    const std::vector<Change> changes = {
        {"a fill changes colour", [&] { cells[0]->SetColor(Color(0.2f, 0.8f, 0.9f)); }, true},
        {"a fill moves a little",
         [&] {
             cells[1]->Rect()->SetAnchoredPosition({3.5f, 117.25f});
         },
         true},
        {"a picture moves",
         [&] {
             cells[2]->Rect()->SetAnchoredPosition({95.5f, 130.25f});
         },
         true},
        {"a fill fades", [&] { cells[0]->SetColor(Color(0.2f, 0.8f, 0.9f, 0.4f)); }, true},
        {"a fill under a stretched picture changes",
         [&] { cells[0]->SetColor(Color(0.5f, 0.5f, 0.5f)); }, true, &stretchedBounds},
        {"two move apart",
         [&] {
             cells[0]->Rect()->SetAnchoredPosition({-200, -40});
             cells[2]->Rect()->SetAnchoredPosition({180, 300});
         },
         true},
        {"a text changes", [&] { layer.Mark->SetValue("Loading..."); }, false},
        {"an element is hidden", [&] { cells[1]->GetGameObject().SetActive(false); }, false},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.Name);
        change.Apply();
        ASSERT_TRUE(System().RenderIfChanged(world));
        const int64_t drawn = System().LastFrame().Pixels;
        if (change.Partial) {
            EXPECT_LT(drawn * 4, whole);
            SDL_Rect inside{};
            if (change.Includes) {
                ASSERT_TRUE(
                    SDL_IntersectRect(change.Includes, &System().LastFrame().Region, &inside));
                EXPECT_TRUE(SDL_RectEquals(&inside, change.Includes));
            }
        } else
            EXPECT_EQ(drawn, whole);
        EXPECT_EQ(pixels(), fresh());
    }
}

// Only an element that paints the whole area opaque and upright hides what is beneath it; once
// it fades, what it hid is drawn again, exactly as from scratch.
TEST_F(FrameChangeTest, OnlyAnOpaqueElementOverTheWholeAreaHidesTheScene) {
    struct Case {
        const char* Name;
        std::function<void(Image&)> Shape;
        bool Hides;
    };
    const std::vector<Case> cases = {
        {"a solid fill", [](Image&) {}, true},
        {"an opaque picture",
         [](Image& cover) {
             cover.SetSprite(Sprite::Create(Texture::Solid(4, 4, 0x3050A0FFu, "solid")));
         },
         true},
        {"a translucent colour",
         [](Image& cover) { cover.SetColor(Color(0.1f, 0.2f, 0.7f, 0.99f)); }, false},
        {"a picture with see-through pixels",
         [](Image& cover) {
             cover.SetSprite(Sprite::Create(Texture::Solid(4, 4, 0x3050A0FEu, "glass")));
         },
         false},
        {"one unit short",
         [](Image& cover) {
             cover.Rect()->SetSizeDelta({0, -2});
         },
         false},
        {"rounded corners", [](Image& cover) { cover.Style = ImageStyle::Rounded; }, false},
    };
    float step = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const CoverLayer layer = addCoverLayer(world);
        c.Shape(*layer.Cover);
        ASSERT_TRUE(System().RenderIfChanged(world));
        step += 0.25f;
        cell->GetTransform().SetLocalPosition({step, 0, 0});  // a change beneath it
        EXPECT_EQ(System().RenderIfChanged(world), !c.Hides);
        EXPECT_EQ(pixels(), fresh());
        // Faded, the cover shows the scene again.
        layer.Cover->SetColor(Color(0.1f, 0.2f, 0.7f, 0.5f));
        ASSERT_TRUE(System().RenderIfChanged(world));
        EXPECT_EQ(pixels(), fresh());
        world.DestroyImmediate(layer.Cover->GetTransform().Parent()->GetGameObject());
    }
}

}  // namespace
