/*
 * Draws small scenes of canvases, images and world quads and reads single pixels back to see which
 * layer ended on top. Canvases are ordered by SortingOrder and drawn over world renderers; within
 * a canvas, later siblings and children cover what comes before them. Raycasts are checked against
 * the same stacking, topmost first. Changes take effect at the next Draw(), so each check draws
 * again before sampling. At the fixture's usual window size one reference unit is half a pixel.
 */
#include <gtest/gtest.h>

#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Canvas.h"
#include "platform/engine/render/Graphic.h"
#include "platform/engine/render/RenderFixture.h"
#include "platform/engine/render/SpriteRenderer.h"

using namespace Engine;
using RenderTest::Near;
using RenderTest::Rgb;

namespace {

class CanvasTest : public RenderTest::RenderFixture {
protected:
    Canvas& MakeCanvas(const char* name, int order) {
        GameObject& o = world.CreateObject(name);
        o.AddComponent<CanvasScaler>();
        return o.AddComponent<Canvas>(order);
    }
    // Places the image relative to the centre of its parent: position {0, 0} is the middle. Size
    // is in reference units, so 400 becomes 200 pixels.
    Image& MakeImage(Transform& parent, const char* name, Color color, Vector2 position,
                     Vector2 size) {
        GameObject& o = world.CreateObject(name, &parent);
        o.AddComponent<RectTransform>().Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position,
                                            size);
        auto& image = o.AddComponent<Image>();
        image.SetColor(color);
        return image;
    }
};

TEST_F(CanvasTest, HigherSortingOrderDrawsOnTopWhateverTheCreationOrder) {
    Canvas& top = MakeCanvas("Top", 10);
    Canvas& bottom = MakeCanvas("Bottom", -5);
    MakeImage(top.GetTransform(), "red", Color::Red(), {0, 0}, {400, 400});
    MakeImage(bottom.GetTransform(), "blue", Color::Blue(), {0, 0}, {800, 800});
    Draw();
    EXPECT_TRUE(Near(AtScreen(270, 480), {255, 0, 0}));        // overlap: the top canvas wins
    // Red reaches 100 pixels from the centre and blue 200, so 150 to the right shows blue alone.
    EXPECT_TRUE(Near(AtScreen(270 + 150, 480), {0, 0, 255}));  // only the lower one
    // Now below the other canvas at -5, so the overlap changes to blue without recreating
    // anything.
    top.SortingOrder = -10;
    Draw();
    EXPECT_TRUE(Near(AtScreen(270, 480), {0, 0, 255}));
}

TEST_F(CanvasTest, SiblingsDrawInOrderAndANestedOverrideCanvasIsItsOwnLayer) {
    Canvas& low = MakeCanvas("Low", 0);
    Canvas& high = MakeCanvas("High", 5);
    // Reference units at scale 0.5: green 50 px wide, blue 150 px, white 300 px on screen.
    MakeImage(high.GetTransform(), "green", Color::Green(), {0, 0}, {100, 100});
    Image& panel = MakeImage(low.GetTransform(), "panel", Color::White(), {0, 0}, {600, 600});
    MakeImage(panel.GetTransform(), "child", Color::Blue(), {0, 0}, {300, 300});
    Draw();
    EXPECT_TRUE(Near(AtScreen(270, 480), {0, 255, 0}));       // the higher canvas
    // From the centre, green reaches 25 pixels, blue 75 and white 150. The samples at 50 and 100
    // therefore hit blue and then white.
    EXPECT_TRUE(Near(AtScreen(270 + 50, 480), {0, 0, 255}));  // a child over its parent
    EXPECT_TRUE(Near(AtScreen(270 + 100, 480), {255, 255, 255}));
    auto& nested = panel.GetGameObject().AddComponent<Canvas>(9);
    // With the override the panel's canvas sorts by its own 9 instead of within "Low" at 0, so the
    // panel and its child rise above "High" at 5.
    nested.OverrideSorting = true;
    Draw();
    EXPECT_TRUE(Near(AtScreen(270, 480), {0, 0, 255}));  // the nested layer now tops "High"
}

TEST_F(CanvasTest, CanvasGroupOpacityMultipliesDownTheTree) {
    Canvas& canvas = MakeCanvas("UI", 0);
    Image& outer = MakeImage(canvas.GetTransform(), "outer", Color::Black(), {0, 0}, {1000, 1000});
    Image& square = MakeImage(outer.GetTransform(), "square", Color::White(), {0, 0}, {200, 200});
    Draw();
    // Outside the outer image, which is 500 pixels wide and covers x 20 to 520, so this samples
    // the bare background.
    const Rgb background = AtScreen(5, 5);
    EXPECT_TRUE(Near(AtScreen(270, 480), {255, 255, 255}));

    auto& group = square.GetGameObject().AddComponent<CanvasGroup>();
    group.Alpha = 0.5f;
    Draw();
    // White at half opacity over black: 255 * 0.5 = 127.5, rounded to 128.
    EXPECT_TRUE(Near(AtScreen(270, 480), {128, 128, 128}));

    auto& outerGroup = outer.GetGameObject().AddComponent<CanvasGroup>();
    // Both groups now apply to the square: 0.5 * 0.5 = 0.25. The outer image itself gets 0.5,
    // which lets the background shine through.
    outerGroup.Alpha = 0.5f;
    Draw();
    // White at 0.25 over black at 0.5 over the camera-less background.
    const int expected = int(0.25f * 255 + 0.75f * (0.5f * background.R) + 0.5f);
    EXPECT_NEAR(AtScreen(270, 480).R, expected, 4);

    // A fully transparent group hides its whole subtree (and costs nothing to draw), even
    // below a group that ignores its parents.
    group.IgnoreParentGroups = true;
    // The square's own group still says 0.5 and ignores its parents, so without the subtree rule
    // the square would remain visible.
    outerGroup.Alpha = 0;
    Draw();
    EXPECT_TRUE(Near(AtScreen(270, 480), background));
}

TEST_F(CanvasTest, RaycastFindsTopmostFirstAndSkipsWhatLetsThePointerThrough) {
    Canvas& low = MakeCanvas("Low", 0);
    Canvas& high = MakeCanvas("High", 3);
    Image& back = MakeImage(low.GetTransform(), "back", Color::White(), {0, 0}, {1080, 1920});
    Image& front = MakeImage(low.GetTransform(), "front", Color::White(), {0, 0}, {200, 200});
    Image& popup = MakeImage(high.GetTransform(), "popup", Color::White(), {0, 0}, {100, 100});
    std::vector<Graphic*> hits;
    const Vector2 centre{270, 480};
    // Results are ordered by canvas first, then by drawing order within the canvas: front was
    // created after back and so lies above it.
    Canvas::RaycastAll(centre, hits);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0], &popup);
    EXPECT_EQ(hits[1], &front);
    EXPECT_EQ(hits[2], &back);

    // Two ways to let the pointer through: a flag on the graphic itself and a CanvasGroup on its
    // object. Both images are still drawn.
    popup.RaycastTarget = false;
    front.GetGameObject().AddComponent<CanvasGroup>().BlocksRaycasts = false;
    // The same vector is passed again and ends with one entry, so the call replaces earlier
    // results instead of appending to them.
    Canvas::RaycastAll(centre, hits);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0], &back);

    back.GetGameObject().SetActive(false);
    Canvas::RaycastAll(centre, hits);
    EXPECT_TRUE(hits.empty());
}

TEST_F(CanvasTest, WorldRenderersSortByOrderThenDepthAndCanvasesDrawOverTheWorld) {
    GameObject& cam = world.CreateObject("Camera");
    cam.GetTransform().SetLocalPosition({0, 0, -10});
    auto& camera = cam.AddComponent<Camera>();
    camera.BackgroundColor = Color::Black();
    // Quads of equal size at the same x and y, so just sorting order and z decide which colour
    // shows at the centre.
    auto quad = [&](const char* name, Color color, int order, float z) -> MeshRenderer& {
        GameObject& o = world.CreateObject(name);
        o.GetTransform().SetLocalPosition({0, 0, z});
        return o.AddComponent<MeshRenderer>(MeshShape::Rect, Vector2{2, 2}, color, order);
    };
    MeshRenderer& red = quad("red", Color::Red(), 5, 0);
    quad("blue", Color::Blue(), 0, 0);
    Draw();
    EXPECT_TRUE(Near(AtScreen(270, 480), {255, 0, 0}));
    red.SetSortingOrder(0);
    // With the camera at z = -10, red is now 11 units away and blue 10. At equal order the farther
    // one is drawn first and the nearer covers it.
    red.GetTransform().SetLocalPosition({0, 0, 1});  // same order, farther: drawn first
    Draw();
    EXPECT_TRUE(Near(AtScreen(270, 480), {0, 0, 255}));
    EXPECT_TRUE(Near(AtScreen(5, 5), {0, 0, 0}));  // the camera's background elsewhere

    Canvas& ui = MakeCanvas("UI", -100);  // any canvas draws over the world
    MakeImage(ui.GetTransform(), "label", Color::Green(), {0, 0}, {50, 50});
    Draw();
    EXPECT_TRUE(Near(AtScreen(270, 480), {0, 255, 0}));
}

TEST_F(CanvasTest, LetterboxBarsStayOutsideTheGameArea) {
    // The 540 x 960 area sits between bars of 130 pixels, covering x 130 to 669. At() is given
    // window positions here, whereas AtScreen() above takes screen coordinates.
    Open(800, 960);
    Canvas& canvas = MakeCanvas("UI", 0);
    // At 4000 units the image is far larger than the area, so the bars stay black just because
    // drawing is clipped.
    MakeImage(canvas.GetTransform(), "full", Color::White(), {0, 0}, {4000, 4000});
    Draw();
    EXPECT_TRUE(Near(At(50, 480), {0, 0, 0}));         // left bar
    EXPECT_TRUE(Near(At(750, 480), {0, 0, 0}));        // right bar
    EXPECT_TRUE(Near(At(400, 480), {255, 255, 255}));  // clipped to the area
    // One pixel inside the left edge of the area, showing that the clip does not cut too much.
    EXPECT_TRUE(Near(At(131, 5), {255, 255, 255}));
}

}  // namespace
