#include <gtest/gtest.h>

#include "platform/engine/core/input/Input.h"
#include "platform/engine/core/objects/World.h"
#include "platform/engine/render/Screen.h"
#include "screens/Loading.h"
#include "screens/framework/SceneManager.h"
#include "screens/framework/ScreenBuilder.h"

// The loading screen shows the content of its type each time it is switched on.
TEST(LoadingScreen, ShowsTheContentOfItsType) {
    Engine::Screen::SetWindowSize(540, 960);
    Engine::World world;
    world.MakeCurrent();
    Engine::InputSystem input;
    input.MakeCurrent();
    ZZ::SceneManager::Teardown();
    world.CreateObject("EventSystem").AddComponent<Engine::EventSystem>();  // the root screen's
    ZZ::RegisterScreen<Scenes::Loading>(world, "Shield", &Scenes::Loading::BuildContent);
    ZZ::SceneManager::SetLoadingSceneName("Shield");
    ZZ::SceneManager::Loading(true);
    world.Step(1.0 / 60);

    auto* loading = dynamic_cast<Scenes::Loading*>(ZZ::SceneManager::LoadingController());
    ASSERT_NE(loading, nullptr);
    Engine::Transform& canvas = *loading->GetTransform().Find("Canvas");
    Engine::GameObject& spinner = canvas.Find("Loading")->GetGameObject();
    Engine::GameObject& still = canvas.Find("Preloading")->GetGameObject();
    EXPECT_EQ(loading->Type(), Scenes::LoadingType::Loading);
    EXPECT_TRUE(spinner.ActiveSelf());
    EXPECT_FALSE(still.ActiveSelf());

    loading->SetType(Scenes::LoadingType::Preloading);
    EXPECT_FALSE(spinner.ActiveSelf());
    EXPECT_TRUE(still.ActiveSelf());

    // Hidden after a frame on screen: a picture of it fades away without taking the pointer,
    // then goes.
    world.Step(1.0 / 60);
    ZZ::SceneManager::Loading(false);
    Engine::GameObject* curtain = world.Find(Scenes::Loading::CurtainName);
    ASSERT_NE(curtain, nullptr);
    world.Step(1.0 / 60);
    EXPECT_TRUE(input.RaycastAll({270, 480}).empty());
    world.Advance(0.4);
    EXPECT_EQ(world.Find(Scenes::Loading::CurtainName), nullptr);

    // Shown again: still the chosen content; the background takes the pointer.
    ZZ::SceneManager::Loading(true);
    EXPECT_TRUE(still.ActiveSelf());
    const auto hits = input.RaycastAll({270, 480});
    ASSERT_FALSE(hits.empty());
    EXPECT_TRUE(hits.front()->GetTransform().IsChildOf(loading->GetTransform()));

    ZZ::SceneManager::Teardown();
    world.Clear();
}
