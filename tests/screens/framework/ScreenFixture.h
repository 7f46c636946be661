#pragma once
// A world with the scene manager set up, screens that log their lifecycle calls, and frame
// stepping on the virtual clock at 60 frames per second.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/core/input/Input.h"
#include "platform/engine/core/objects/World.h"
#include "screens/framework/Controller.h"
#include "screens/framework/ScreenBuilder.h"

namespace ZZTest {

// Every lifecycle call of every TestScreen, as "Name.Call", in order.
std::vector<std::string>& Calls();

class TestScreen : public ZZ::Controller {
public:
    explicit TestScreen(std::string name) : _name(std::move(name)) {}
    std::string SceneName() const override { return _name; }
    void OnActive(ZZ::DataPtr data) override;
    void OnFocus(bool isFocus) override;
    void OnShown() override;
    void OnHidden() override;
    void OnKeyBack() override;
    void OnAnySceneLoaded(ZZ::Controller& controller) override;
    void OnAnySceneActivated(ZZ::Controller& controller) override;

    std::vector<std::string> LoadedSeen;
    std::vector<std::string> ActivatedSeen;

private:
    void log(const std::string& call);
    std::string _name;
};

enum class Motion { None, Slide, Clip };

class ScreenFixture : public ::testing::Test {
protected:
    static constexpr double Frame = 1.0 / 60.0;

    void SetUp() override;
    void TearDown() override;

    // Registers a screen scene whose one canvas holds a panel (slid or clip-animated if asked).
    void AddScreen(const std::string& name, Motion motion = Motion::None);
    // Loads `name` the way the engine loads the start-up scene, and lets its fade-in end.
    void StartRoot(const std::string& name = "Root");

    void Step(int frames = 1);
    // Whole frames until `seconds` have passed.
    void Run(double seconds);
    // Frames until `done` holds, at most `limit`; the number of frames stepped.
    int StepUntil(const std::function<bool()>& done, int limit = 600);

    TestScreen* Screen(const std::string& name) const;
    std::vector<std::string> StackNames() const;
    std::vector<std::string> TakeCalls();
    size_t LiveEventSystems() const;
    bool Active(const std::string& name) const;

    std::unique_ptr<Engine::World> _world;
    std::unique_ptr<Engine::InputSystem> _input;
    // Clip animation test hook: the "Show"/"Hide" clips write the pose here.
    float ClipPose = -1;
};

}  // namespace ZZTest
