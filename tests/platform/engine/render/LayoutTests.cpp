#include <gtest/gtest.h>

#include "platform/engine/core/World.h"
#include "platform/engine/render/Canvas.h"
#include "platform/engine/render/RectTransform.h"

using namespace Engine;

namespace {

// A canvas covering a 1080x1920 screen at scale 1, so UI units are screen pixels.
class LayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.MakeCurrent();
        Screen::SetWindowSize(1080, 1920);
        GameObject& root = world.CreateObject("Canvas");
        canvas = &root.AddComponent<Canvas>();
        canvas->UpdateLayout();
    }
    RectTransform& Element(const char* name, Transform* parent = nullptr) {
        GameObject& o =
            world.CreateObject(name, parent ? parent : &canvas->GetGameObject().GetTransform());
        return o.AddComponent<RectTransform>();
    }
    static Rect WorldRect(const RectTransform& r) {
        Vector3 c[4];
        r.GetWorldCorners(c);
        return {c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
    }
    World world;
    Canvas* canvas = nullptr;
};

TEST_F(LayoutTest, AnchorsPivotAndPositionPlaceTheRectangle) {
    struct Case {
        const char* Name;
        Vector2 AnchorMin, AnchorMax, Pivot, Position, SizeDelta;
        Rect Expected;  // screen pixels, bottom-left origin
    };
    const Case cases[] = {
        {"centred",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {200, 100},
         {440, 910, 200, 100}},
        {"moved up",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 300},
         {200, 100},
         {440, 1210, 200, 100}},
        {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-20, -40}, {100, 50}, {960, 1830, 100, 50}},
        {"bottom-left, pivot at its corner",
         {0, 0},
         {0, 0},
         {0, 0},
         {10, 20},
         {30, 40},
         {10, 20, 30, 40}},
        {"full width band at the top",
         {0, 1},
         {1, 1},
         {0.5f, 1},
         {0, 0},
         {0, 150},
         {0, 1770, 1080, 150}},
        {"stretched with a 50 px margin",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {-100, -100},
         {50, 50, 980, 1820}},
    };
    for (const Case& c : cases) {
        RectTransform& r = Element(c.Name);
        r.Set(c.AnchorMin, c.AnchorMax, c.Pivot, c.Position, c.SizeDelta);
        const Rect got = WorldRect(r);
        EXPECT_NEAR(got.x, c.Expected.x, 1e-2f) << c.Name;
        EXPECT_NEAR(got.y, c.Expected.y, 1e-2f) << c.Name;
        EXPECT_NEAR(got.width, c.Expected.width, 1e-2f) << c.Name;
        EXPECT_NEAR(got.height, c.Expected.height, 1e-2f) << c.Name;
        const Vector2 position = r.AnchoredPosition();
        EXPECT_NEAR(position.x, c.Position.x, 1e-3f) << c.Name;
        EXPECT_NEAR(position.y, c.Position.y, 1e-3f) << c.Name;
    }
}

TEST_F(LayoutTest, OffsetsAreTheCornersRelativeToTheAnchors) {
    RectTransform& r = Element("panel");
    r.Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    r.SetOffsetMin({40, 100});
    r.SetOffsetMax({-40, -200});
    EXPECT_EQ(WorldRect(r), Rect(40, 100, 1000, 1620));
    EXPECT_EQ(r.OffsetMin(), Vector2(40, 100));
    EXPECT_EQ(r.OffsetMax(), Vector2(-40, -200));
    EXPECT_EQ(r.SizeDelta(), Vector2(-80, -300));
    // A point anchor: offsets are the corners around the anchored position.
    RectTransform& p = Element("button");
    p.Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10}, {100, 60});
    EXPECT_EQ(p.OffsetMin(), Vector2(10, 10));
    EXPECT_EQ(p.OffsetMax(), Vector2(110, 70));
}

TEST_F(LayoutTest, ChildrenKeepTheirAnchoredPositionWhenTheParentResizes) {
    RectTransform& panel = Element("panel");
    panel.Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 400});
    RectTransform& corner = Element("corner", &panel.GetTransform());
    corner.Set({1, 1}, {1, 1}, {1, 1}, {-10, -10}, {50, 50});
    EXPECT_EQ(WorldRect(corner), Rect(680, 1100, 50, 50));
    panel.SetSizeDelta({600, 800});
    EXPECT_EQ(corner.AnchoredPosition(), Vector2(-10, -10));
    EXPECT_EQ(WorldRect(corner), Rect(780, 1300, 50, 50));
}

TEST_F(LayoutTest, ScaleAndPivotWorkThroughTheTransform) {
    RectTransform& r = Element("legend");
    r.Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100});
    r.GetTransform().SetLocalScale({0.5f, 0.5f, 1});
    EXPECT_EQ(WorldRect(r), Rect(490, 935, 100, 50));  // shrinks about its pivot
    EXPECT_TRUE(r.ContainsScreenPoint({540, 960}));
    EXPECT_FALSE(r.ContainsScreenPoint({450, 960}));
    r.SetPivot({0, 0});  // the anchored position stays: the rectangle moves
    EXPECT_EQ(r.AnchoredPosition(), Vector2(0, 0));
    EXPECT_EQ(WorldRect(r), Rect(540, 960, 100, 50));
}

TEST_F(LayoutTest, ScalerFitsTheReferenceResolutionToTheScreen) {
    canvas->GetGameObject().AddComponent<CanvasScaler>();
    Screen::SetWindowSize(540, 960);
    canvas->UpdateLayout();
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 0.5f);
    RectTransform& r = Element("top bar");
    r.Set({0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 200});
    // Laid out in reference pixels, drawn at half size.
    EXPECT_EQ(WorldRect(r), Rect(0, 860, 540, 100));
}

}  // namespace
