/*
 * Checks how a World loads, unloads and tracks scenes. A scene is a builder function registered
 * under a name; LoadScene returns an operation at once, and the next Step runs the builder and
 * completes it. The tests therefore request, step, and then look at the operation, the object
 * count, the scene lists and the journal. The fixture's scenes each build one root with a Recorder
 * tagged with the scene's name.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/engine/core/objects/Recorder.h"
#include "platform/engine/core/objects/World.h"

using namespace Engine;
using EngineTest::Journal;
using EngineTest::Only;
using EngineTest::Recorder;
using testing::ElementsAre;

namespace {

constexpr double kSceneFrame = 1.0 / 60.0;

class Scenes : public testing::Test {
protected:
    void SetUp() override {
        // Each builder captures the name as a pointer by value. It points to a string literal, so
        // it stays valid when the builder runs long after this loop has ended.
        for (const char* name : {"Bootstrap", "Gameplay", "Popup"})
            world.RegisterScene(name, [this, name](World& w) {
                w.CreateObject(std::string(name) + "Root").AddComponent<Recorder>(j, name);
            });
    }
    Journal j;  // outlives the world, which records into it while shutting down
    World world;
};

TEST_F(Scenes, LoadFinishesInALaterFrame) {
    auto op = world.LoadScene("Bootstrap");
    bool completed = false;
    // Registering after the request is early enough, because nothing is built before the next
    // Step.
    op->OnCompleted([&] { completed = true; });
    EXPECT_FALSE(op->IsDone());
    EXPECT_EQ(world.ObjectCount(), 0u);
    world.Step(kSceneFrame);
    EXPECT_TRUE(op->IsDone());
    EXPECT_TRUE(completed);
    EXPECT_FALSE(op->Failed());
    EXPECT_EQ(world.ActiveScene(), "Bootstrap");
    EXPECT_EQ(world.SceneRoots("Bootstrap").size(), 1u);
    // Built objects take part in the frame that completed the load.
    EXPECT_THAT(j, ElementsAre("Bootstrap.Awake", "Bootstrap.OnEnable", "Bootstrap.Start",
                               "Bootstrap.Update", "Bootstrap.LateUpdate"));
}

TEST_F(Scenes, AdditiveLoadKeepsOthersAndSingleLoadKeepsOnlyPersistent) {
    world.LoadScene("Bootstrap");
    world.Step(kSceneFrame);
    GameObject& manager = world.CreateObject("Manager");
    // Exempts the manager from the single load below, which removes the objects of both loaded
    // scenes.
    world.DontDestroyOnLoad(manager);
    auto additive = world.LoadScene("Popup", LoadSceneMode::Additive);
    world.Step(kSceneFrame);
    EXPECT_TRUE(additive->IsDone());
    EXPECT_THAT(world.LoadedScenes(), ElementsAre("Bootstrap", "Popup"));
    // BootstrapRoot, PopupRoot and Manager.
    EXPECT_EQ(world.ObjectCount(), 3u);
    j.clear();
    world.LoadScene("Gameplay", LoadSceneMode::Single);
    world.Step(kSceneFrame);
    EXPECT_THAT(world.LoadedScenes(), ElementsAre("Gameplay"));
    EXPECT_NE(world.Find("Manager"), nullptr);
    EXPECT_EQ(world.Find("BootstrapRoot"), nullptr);
    EXPECT_EQ(world.Find("PopupRoot"), nullptr);
    // Scenes are torn down in the order in which they were loaded.
    EXPECT_EQ(Only(j, {"Destroy"}), (Journal{"Bootstrap.OnDestroy", "Popup.OnDestroy"}));
}

TEST_F(Scenes, ListenersUnknownScenesAndUnload) {
    LogCapture log;
    std::vector<std::string> loaded;
    const int id = world.AddSceneLoadedListener(
        [&](const std::string& name, LoadSceneMode) { loaded.push_back(name); });
    // A failed load still becomes done, so code waiting for IsDone does not hang; Failed() tells
    // the two outcomes apart. The listener is not called for it, as the list with just "Popup"
    // shows.
    auto bad = world.LoadScene("Nowhere");
    world.LoadScene("Popup", LoadSceneMode::Additive);
    world.Step(kSceneFrame);
    EXPECT_TRUE(bad->IsDone());
    EXPECT_TRUE(bad->Failed());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Nowhere"));
    EXPECT_THAT(loaded, ElementsAre("Popup"));
    auto unload = world.UnloadScene("Popup");
    world.Step(kSceneFrame);
    EXPECT_TRUE(unload->IsDone());
    EXPECT_FALSE(world.IsSceneLoaded("Popup"));
    EXPECT_EQ(world.ObjectCount(), 0u);
    world.RemoveSceneLoadedListener(id);
    world.LoadScene("Popup", LoadSceneMode::Additive);
    world.Step(kSceneFrame);
    // "Popup" was loaded a second time, but the removed listener did not add it again.
    EXPECT_EQ(loaded.size(), 1u);
}

TEST_F(Scenes, LoadRequestedDuringCompletionWaitsAnotherFrame) {
    auto first = world.LoadScene("Bootstrap");
    std::shared_ptr<SceneOperation> second;
    // Runs inside the Step that completes the first load. The new request must not be handled in
    // that same Step, so it is still open afterwards and finishes in the next one.
    first->OnCompleted([&] { second = world.LoadScene("Popup", LoadSceneMode::Additive); });
    world.Step(kSceneFrame);
    ASSERT_TRUE(second);
    EXPECT_FALSE(second->IsDone());
    world.Step(kSceneFrame);
    EXPECT_TRUE(second->IsDone());
}

}  // namespace

namespace {

TEST(SceneMembership, ObjectsDetachedToTheRootStayInTheirScene) {
    World world;
    world.RegisterScene("A", [](World& w) {
        GameObject& root = w.CreateObject("root");
        w.CreateObject("events", &root.GetTransform());
    });
    world.RegisterScene("B", [](World& w) { w.CreateObject("other"); });
    world.LoadScene("A");
    world.Step(1.0 / 60);
    world.LoadScene("B", LoadSceneMode::Additive);
    world.Step(1.0 / 60);
    // Makes B active so that the detached object could end up in the wrong scene: if
    // SetParent(nullptr) assigned the active scene, SceneName() would give "B".
    world.SetActiveScene("B");
    GameObject* events = world.Find("events");
    ASSERT_NE(events, nullptr);
    events->GetTransform().SetParent(nullptr);
    EXPECT_EQ(events->SceneName(), "A");
    // Now "root" and the detached "events".
    EXPECT_EQ(world.SceneRoots("A").size(), 2u);
    world.UnloadScene("A");
    world.Step(1.0 / 60);
    // Belonging to A, the detached object goes with A's unloading although it no longer hangs
    // below A's root.
    EXPECT_EQ(world.Find("events"), nullptr);
    EXPECT_NE(world.Find("other"), nullptr);
}

}  // namespace
