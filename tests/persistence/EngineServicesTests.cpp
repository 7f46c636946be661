// The data services on real engine objects: they survive scene loads and receive the frame
// updates and the application's pause and quit notices.
#include <gtest/gtest.h>

#include "persistence/EncryptionUtil.h"
#include "persistence/GameProfiles.h"
#include "persistence/JsonService.h"
#include "persistence/engine/EngineServiceHost.h"
#include "platform/storage/Storage.h"
#include "platform/storage/TestFiles.h"

using namespace ZUserData;
using Profile::GameProfiles;

namespace {

// Adds nothing to Component; it only gives StartRoutine a component in the scene to run Init on.
class Starter : public Engine::Component {};

// Each test starts with Init finished, in a world of its own and with its files in a temporary
// directory.
class EngineServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before Init runs, so that the services' files land in the directory that
        // storedTutorials reads.
        Engine::Storage::SetDataDirectory(_dir.Path());
        _world.MakeCurrent();
        _world.RegisterScene("Gameplay", [](Engine::World& world) { world.CreateObject("Board"); });
        auto& starter = _world.CreateObject("Bootstrap").AddComponent<Starter>();
        auto result = StartRoutine(starter, GameProfiles::Init());
        // Init runs as a routine and needs frames to proceed. The limit of ten turns a routine
        // that never ends into a failed assertion, which also keeps the test body from running.
        for (int i = 0; i < 10 && !result->IsDone(); ++i) {
            _world.Step(1.0 / 60.0);
        }
        ASSERT_TRUE(result->IsDone());
        ASSERT_FALSE(result->e);
    }
    void TearDown() override {
        // The registry is static and would carry its services into the next test, so it is emptied
        // here, while the world still exists.
        GameProfiles::Reset();
        _world.Clear();
    }
    // Reads the count from the file rather than from the live service, so it shows what has been
    // saved and not what is merely held in memory.
    int32_t storedTutorials() {
        return JsonService::ToObject<Profile::ProfileData>(
                   EncryptionUtil::Decrypt(TestFiles::ReadFile(_dir.Path() + "/bad1e")))
            ->TutorialPlayTimes;
    }

    // Declared before the world and therefore destroyed after it, so the directory is still there
    // while the world ends.
    TestFiles::TempDir _dir;
    Engine::World _world;
};

}  // namespace

TEST_F(EngineServicesTest, ServiceObjectsSurviveASceneLoad) {
    auto op = _world.LoadScene("Gameplay");
    _world.Step(1.0 / 60.0);
    _world.Step(1.0 / 60.0);
    ASSERT_TRUE(op->IsDone());
    // The object that ran Init belonged to the old scene and is gone, so the services can't depend
    // on it.
    EXPECT_EQ(_world.Find("Bootstrap"), nullptr);
    for (const char* name :
         {"GameDataService", "ZDelaySaver_ProfileData", "ZDelaySaver_TrackingData"}) {
        Engine::GameObject* object = _world.Find(name);
        ASSERT_NE(object, nullptr) << name;
        EXPECT_EQ(object->SceneName(), Engine::World::PersistentSceneName);
    }
}

TEST_F(EngineServicesTest, DeferredSaveRunsOnTheEngineClock) {
    GameProfiles::ProfileService()->PassTutorial();
    // The two steps bracket the delay: nothing is stored after 29 s, and the save has happened by
    // 30.5 s.
    _world.Advance(29.0);
    EXPECT_EQ(storedTutorials(), 0);
    _world.Advance(1.5);
    EXPECT_EQ(storedTutorials(), 1);
}

TEST_F(EngineServicesTest, PauseAndQuitNoticesSave) {
    GameProfiles::ProfileService()->PassTutorial();
    _world.Step(1.0 / 60.0);
    // Only one frame has passed, far short of the deferred save, so the stored count must come
    // from the pause notice.
    _world.SendApplicationPause(true);
    EXPECT_EQ(storedTutorials(), 1);

    // The callback changes the data while it is being saved; finding 8 in the file shows that it
    // ran before the text was written.
    GameProfiles::GameDataService()->OnSaving = [](GameData& data) { data.Moves = 8; };
    _world.SendApplicationQuit();
    const auto game = JsonService::ToObject<GameData>(
        EncryptionUtil::Decrypt(TestFiles::ReadFile(_dir.Path() + "/pa12ada")));
    EXPECT_EQ(game->Moves, 8);
}

// The world ends before the static registry lets go of its services, as at the program's end.
TEST(EngineServicesLifetimeTest, ServicesOutlivingTheWorldEndCleanly) {
    TestFiles::TempDir dir;
    Engine::Storage::SetDataDirectory(dir.Path());
    {
        Engine::World world;
        world.MakeCurrent();
        auto& starter = world.CreateObject("Bootstrap").AddComponent<Starter>();
        auto result = StartRoutine(starter, GameProfiles::Init());
        world.Advance(0.1);
        ASSERT_TRUE(result->IsDone());
        GameProfiles::ProfileService()->PassTutorial();
        world.Step(1.0 / 60.0);  // a delayed save is pending when the world goes
    }
    GameProfiles::Reset();
    // No value is compared here: the test passes by getting through the Reset after the world's
    // end without a crash.
    SUCCEED();
}
