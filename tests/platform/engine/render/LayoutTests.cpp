#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "platform/engine/core/objects/World.h"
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

// Elements anchored to the edges of a screen canvas, as a top bar and a footer are built.
struct EdgeElements {
    RectTransform* Best;    // top-left corner, with a margin
    RectTransform* Pause;   // top-right corner, with a margin
    RectTransform* Bar;     // a band across the top, inset on both sides
    RectTransform* Label;   // inside the bar, against its right edge
    RectTransform* Footer;  // bottom centre, lifted off the edge
    RectTransform* Panel;   // stretched, its margins set as offsets
};

class CanvasOrderTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.MakeCurrent();
        Screen::SetWindowSize(540, 960);
    }
    GameObject& CanvasObject(const char* name, bool active, bool withRect = true) {
        GameObject& o = world.CreateObject(name);
        o.SetActive(active);
        if (withRect)
            o.AddComponent<RectTransform>();
        o.AddComponent<CanvasScaler>();
        return o;
    }
    RectTransform& Child(const char* name, Transform& parent) {
        return world.CreateObject(name, &parent).AddComponent<RectTransform>();
    }
    EdgeElements Build(GameObject& canvas) {
        Transform& root = canvas.GetTransform();
        EdgeElements e{};
        e.Best = &Child("best", root);
        e.Best->Set({0, 1}, {0, 1}, {0, 1}, {40, -30}, {200, 80});
        e.Pause = &Child("pause", root);
        e.Pause->Set({1, 1}, {1, 1}, {1, 1}, {-40, -30}, {120, 120});
        e.Bar = &Child("bar", root);
        e.Bar->Set({0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {-80, 150});
        e.Label = &Child("label", e.Bar->GetTransform());
        e.Label->Set({1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-20, 0}, {160, 60});
        e.Footer = &Child("footer", root);
        e.Footer->Set({0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 60}, {300, 100});
        e.Panel = &Child("panel", root);
        e.Panel->Stretch();
        e.Panel->SetOffsetMin({40, 100});
        e.Panel->SetOffsetMax({-40, -200});
        return e;
    }
    static Rect WorldRect(const RectTransform& r) {
        Vector3 c[4];
        r.GetWorldCorners(c);
        return {c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
    }
    static void ExpectNear(Rect got, Rect want, const char* what) {
        EXPECT_NEAR(got.x, want.x, 1e-2f) << what;
        EXPECT_NEAR(got.y, want.y, 1e-2f) << what;
        EXPECT_NEAR(got.width, want.width, 1e-2f) << what;
        EXPECT_NEAR(got.height, want.height, 1e-2f) << what;
    }
    static void ExpectNear(Vector2 got, Vector2 want, const char* what) {
        EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
        EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
    }
    // Same rectangles on screen and same authored positions and offsets.
    static void ExpectSameLayout(const EdgeElements& got, const EdgeElements& want,
                                 const char* order) {
        const std::pair<RectTransform*, RectTransform*> pairs[] = {
            {got.Best, want.Best},   {got.Pause, want.Pause},   {got.Bar, want.Bar},
            {got.Label, want.Label}, {got.Footer, want.Footer}, {got.Panel, want.Panel}};
        for (const auto& [g, w] : pairs) {
            const std::string what = std::string(order) + ": " + g->GetGameObject().Name();
            ExpectNear(WorldRect(*g), WorldRect(*w), what.c_str());
            ExpectNear(g->AnchoredPosition(), w->AnchoredPosition(), what.c_str());
            ExpectNear(g->OffsetMin(), w->OffsetMin(), what.c_str());
            ExpectNear(g->OffsetMax(), w->OffsetMax(), what.c_str());
        }
    }
    // The margins as authored, in screen pixels, against the screen's edges.
    static void ExpectMargins(const EdgeElements& e, float scale) {
        const float w = float(Screen::Width());
        const float h = float(Screen::Height());
        ExpectNear(WorldRect(*e.Best), {40 * scale, h - 110 * scale, 200 * scale, 80 * scale},
                   "best");
        ExpectNear(WorldRect(*e.Pause),
                   {w - 160 * scale, h - 150 * scale, 120 * scale, 120 * scale}, "pause");
        ExpectNear(WorldRect(*e.Bar), {40 * scale, h - 160 * scale, w - 80 * scale, 150 * scale},
                   "bar");
        ExpectNear(WorldRect(*e.Label), {w - 220 * scale, h - 115 * scale, 160 * scale, 60 * scale},
                   "label");
        ExpectNear(WorldRect(*e.Footer),
                   {w * 0.5f - 150 * scale, 60 * scale, 300 * scale, 100 * scale}, "footer");
        ExpectNear(WorldRect(*e.Panel), {40 * scale, 100 * scale, w - 80 * scale, h - 300 * scale},
                   "panel");
    }
    World world;
};

TEST_F(CanvasOrderTest, EdgeAnchoredElementsDoNotDependOnWhenTheCanvasIsSized) {
    // Sized first: the canvas wakes at once, then its elements are built on it.
    GameObject& sizedFirst = CanvasObject("sized first", true);
    Canvas& first = sizedFirst.AddComponent<Canvas>();
    const EdgeElements reference = Build(sizedFirst);

    // Built first: the canvas is inactive while built (as a screen is), and wakes afterwards.
    GameObject& wokenLater = CanvasObject("woken later", false);
    Canvas& later = wokenLater.AddComponent<Canvas>();
    const EdgeElements woken = Build(wokenLater);
    wokenLater.SetActive(true);

    // Built before the canvas exists, on a root rectangle with a pivot of its own.
    GameObject& addedLater = CanvasObject("added later", true);
    addedLater.GetComponent<RectTransform>()->SetPivot({0, 0});
    const EdgeElements added = Build(addedLater);
    Canvas& last = addedLater.AddComponent<Canvas>();

    // Built while the canvas sleeps on an object with no rectangle yet: the canvas adds its own
    // when it wakes (as a scene built in one go does).
    GameObject& bare = CanvasObject("no rectangle", false, false);
    Canvas& bareCanvas = bare.AddComponent<Canvas>();
    const EdgeElements unsized = Build(bare);
    bare.SetActive(true);

    const float scale = first.ScaleFactor();
    ASSERT_FLOAT_EQ(scale, 0.5f);
    ExpectMargins(reference, scale);
    ExpectSameLayout(woken, reference, "woken later");
    ExpectSameLayout(added, reference, "added later");
    ExpectSameLayout(unsized, reference, "no rectangle");

    // A window resize with bars at the sides: every canvas lays out again for the new size.
    Screen::SetWindowSize(1000, 1000);
    for (Canvas* c : {&first, &later, &last, &bareCanvas})
        c->UpdateLayout();
    ExpectMargins(reference, first.ScaleFactor());
    ExpectSameLayout(woken, reference, "woken later, resized");
    ExpectSameLayout(added, reference, "added later, resized");
    ExpectSameLayout(unsized, reference, "no rectangle, resized");
}

TEST_F(CanvasOrderTest, ACanvasSizedAfterItsElementsFollowsLaterResizes) {
    GameObject& object = CanvasObject("UI", false);
    Canvas& canvas = object.AddComponent<Canvas>();
    const EdgeElements e = Build(object);
    object.SetActive(true);
    ExpectMargins(e, canvas.ScaleFactor());
    Screen::SetWindowSize(720, 1280);
    canvas.UpdateLayout();
    ExpectMargins(e, canvas.ScaleFactor());
    ExpectNear(e.Pause->AnchoredPosition(), {-40, -30}, "pause keeps its position");
    Screen::SetWindowSize(540, 960);
    canvas.UpdateLayout();
    ExpectMargins(e, canvas.ScaleFactor());
}

}  // namespace
