/*
 * Checks the mapping between window pixels, screen coordinates and world positions. Screen fits a
 * game area of fixed aspect into the window, and Camera maps world points into that area and back.
 * The window size is shared state outside any world, so each test sets it before relying on pixel
 * values. The expected numbers come from a 540 x 960 area and a camera at z = -10.
 */
#include <gtest/gtest.h>

#include "platform/engine/core/objects/World.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Screen.h"

using namespace Engine;

namespace {

void expectNear(Vector3 a, Vector3 b, float tolerance = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST(Screen, LetterboxesTheReferenceAspectIntoAnyWindow) {
    struct Case {
        int WindowW, WindowH, Width, Height, X, Y;
    };
    // The area keeps 540:960 and is centred. In an 800 x 960 window the height limits it to 540
    // wide, leaving (800 - 540) / 2 = 130 on each side; at 540 x 1200 the bars are (1200 - 960) /
    // 2 = 120.
    const Case cases[] = {
        {540, 960, 540, 960, 0, 0},     // exact aspect
        {800, 960, 540, 960, 130, 0},   // wider: bars left and right
        {540, 1200, 540, 960, 0, 120},  // taller: bars above and below
        {1080, 1920, 1080, 1920, 0, 0},
    };
    for (const Case& c : cases) {
        Screen::SetWindowSize(c.WindowW, c.WindowH);
        EXPECT_EQ(Screen::Width(), c.Width) << c.WindowW << "x" << c.WindowH;
        EXPECT_EQ(Screen::Height(), c.Height);
        EXPECT_EQ(Screen::OffsetX(), c.X);
        EXPECT_EQ(Screen::OffsetY(), c.Y);
    }
    Screen::SetWindowSize(800, 960);
    // Screen origin is the game area's bottom-left corner, y up.
    const Vector2 s = Screen::WindowToScreen({130, 960});
    EXPECT_FLOAT_EQ(s.x, 0);
    EXPECT_FLOAT_EQ(s.y, 0);
    // Window y grows downwards, so the window's top row maps to the full screen height. The x of
    // 670 is the area's right edge, 130 + 540.
    EXPECT_FLOAT_EQ(Screen::WindowToScreen({670, 0}).y, 960);
    // x = 100 lies in the left bar, which ends at 130.
    EXPECT_FALSE(Screen::ContainsWindowPoint({100, 500}));
    EXPECT_TRUE(Screen::ContainsWindowPoint({300, 500}));
    const Vector2 back = Screen::ScreenToWindow(Screen::WindowToScreen({321, 123}));
    EXPECT_FLOAT_EQ(back.x, 321);
    EXPECT_FLOAT_EQ(back.y, 123);
}

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Camera::Main() takes no world argument, so the fixture's world has to be the current
        // one.
        world.MakeCurrent();
        Screen::SetWindowSize(540, 960);
        GameObject& o = world.CreateObject("Camera");
        o.GetTransform().SetLocalPosition({0, 0, -10});
        camera = &o.AddComponent<Camera>();
    }
    World world;
    Camera* camera = nullptr;
};

TEST_F(CameraTest, MapsTheViewCentreAndEdges) {
    // The size is half the visible height: 5 units fill 480 pixels, hence 96 pixels per unit. Half
    // the width is then 270 / 96 = 2.8125 units, the right edge used below.
    camera->OrthographicSize = 5;
    expectNear(camera->WorldToScreenPoint({0, 0, 0}), {270, 480, 10});
    expectNear(camera->WorldToScreenPoint({0, 5, 0}), {270, 960, 10});        // top edge
    // The third component is the distance in front of the camera: 3 - (-10) = 13. It does not
    // shift x or y, as the projection is orthographic.
    expectNear(camera->WorldToScreenPoint({0, -5, 3}), {270, 0, 13});         // bottom edge, deeper
    expectNear(camera->WorldToScreenPoint({2.8125f, 0, 0}), {540, 480, 10});  // right edge
    EXPECT_FLOAT_EQ(camera->PixelsPerUnit(), 96);
}

TEST_F(CameraTest, WorldScreenRoundTripHoldsForMovedTurnedAndZoomedCameras) {
    struct Case {
        Vector3 Position;
        float Turn;
        float Size;
    };
    const Case cases[] = {{{0, 0, -10}, 0, 5},
                          {{3, -2, -10}, 0, 7.5f},
                          {{-1, 4, -20}, 2.5f, 5},  // a shaken camera turns a little
                          {{0, 0, -10}, -90, 3}};
    const Vector3 points[] = {{0, 0, 0}, {1.5f, -2.25f, 0}, {-3, 4, 5}, {0.01f, 0.02f, -1}};
    for (const Case& c : cases) {
        camera->GetTransform().SetLocalPosition(c.Position);
        camera->GetTransform().SetLocalEulerAngles({0, 0, c.Turn});
        camera->OrthographicSize = c.Size;
        for (const Vector3& p : points) {
            const Vector3 screen = camera->WorldToScreenPoint(p);
            // Moving along z changes the depth, but turning about z does not, so the plain
            // difference holds for every case.
            EXPECT_NEAR(screen.z, p.z - c.Position.z, 1e-3f);
            expectNear(camera->ScreenToWorldPoint(screen), p);
        }
    }
}

TEST_F(CameraTest, ScreenPointWithDepthLandsAtThatDistance) {
    // The play screen drops a dragged block at a fixed depth in front of the camera.
    const Vector3 world = camera->ScreenToWorldPoint({270, 480, 33});
    expectNear(world, {0, 0, 23});
    // Screen y grows upwards: a point higher on screen is higher in the world.
    EXPECT_GT(camera->ScreenToWorldPoint({270, 900, 10}).y, 0);
}

TEST_F(CameraTest, MainIsTheEnabledCameraOfLowestDepth) {
    GameObject& second = world.CreateObject("Second");
    auto& other = second.AddComponent<Camera>();
    // The lower depth wins even though this camera was created later. Disabling it hands the role
    // back to the first.
    other.Depth = -1;
    EXPECT_EQ(Camera::Main(), &other);
    other.SetEnabled(false);
    EXPECT_EQ(Camera::Main(), camera);
}

}  // namespace
