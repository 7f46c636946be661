/*
 * Runs screen tests against a live engine world without a real clock. SetUp builds the world and
 * input system and resets the scene manager, AddScreen registers scenes driven by a TestScreen,
 * and Step advances input and world together. The lifecycle callbacks append to one static list
 * behind Calls(), which tests read in place or drain with TakeCalls. That list and the scene
 * manager outlive a single fixture, so both are reset around each test.
 */
#include "screens/framework/ScreenFixture.h"

#include "platform/engine/core/animation/ClipPlayer.h"
#include "platform/engine/render/Canvas.h"
#include "platform/engine/render/Screen.h"
#include "screens/framework/ControllerSupporter.h"
#include "screens/framework/ObjectTemplates.h"
#include "screens/framework/SceneManager.h"
#include "screens/framework/SceneTransition.h"

namespace ZZTest {

std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

void TestScreen::log(const std::string& call) {
    Calls().push_back(_name + "." + call);
}

void TestScreen::OnActive(ZZ::DataPtr data) {
    log(data ? "OnActive(data)" : "OnActive(null)");
}
void TestScreen::OnFocus(bool isFocus) {
    log(isFocus ? "OnFocus(true)" : "OnFocus(false)");
}
void TestScreen::OnShown() {
    log("OnShown");
}
void TestScreen::OnHidden() {
    log("OnHidden");
}
// Logged before the base handler runs, so the entry precedes any calls that closing the screen
// sets off.
void TestScreen::OnKeyBack() {
    log("OnKeyBack");
    Controller::OnKeyBack();
}
// Kept per screen instead of in Calls(), so these notifications never mix with the lifecycle log.
void TestScreen::OnAnySceneLoaded(ZZ::Controller& controller) {
    LoadedSeen.push_back(controller.SceneName());
}
void TestScreen::OnAnySceneActivated(ZZ::Controller& controller) {
    ActivatedSeen.push_back(controller.SceneName());
}

// The world becomes current before the input system is created. Both times of 0.25 s equal 15
// frames of 1/60 s, the count the timing tests rely on.
void ScreenFixture::SetUp() {
    Calls().clear();
    Engine::Screen::SetWindowSize(1080, 1920);
    _world = std::make_unique<Engine::World>();
    _world->MakeCurrent();
    _input = std::make_unique<Engine::InputSystem>();
    _input->MakeCurrent();
    ZZ::SceneManager::Teardown();
    ZZ::SceneManager::SetSceneFadeTime(0.25f);
    ZZ::SceneManager::SetSceneAnimationTime(0.25f);
}

// The static hooks go first, since they may hold a finished test's locals. The scene manager is
// torn down while the world still exists.
void ScreenFixture::TearDown() {
    ZZ::ControllerSupporter::OnSceneShowed = nullptr;
    ZZ::ControllerSupporter::OnSceneHid = nullptr;
    ZZ::SceneManager::Teardown();
    ZZ::ObjectTemplates::Restore();
    _world->Clear();
    _input.reset();
    _world.reset();
}

void ScreenFixture::AddScreen(const std::string& name, Motion motion) {
    ZZ::RegisterScreen<TestScreen>(
        *_world, name,
        [this, motion](ZZ::ScreenBuilder& screen, TestScreen&) {
            Engine::GameObject& canvas = screen.AddCanvas("Canvas", 10);
            Engine::GameObject& panel = screen.AddPanel(canvas);
            if (motion == Motion::Slide) {
                screen.UseSlideAnimation(panel);
            } else if (motion == Motion::Clip) {
                auto& player = panel.AddComponent<Engine::ClipPlayer>();
                for (const char* clipName : {"Show", "Hide"}) {
                    Engine::AnimationClip clip(clipName, 1.0f);
                    // Show runs from 0 to 1 and Hide from 0 to -1, so the sign of ClipPose tells
                    // which clip wrote it.
                    const float sign = std::string(clipName) == "Show" ? 1.0f : -1.0f;
                    clip.AddCurve({{0, 0}, {1, sign}},
                                  [this](Engine::GameObject&, float v) { ClipPose = v; });
                    player.AddClip(std::move(clip));
                }
                screen.UseClipAnimation(panel);
            }
        },
        name);
}

void ScreenFixture::StartRoot(const std::string& name) {
    AddScreen(name);
    _world->LoadScene(name);
    Step();
    StepUntil(
        [] { return ZZ::SceneManager::Transition() && !ZZ::SceneManager::Transition()->Active(); });
}

void ScreenFixture::Step(int frames) {
    for (int i = 0; i < frames; ++i) {
        // Input goes first, so a key queued before Step is handled ahead of that frame's world
        // update.
        _input->Dispatch(_world->Clock().RealTime);
        _world->Step(Frame);
    }
}

void ScreenFixture::Run(double seconds) {
    // The small tolerance absorbs rounding: 15 frames may sum to just under 0.25, which would
    // otherwise cost a sixteenth.
    const double end = _world->Clock().RealTime + seconds - 1e-9;
    while (_world->Clock().RealTime < end)
        Step();
}

int ScreenFixture::StepUntil(const std::function<bool()>& done, int limit) {
    int frames = 0;
    // A condition that already holds returns 0 without stepping; reaching the limit returns the
    // limit and raises no failure.
    while (!done() && frames < limit) {
        Step();
        ++frames;
    }
    return frames;
}

TestScreen* ScreenFixture::Screen(const std::string& name) const {
    return dynamic_cast<TestScreen*>(ZZ::SceneManager::Registered(name));
}

std::vector<std::string> ScreenFixture::StackNames() const {
    std::vector<std::string> names;
    for (ZZ::Controller* c : ZZ::SceneManager::Stack())
        names.push_back(c ? c->SceneName() : "?");
    return names;
}

std::vector<std::string> ScreenFixture::TakeCalls() {
    std::vector<std::string> calls;
    calls.swap(Calls());
    return calls;
}

size_t ScreenFixture::LiveEventSystems() const {
    size_t live = 0;
    for (Engine::EventSystem* e : _world->FindObjectsOfType<Engine::EventSystem>(true))
        if (!e->IsDestroying() && !e->GetGameObject().IsDestroying())
            ++live;
    return live;
}

bool ScreenFixture::Active(const std::string& name) const {
    TestScreen* screen = Screen(name);
    return screen && screen->GetGameObject().ActiveSelf();
}

}  // namespace ZZTest
