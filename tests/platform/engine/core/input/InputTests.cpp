/*
 * Feeds pointer and key events to an InputSystem and checks which objects hear of them and in what
 * order. A test hands over its events and then calls Frame, which dispatches them and steps the
 * world once. Targets come from raycasters: one for hit areas in the world, and rectangles that
 * play the part of UI canvases. Listener components write what they receive into one shared
 * journal, so order across objects can be compared as well.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/engine/core/input/Input.h"
#include "platform/engine/core/objects/World.h"

using namespace Engine;
using testing::ElementsAre;

namespace {

using Journal = std::vector<std::string>;

// Records every pointer event it gets, tagged with its object's name.
class Listener : public Component,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
public:
    explicit Listener(Journal& j) : _j(j) {}
    void OnPointerDown(PointerEventData&) override { note("down"); }
    void OnPointerUp(PointerEventData&) override { note("up"); }
    void OnPointerClick(PointerEventData&) override { note("click"); }
    void OnBeginDrag(PointerEventData&) override { note("begin"); }
    void OnDrag(PointerEventData& d) override { note("drag " + std::to_string(int(d.Position.x))); }
    void OnEndDrag(PointerEventData&) override { note("end"); }

private:
    void note(const std::string& what) { _j.push_back(GetGameObject().Name() + " " + what); }
    Journal& _j;
};

// A UI stand-in: screen rectangles on a canvas of a given priority, later ones on top.
class RectRaycaster : public PointerRaycaster {
public:
    explicit RectRaycaster(int priority) : _priority(priority) {}
    void Add(GameObject& o, Rect r) { _rects.push_back({&o, r}); }
    bool IsUI() const override { return true; }
    int Priority() const override { return _priority; }
    void Raycast(Vector2 p, std::vector<GameObject*>& hits) override {
        // Walks backwards so that the rectangle added last, which lies on top, is the first hit.
        for (auto it = _rects.rbegin(); it != _rects.rend(); ++it)
            if (it->second.Contains(p))
                hits.push_back(it->first);
    }

private:
    int _priority;
    std::vector<std::pair<GameObject*, Rect>> _rects;
};

class Routing : public testing::Test {
protected:
    // Screen and world coordinates are made the same, so one pair of numbers serves for both.
    // Raycasters take part just by being constructed; nothing here hands them to `input`.
    Routing() : worldRays([](Vector2 p) { return Vector3(p.x, p.y, 0); }) {
        world.CreateObject("EventSystem").AddComponent<EventSystem>();
        GameObject& block = world.CreateObject("block");
        block.GetTransform().SetPosition({50, 50});
        area = &block.AddComponent<HitArea2D>();
        // Centred on (50, 50), the area reaches from 30 to 70 on both axes.
        area->Size = {40, 40};
        block.AddComponent<Listener>(j);
    }
    void Frame() {
        // Dispatch goes first, so the step already sees the input of this frame.
        input.Dispatch(world.Clock().RealTime);
        world.Step(1.0 / 60);
    }
    // Declared before `world`, so it outlives the listeners that hold a reference to it.
    Journal j;
    World world;
    InputSystem input;
    WorldHitRaycaster worldRays;
    HitArea2D* area = nullptr;
};

TEST_F(Routing, WorldHitAreaGetsDownDragUpWithoutThreshold) {
    input.PointerDown({50, 50});
    // Two pixels already begin a drag here, while UI objects need more. The release at 90 is
    // outside the area, so no click follows.
    input.PointerMove({52, 50});
    input.PointerMove({90, 50});  // leaving the area keeps the drag on the block
    input.PointerUp({90, 50});
    Frame();
    EXPECT_THAT(j, ElementsAre("block down", "block begin", "block drag 52", "block drag 90",
                               "block up", "block end"));
}

TEST_F(Routing, ClickOnlyWhenReleasedOverThePressedHandler) {
    input.PointerDown({50, 50});
    // (60, 60) is still inside the block, (200, 200) is not: both presses get their up, only the
    // first a click.
    input.PointerUp({60, 60});
    input.PointerDown({50, 50});
    input.PointerUp({200, 200});
    Frame();
    EXPECT_EQ(std::count(j.begin(), j.end(), "block click"), 1);
    EXPECT_EQ(std::count(j.begin(), j.end(), "block up"), 2);
}

TEST_F(Routing, UiOverWorldAndTopmostCanvasFirst) {
    RectRaycaster low(0), high(10);
    GameObject& panel = world.CreateObject("panel");
    panel.AddComponent<Listener>(j);
    GameObject& picture = world.CreateObject("picture");  // no handler: it still blocks
    low.Add(panel, {0, 0, 100, 100});
    high.Add(picture, {40, 40, 20, 20});
    // Here the picture, the panel and the block overlap. The picture takes the press and has no
    // handler, so nothing is recorded; the second press, at (20, 20), meets only the panel.
    input.PointerDown({45, 45});
    input.PointerUp({45, 45});
    input.PointerDown({20, 20});
    input.PointerUp({20, 20});
    Frame();
    EXPECT_THAT(j, ElementsAre("panel down", "panel up", "panel click"));
    EXPECT_EQ(input.LastPressed(), &panel);
    // Lists what lies under the top hit too: higher canvas first, then the lower one, then the
    // world.
    EXPECT_THAT(input.RaycastAll({45, 45}), ElementsAre(&picture, &panel, &area->GetGameObject()));
}

TEST_F(Routing, UiNeedsAnEnabledEventSystemAndUiDragHasAThreshold) {
    RectRaycaster ui(0);
    GameObject& button = world.CreateObject("button");
    button.AddComponent<Listener>(j);
    ui.Add(button, {0, 0, 100, 100});
    world.FindObjectOfType<EventSystem>()->SetEnabled(false);
    input.PointerDown({50, 50});
    input.PointerUp({50, 50});
    Frame();
    EXPECT_THAT(j, ElementsAre("block down", "block up", "block click"));  // UI skipped
    j.clear();
    // The `true` makes the search include the component that was disabled above.
    world.FindObjectOfType<EventSystem>(true)->SetEnabled(true);
    input.PointerDown({10, 10});
    input.PointerMove({15, 10});  // under 10 px: no drag yet
    // 15 px from the press, so the drag begins here and the move at 15 is never reported. The
    // release is still over the button, which therefore also gets its click.
    input.PointerMove({25, 10});
    input.PointerUp({25, 10});
    Frame();
    EXPECT_THAT(j, ElementsAre("button down", "button begin", "button drag 25", "button up",
                               "button click", "button end"));
}

TEST_F(Routing, OnePointerOnlyAndDisabledAreasIgnored) {
    input.PointerDown({50, 50}, 0);
    // The second finger touches the block as well, yet neither its down nor its up is passed on
    // while the first is held.
    input.PointerDown({55, 55}, 1);  // a second finger
    input.PointerUp({55, 55}, 1);
    input.PointerUp({50, 50}, 0);
    Frame();
    EXPECT_THAT(j, ElementsAre("block down", "block up", "block click"));
    j.clear();
    area->SetEnabled(false);
    input.PointerDown({50, 50});
    input.PointerUp({50, 50});
    Frame();
    EXPECT_TRUE(j.empty());
    Input::SetMultiTouchEnabled(true);
    // Asking for multi-touch has no effect: it still reads as off.
    EXPECT_FALSE(Input::MultiTouchEnabled());
}

TEST_F(Routing, BackKeyAndPressFlagsLastOneFrame) {
    input.BackKey();
    input.PointerDown({50, 50});
    Frame();
    EXPECT_TRUE(Input::BackKeyDown());
    EXPECT_TRUE(Input::PointerDown());
    EXPECT_TRUE(Input::PointerHeld());
    // A frame without new events clears the press flags, though the pointer is still down.
    Frame();
    EXPECT_FALSE(Input::BackKeyDown());
    EXPECT_FALSE(Input::PointerDown());
    // Takes effect at once: the checks below run without another Frame.
    input.CancelPointer();  // focus lost mid-press: up without a click
    EXPECT_THAT(j, ElementsAre("block down", "block up"));
    EXPECT_FALSE(Input::PointerHeld());
}

TEST_F(Routing, DestroyedPressTargetGetsNothingMore) {
    input.PointerDown({50, 50});
    Frame();
    // The press was delivered in the frame before; once its target is destroyed, neither the move
    // nor the release may reach it.
    world.Destroy(area->GetGameObject());
    input.PointerMove({60, 50});
    input.PointerUp({60, 50});
    Frame();
    EXPECT_THAT(j, ElementsAre("block down"));
}

TEST(HitArea, BoxAndCircleInLocalSpace) {
    World world;
    GameObject& o = world.CreateObject("o");
    o.GetTransform().SetPosition({10, 0});
    o.GetTransform().SetLocalScale({2, 2, 1});
    auto& box = o.AddComponent<HitArea2D>();
    box.Size = {1, 1};
    // Scale 2 turns the unit box into one from 9 to 11 in x, so 10.9 is inside and 11.1 is not.
    EXPECT_TRUE(box.Contains({10.9f, 0.9f, 0}));
    EXPECT_FALSE(box.Contains({11.1f, 0, 0}));
    // A radius replaces the box by a circle, scaled to 2 in the world. The point (11.5, 1.5) is
    // about 2.12 from the centre, so it is outside, though a square of that half-width would hold
    // it.
    box.Radius = 1;
    EXPECT_TRUE(box.Contains({11.9f, 0, 0}));
    EXPECT_FALSE(box.Contains({11.5f, 1.5f, 0}));
}

}  // namespace

namespace {

class ThrowingButton : public Component, public IPointerDownHandler {
public:
    void OnPointerDown(PointerEventData&) override { throw std::runtime_error("no handler"); }
};

TEST_F(Routing, AFailingHandlerIsLoggedAndLaterEventsStillArrive) {
    LogCapture log;
    GameObject& bad = world.CreateObject("bad");
    bad.GetTransform().SetPosition({200, 200});
    bad.AddComponent<HitArea2D>().Size = {40, 40};
    bad.AddComponent<ThrowingButton>();
    // All four events go out in one dispatch. The exception from the first must be caught there
    // and logged with its text, or the press on the block would never arrive.
    input.PointerDown({200, 200});
    input.PointerUp({200, 200});
    input.PointerDown({50, 50});
    input.PointerUp({50, 50});
    Frame();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no handler"));
    EXPECT_THAT(j, ElementsAre("block down", "block up", "block click"));
}

}  // namespace
