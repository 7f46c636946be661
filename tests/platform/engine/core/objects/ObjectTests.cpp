/*
 * Drives a World by hand, one Step or Advance at a time, and checks which callbacks its objects
 * receive and in what order. Most tests attach a Recorder, which appends each callback to a
 * Journal, then step the world and compare the journal with the expected strings; clearing it
 * between phases limits each check to the newest calls. Other tests read transforms, the clock,
 * captured log lines or the current world instead. No time passes unless a test steps the world,
 * so every frame count and delay below can be worked out by hand.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "platform/core/Log.h"
#include "platform/engine/core/objects/Recorder.h"
#include "platform/engine/core/objects/World.h"

using namespace Engine;
using EngineTest::Journal;
using EngineTest::Only;
using EngineTest::Recorder;
using testing::ElementsAre;

namespace {

constexpr double kObjectFrame = 1.0 / 60.0;

TEST(ObjectLifecycle, CallsArriveInOrderAcrossFrames) {
    Journal j;  // outlives the world, which records into it while shutting down
    World world;
    GameObject& o = world.CreateObject("o");
    o.AddComponent<Recorder>(j, "a");
    // On an active object both calls arrive inside AddComponent, before any frame has run; Start
    // waits for the next Step.
    EXPECT_THAT(j, ElementsAre("a.Awake", "a.OnEnable"));
    j.clear();
    world.Step(kObjectFrame);
    // Start once, before the first update; no fixed step yet (1/60 s < 0.02 s).
    EXPECT_THAT(j, ElementsAre("a.Start", "a.Update", "a.LateUpdate"));
    j.clear();
    world.Step(kObjectFrame);
    // The fixed step runs ahead of Update in its frame. It uses 0.02 s of the 0.0333 s gathered
    // and leaves 0.0133 s for the next frame.
    EXPECT_THAT(j, ElementsAre("a.FixedUpdate", "a.Update", "a.LateUpdate"));
    j.clear();
    world.Destroy(o);
    // This frame would bring the gathered time to 0.03 s, enough for another fixed step, yet the
    // destroyed object gets neither FixedUpdate nor Update, just its two closing calls.
    world.Step(kObjectFrame);
    EXPECT_THAT(j, ElementsAre("a.OnDisable", "a.OnDestroy"));
    EXPECT_EQ(world.ObjectCount(), 0u);
}

TEST(ObjectLifecycle, InactiveObjectWaitsForActivationToAwake) {
    Journal j;  // outlives the world, which records into it while shutting down
    World world;
    GameObject& o = world.CreateObject("o");
    // Must come before AddComponent: on an active object Awake would already have run there and
    // nothing would be left to wait for activation.
    o.SetActive(false);
    o.AddComponent<Recorder>(j, "a");
    world.Step(kObjectFrame);
    EXPECT_TRUE(j.empty());
    o.SetActive(true);
    world.Step(kObjectFrame);
    // Two frames have passed: the first fixed step is due.
    EXPECT_THAT(j, ElementsAre("a.Awake", "a.OnEnable", "a.Start", "a.FixedUpdate", "a.Update",
                               "a.LateUpdate"));
}

TEST(ObjectLifecycle, DeactivatingParentDisablesChildrenAndStopsTheirRoutines) {
    Journal j;  // outlives the world, which records into it while shutting down
    World world;
    GameObject& parent = world.CreateObject("parent");
    GameObject& child = world.CreateObject("child", &parent.GetTransform());
    auto& rec = child.AddComponent<Recorder>(j, "c");
    int ticks = 0;
    // The coroutine reads its captures through the lambda object, not from its own frame, so the
    // lambda is a named local that stays alive as long as the routine may be resumed. A temporary
    // would leave the references dangling after the first suspension.
    auto ticker = [&]() -> Routine {
        for (;;) {
            ++ticks;
            co_await NextFrame{};
        }
    };
    rec.StartRoutine(ticker());
    world.Step(kObjectFrame);
    // StartRoutine runs the body up to its first co_await, which is tick one; the Step resumes it
    // once for tick two.
    EXPECT_EQ(ticks, 2);
    parent.SetActive(false);
    // Two separate states: the child's own flag stays true, while its effective state follows the
    // inactive parent. That lets the parent's reactivation bring the child back with no call on
    // the child.
    EXPECT_FALSE(child.ActiveInHierarchy());
    EXPECT_TRUE(child.ActiveSelf());
    // The routine is dropped within SetActive, not at the next frame; the unchanged tick count
    // after another Step confirms it.
    EXPECT_EQ(rec.RunningRoutineCount(), 0u);
    world.Step(kObjectFrame);
    EXPECT_EQ(ticks, 2);
    parent.SetActive(true);
    // The first OnEnable dates from AddComponent, the other two entries from switching the parent
    // off and on. The journal was not cleared, so the filter removes the Awake, Start and update
    // entries.
    EXPECT_EQ(Only(j, {"Enable", "Disable"}), (Journal{"c.OnEnable", "c.OnDisable", "c.OnEnable"}));
}

TEST(ObjectLifecycle, DisabledComponentGetsNoUpdatesButKeepsRoutines) {
    Journal j;  // outlives the world, which records into it while shutting down
    World world;
    GameObject& o = world.CreateObject("o");
    auto& rec = o.AddComponent<Recorder>(j, "a");
    int calls = 0;
    rec.Invoke([&] { ++calls; }, 0.05f);
    // Disabled before any frame has run, so Start is still outstanding and must stay so. Clearing
    // the journal afterwards drops the entries written up to this point.
    rec.SetEnabled(false);
    j.clear();
    world.Advance(0.1);
    // Only matches inside the entry, so "Update" covers FixedUpdate and LateUpdate as well.
    EXPECT_TRUE(Only(j, {"Update", "Start"}).empty());
    // The 0.05 s delay ends within the 0.1 s advanced, and the call comes through although the
    // component is disabled. Deactivating the object is what stops routines, as the previous test
    // shows.
    EXPECT_EQ(calls, 1);
}

TEST(ObjectLifecycle, RoutineOwnerDestroyedStopsRoutine) {
    Journal j;  // outlives the world, which records into it while shutting down
    World world;
    GameObject& o = world.CreateObject("o");
    auto& rec = o.AddComponent<Recorder>(j, "a");
    bool resumed = false;
    auto waiter = [&]() -> Routine {
        co_await WaitForSeconds{0.1f};
        resumed = true;
    };
    rec.StartRoutine(waiter());
    world.Destroy(o);
    // Twice the 0.1 s wait, so a routine that survived its owner would have set the flag by now.
    world.Advance(0.2);
    EXPECT_FALSE(resumed);
}

TEST(ObjectLifecycle, RoutineRefusedOnInactiveObject) {
    Journal j;  // outlives the world, which records into it while shutting down
    World world;
    LogCapture log;
    GameObject& o = world.CreateObject("o");
    auto& rec = o.AddComponent<Recorder>(j, "a");
    o.SetActive(false);
    auto waiter = []() -> Routine { co_await NextFrame{}; };
    // The refusal shows in two ways: the returned value tests as false and a warning is logged.
    // Nothing is thrown.
    EXPECT_FALSE(rec.StartRoutine(waiter()));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "inactive"));
}

TEST(ObjectLifecycle, DestructionIsDeferredToTheEndOfTheFrame) {
    Journal j;  // outlives the world, which records into it while shutting down
    World world;
    GameObject& parent = world.CreateObject("parent");
    GameObject& child = world.CreateObject("child", &parent.GetTransform());
    child.AddComponent<Recorder>(j, "c");
    ObjectRef childRef(&child);
    // Copied now because the child is freed by the later Step, after which child.Id() must not be
    // called.
    const uint64_t childId = child.Id();
    world.Step(kObjectFrame);
    j.clear();
    // Marks the whole subtree: the child is already being destroyed although just its parent was
    // named. The callbacks and the release of memory wait for the next Step.
    world.Destroy(parent);
    EXPECT_TRUE(child.IsDestroying());
    EXPECT_FALSE(childRef);                         // the reference sees it as gone at once
    EXPECT_EQ(world.FindById(child.Id()), &child);  // but the memory is still there
    EXPECT_TRUE(j.empty());
    world.Step(kObjectFrame);
    EXPECT_THAT(j, ElementsAre("c.OnDisable", "c.OnDestroy"));  // no Update while dying
    EXPECT_EQ(world.FindById(childId), nullptr);
    EXPECT_EQ(world.ObjectCount(), 0u);
}

TEST(ObjectLifecycle, DestroyWithDelayAndComponentDestroy) {
    Journal j;  // outlives the world, which records into it while shutting down
    World world;
    GameObject& o = world.CreateObject("o");
    auto& a = o.AddComponent<Recorder>(j, "a");
    o.AddComponent<Recorder>(j, "b");
    // Destroying a component leaves its object and the sibling component "b" in place; it too
    // takes effect in the next Step.
    world.Destroy(a);
    world.Step(kObjectFrame);
    EXPECT_EQ(o.ComponentCount(), 1u);
    EXPECT_EQ(Only(j, {"Destroy"}), (Journal{"a.OnDestroy"}));
    world.Destroy(o, 0.1f);
    // Read while the object is still alive, so that the lookup after the delay does not touch a
    // freed object.
    const uint64_t id = o.Id();
    // 0.05 s of the 0.1 s delay has passed, so the object must still be found. The next Advance
    // brings the total to 0.15 s and removes it.
    world.Advance(0.05);
    EXPECT_NE(world.FindById(id), nullptr);
    world.Advance(0.1);
    EXPECT_EQ(world.ObjectCount(), 0u);
}

TEST(ObjectLifecycle, TemplateIsCompleteBeforeAwake) {
    Journal j;  // outlives the world, which records into it while shutting down
    World world;
    struct Probe : Component {
        // 99 is a count the template never produces, so a skipped Awake cannot be mistaken for a
        // correct result.
        size_t childrenAtAwake = 99;
        void Awake() override { childrenAtAwake = GetTransform().ChildCount(); }
    };
    Probe* probe = nullptr;
    // Instantiate holds back Awake until this function has returned. The probe is added before the
    // cell exists and still counts one child in Awake; had Awake run inside AddComponent, it would
    // have counted none.
    ObjectTemplate tmpl = [&](GameObject& root) {
        root.SetName("block");
        probe = &root.AddComponent<Probe>();
        world.CreateObject("cell", &root.GetTransform()).AddComponent<Recorder>(j, "cell");
        // Checked while the template is still building: the cell's recorder has been added but has
        // received nothing yet.
        EXPECT_TRUE(j.empty());
    };
    GameObject& made = world.Instantiate(tmpl);
    EXPECT_EQ(made.Name(), "block");
    EXPECT_EQ(probe->childrenAtAwake, 1u);
    EXPECT_THAT(j, ElementsAre("cell.Awake", "cell.OnEnable"));
}

TEST(ObjectLifecycle, ApplicationNoticesReachActiveEnabledComponents) {
    Journal j;  // outlives the world, which records into it while shutting down
    World world;
    world.CreateObject("on").AddComponent<Recorder>(j, "on");
    GameObject& off = world.CreateObject("off");
    off.AddComponent<Recorder>(j, "off");
    off.SetActive(false);
    j.clear();
    // The notices are delivered inside these calls, with no Step between sending and checking. The
    // inactive object must leave no entry at all.
    world.SendApplicationPause(true);
    world.SendApplicationFocus(false);
    world.SendApplicationPause(false);
    world.SendApplicationQuit();
    EXPECT_THAT(j, ElementsAre("on.Pause", "on.Blur", "on.Resume", "on.Quit"));
}

TEST(Transform, WorldPositionFollowsParentAndReparentingKeepsIt) {
    World world;
    GameObject& parent = world.CreateObject("parent");
    GameObject& child = world.CreateObject("child", &parent.GetTransform());
    parent.GetTransform().SetLocalPosition({10, 0});
    parent.GetTransform().SetLocalScale({2, 2, 1});
    parent.GetTransform().SetLocalEulerAngles({0, 0, 90});
    child.GetTransform().SetLocalPosition({1, 0});
    // Scale, then rotation, then translation: the local point (1, 0) doubles to (2, 0), turns by
    // 90 degrees to (0, 2) and moves by (10, 0) to (10, 2).
    const Vector3 p = child.GetTransform().Position();
    EXPECT_NEAR(p.x, 10, 1e-4);
    EXPECT_NEAR(p.y, 2, 1e-4);
    // Detaching keeps the world pose, so the local values take over what the parent supplied:
    // position (10, 2), scale 2 and a turn of 90 degrees. Attaching again must undo this and give
    // (1, 0).
    child.GetTransform().SetParent(nullptr);
    EXPECT_NEAR(child.GetTransform().LocalPosition().x, 10, 1e-4);
    EXPECT_NEAR(child.GetTransform().LocalPosition().y, 2, 1e-4);
    EXPECT_NEAR(child.GetTransform().LossyScale().x, 2, 1e-4);
    EXPECT_NEAR(child.GetTransform().EulerAngles().z, 90, 1e-4);
    child.GetTransform().SetParent(&parent.GetTransform());
    EXPECT_NEAR(child.GetTransform().LocalPosition().x, 1, 1e-4);
    EXPECT_NEAR(child.GetTransform().LocalPosition().y, 0, 1e-4);
    // p is the child's own world position, which in its local space is the origin.
    const Vector3 back = child.GetTransform().InverseTransformPoint(p);
    EXPECT_NEAR(back.x, 0, 1e-4);
}

TEST(Transform, HierarchyQueriesAndCycleRefused) {
    World world;
    LogCapture log;
    GameObject& a = world.CreateObject("a");
    GameObject& b = world.CreateObject("b", &a.GetTransform());
    GameObject& c = world.CreateObject("c", &b.GetTransform());
    world.CreateObject("d", &a.GetTransform());
    EXPECT_EQ(a.GetTransform().Find("b/c"), &c.GetTransform());
    EXPECT_EQ(a.GetTransform().Find("b/x"), nullptr);
    // "a" has the children b and d, so b moves from index 0 to index 1, behind d.
    b.GetTransform().SetAsLastSibling();
    EXPECT_EQ(b.GetTransform().SiblingIndex(), 1u);
    // c lies below b, which lies below a, so this would close a loop. The call changes nothing: a
    // stays a root and an error is logged.
    a.GetTransform().SetParent(&c.GetTransform());
    EXPECT_EQ(a.GetTransform().Parent(), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "descendant"));
    c.SetActive(false);
    a.GetTransform().SetParent(nullptr);
    struct Tag : Component {};
    c.AddComponent<Tag>();
    // The search downwards passes over inactive objects unless true is given. The tag sits on c,
    // which was switched off above.
    EXPECT_EQ(a.GetComponentInChildren<Tag>(), nullptr);
    EXPECT_NE(a.GetComponentInChildren<Tag>(true), nullptr);
    // The search upwards begins with the object itself, so c finds its own tag.
    EXPECT_EQ(c.GetComponentInParent<Tag>(), c.GetComponent<Tag>());
}

TEST(Time, FixedStepsAccumulateAndTimeScaleApplies) {
    Journal j;  // outlives the world, which records into it while shutting down
    World world;
    world.CreateObject("o").AddComponent<Recorder>(j, "a");
    // 20 frames of 2.5 steps give 50. The half step left over by one frame has to carry into the
    // next; dropping it would give 40.
    world.Advance(1.0, 0.05);  // 20 frames of 0.05 s: 2.5 fixed steps each
    EXPECT_EQ(std::count(j.begin(), j.end(), "a.FixedUpdate"), 50);
    EXPECT_NEAR(world.Clock().GameTime, 1.0, 1e-6);
    Time::SetTimeScale(0.5f);
    // Half speed turns the 0.1 s frame into 0.05 s of game time, while the unscaled delta keeps
    // the full 0.1 s.
    world.Step(0.1);
    EXPECT_NEAR(Time::DeltaTime(), 0.05, 1e-6);
    EXPECT_NEAR(Time::UnscaledDeltaTime(), 0.1, 1e-6);
    world.Step(5.0);  // a stall: game time is clamped, real time is not
    // The clamp comes before the scale: the 5 s frame is first cut to the maximum and then halved.
    // In the other order the factor 0.5 would not show in the result.
    EXPECT_NEAR(Time::DeltaTime(), FrameClock::DefaultMaximumDeltaTime * 0.5f, 1e-6);
    // 1.0 + 0.1 + 5.0 s: real time adds up whole frames, without scale or clamp.
    EXPECT_NEAR(Time::RealTime(), 6.1, 1e-6);
}

}  // namespace

namespace {

TEST(ObjectTemplates, NamedTemplatesInstantiateAndUnknownNamesLog) {
    World world;
    LogCapture log;
    // Templates are registered by name apart from any world, so the test empties the registry
    // again at its end; otherwise "Cell" would remain for later tests.
    ObjectTemplates::Register("Cell", [](GameObject& root) {
        root.SetName("Cell");
        root.SetLayer(5);
    });
    GameObject* parent = &world.CreateObject("board");
    GameObject* cell = world.Instantiate("Cell", &parent->GetTransform());
    // ASSERT rather than EXPECT, because the following lines dereference the pointer.
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->Name(), "Cell");
    EXPECT_EQ(cell->Layer(), 5);
    EXPECT_EQ(cell->GetTransform().Parent(), &parent->GetTransform());
    // An unknown name is reported by a null result and a log entry that contains the name, so
    // callers have to check the pointer.
    EXPECT_EQ(world.Instantiate("Nothing"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Nothing"));
    ObjectTemplates::Clear();
}

}  // namespace

namespace {

// Destroys its victim at once from inside a lifecycle call.
class Killer : public Component {
public:
    // Not owned. kill() sets it back to null after use, so later calls do nothing instead of
    // reaching a freed object.
    GameObject* Victim = nullptr;
    // Selects the phase in which the victim dies. If true, it goes during Start and the Update
    // that follows finds Victim already null; if false, it goes during Update.
    bool InStart = false;

protected:
    void Start() override {
        if (InStart)
            kill();
    }
    void Update() override { kill(); }

private:
    void kill() {
        if (Victim)
            GetWorld().DestroyImmediate(*Victim);
        Victim = nullptr;
    }
};

// Removes objects while the world is in the middle of calling components. The order of creation
// matters: the killer comes first, then the victim with four recorders, then "after", so the
// removal hits entries still to be visited in the running phase.
TEST(ObjectLifecycle, DestroyImmediateInsideAPhaseIsSafe) {
    Journal j;
    World world;
    for (bool inStart : {false, true}) {
        auto& killer = world.CreateObject("killer").AddComponent<Killer>();
        GameObject& victim = world.CreateObject("victim");
        for (int i = 0; i < 4; ++i)
            victim.AddComponent<Recorder>(j, std::string("v").append(std::to_string(i)));
        world.CreateObject("after").AddComponent<Recorder>(j, "after");
        killer.Victim = &victim;
        killer.InStart = inStart;
        j.clear();
        world.Step(1.0 / 60);
        // Exactly one: zero would mean that the removal made the loop skip "after", two that it
        // was visited again.
        EXPECT_EQ(std::count(j.begin(), j.end(), "after.Update"), 1) << inStart;
        // The killer acts before the victim's first component has its turn, so not even v0 may see
        // an Update in this frame.
        EXPECT_EQ(std::count(j.begin(), j.end(), "v0.Update"), 0) << inStart;
        EXPECT_EQ(std::count(j.begin(), j.end(), "v3.OnDestroy"), 1) << inStart;
        EXPECT_EQ(world.Find("victim"), nullptr);
        // Empties the world for the second round, so that Find("victim") and the counts are not
        // affected by the first.
        world.Clear();
    }
}

}  // namespace

namespace {

class Thrower : public Component {
protected:
    void Update() override { throw std::runtime_error("broken board"); }
};

TEST(ObjectLifecycle, AFailingCallbackIsLoggedAndTheFrameGoesOn) {
    Journal j;
    World world;
    LogCapture log;
    world.CreateObject("bad").AddComponent<Thrower>();
    world.CreateObject("good").AddComponent<Recorder>(j, "good");
    float value = 0;
    // The setter accepts values up to 0.5 and throws beyond that, so the tween from 0 to 1 fails
    // partway through its 0.1 s. The exception must end up in the log and not escape from Advance.
    Tweens::To([&] { return value; },
               [&](float v) {
                   if (v > 0.5f)
                       throw std::runtime_error("bad tween");
                   value = v;
               },
               1, 0.1f);
    world.Advance(0.2);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Update of 'bad' failed: broken board"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "bad tween"));
    // "bad" throws in its Update while "good", created after it, keeps receiving its own; a frame
    // cut short by the exception would starve it.
    EXPECT_GE(std::count(j.begin(), j.end(), "good.Update"), 10);
    EXPECT_EQ(world.GetTweens().ActiveCount(), 0u);
}

}  // namespace

namespace {

TEST(CurrentWorld, TheNewestRemainingWorldTakesOver) {
    // Held by pointer so that it can be destroyed before the second world, which a plain local
    // declared first could not be.
    auto first = std::make_unique<World>();
    World second;
    // Creating another world does not replace the current one. The second takes over when the
    // first is destroyed, and the third has to ask for it through MakeCurrent.
    EXPECT_EQ(World::Current(), first.get());
    first.reset();
    EXPECT_EQ(World::Current(), &second);
    World third;
    third.MakeCurrent();
    EXPECT_EQ(World::Current(), &third);
}

}  // namespace
