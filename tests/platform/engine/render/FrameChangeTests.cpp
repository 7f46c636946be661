// A frame that shows the same as the last one drawn is skipped; any change that shows is drawn,
// and every drawn frame looks exactly like one drawn from scratch.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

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

}  // namespace
