/*
 * Drives the scene manager through openings, closings, scene changes, resets and building ahead,
 * and compares the exact order of the callbacks. Screens, payloads and hooks write into one shared
 * call list, so a single comparison shows how their reports interleave. A test typically starts
 * the root screen, adds the screens it needs, empties the list with TakeCalls(), makes a request
 * and then steps frames. Since TakeCalls() clears what it returns, each later comparison covers
 * just the calls made since the previous one.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/engine/render/Canvas.h"
#include "platform/engine/render/Graphic.h"
#include "screens/framework/ControllerSupporter.h"
#include "screens/framework/SceneManager.h"
#include "screens/framework/SceneManagerSupporter.h"
#include "screens/framework/SceneTransition.h"
#include "screens/framework/ScreenFixture.h"

using namespace ZZTest;
using ZZ::SceneManager;
using Calls_t = std::vector<std::string>;

namespace {

// A payload whose callbacks log like the screens do.
ZZ::DataPtr loggingData(const std::string& tag = "data") {
    return std::make_shared<ZZ::Data>(
        [tag](ZZ::Controller& c) { Calls().push_back(tag + ".OnShown(" + c.SceneName() + ")"); },
        [tag](ZZ::Controller& c) { Calls().push_back(tag + ".OnHidden(" + c.SceneName() + ")"); });
}

// Tests install these after the root has started, so its own start-up report does not reach them.
// Tests that skip this call expect no hook entries in their lists.
void installHooks() {
    ZZ::ControllerSupporter::OnSceneShowed = [](const std::string& n) {
        Calls().push_back("hook.shown:" + n);
    };
    ZZ::ControllerSupporter::OnSceneHid = [](const std::string& n) {
        Calls().push_back("hook.hid:" + n);
    };
}

class SceneManagerTest : public ScreenFixture {
protected:
    // Frames from now until the screen reports shown.
    int framesUntilShown(const std::string& name) {
        // Searches the whole call list, so an older entry for the same screen would end the wait
        // at once; empty the list before waiting for a second showing. The match is exact, so a
        // payload's entry such as data.OnShown(Dialog) does not count.
        return StepUntil([&] {
            for (const auto& c : Calls())
                if (c == name + ".OnShown")
                    return true;
            return false;
        });
    }
};

}  // namespace

TEST_F(SceneManagerTest, StartUpSceneIsTheDefaultRootAndKeepsItsDispatcher) {
    StartRoot();
    EXPECT_EQ(TakeCalls(), (Calls_t{"Root.OnActive(null)", "Root.OnFocus(true)", "Root.OnShown"}));
    EXPECT_EQ(StackNames(), (Calls_t{"Root"}));
    EXPECT_EQ(SceneManager::CurrentSceneName(), "Root");
    EXPECT_EQ(Screen("Root")->SceneData().SceneType, ZZ::SceneType::DEFAULT);
    ASSERT_EQ(LiveEventSystems(), 1u);
    // The root keeps hold of its dispatcher through its supporter even though the object is no
    // longer below it in the hierarchy.
    Engine::GameObject* dispatcher = Screen("Root")->Supporter->EventSystem();
    ASSERT_NE(dispatcher, nullptr);
    EXPECT_EQ(dispatcher->GetTransform().Parent(), nullptr)
        << "detached so the root's deactivation keeps it";
    EXPECT_EQ(Screen("Root")->LoadedSeen, (Calls_t{"Root"}));
    EXPECT_EQ(Screen("Root")->ActivatedSeen, (Calls_t{"Root"}));
}

TEST_F(SceneManagerTest, ViewAndPopupOpenInOrderAfterTheFourFrameWait) {
    for (ZZ::SceneType kind : {ZZ::SceneType::VIEW, ZZ::SceneType::POPUP}) {
        SCOPED_TRACE(ZZ::SceneTypeName(kind));
        // GoogleTest runs these once per test, so the loop calls them itself to give the second
        // kind a fresh world and manager.
        TearDown();
        SetUp();
        StartRoot();
        AddScreen("Dialog");
        installHooks();
        TakeCalls();
        if (kind == ZZ::SceneType::VIEW)
            SceneManager::View("Dialog", false, true, loggingData());
        else
            SceneManager::Popup("Dialog", true, loggingData());
        EXPECT_TRUE(SceneManager::ActiveShield()) << "input blocked while it opens";
        EXPECT_EQ(framesUntilShown("Dialog"), 4);  // the load frame is the first of the four
        // The screen below loses focus before the new one is activated. After the wait the screen
        // reports first, then its payload, and the hook comes last.
        EXPECT_EQ(TakeCalls(),
                  (Calls_t{"Root.OnFocus(false)", "Dialog.OnActive(data)", "Dialog.OnFocus(true)",
                           "Dialog.OnShown", "data.OnShown(Dialog)", "hook.shown:Dialog"}));
        EXPECT_FALSE(SceneManager::ActiveShield());
        EXPECT_EQ(StackNames(), (Calls_t{"Root", "Dialog"}));
        EXPECT_TRUE(Active("Root")) << "a view leaves the screens below active";
        EXPECT_EQ(LiveEventSystems(), 1u) << "the dialog's own dispatcher is destroyed";
        // Views and popups share this path; the kind recorded with the screen is what tells them
        // apart.
        EXPECT_EQ(Screen("Dialog")->SceneData().SceneType, kind);
    }
}

TEST_F(SceneManagerTest, ClosingHidesAfterTheWaitAndRefocusesTheScreenBelow) {
    StartRoot();
    AddScreen("Dialog");
    installHooks();
    SceneManager::View("Dialog", false, true, loggingData());
    framesUntilShown("Dialog");
    TakeCalls();

    SceneManager::Close(true);
    EXPECT_TRUE(SceneManager::ActiveShield());
    EXPECT_EQ(StackNames(), (Calls_t{"Root"})) << "popped at once";
    // The closing takes the same four frames as an opening: three pass in silence, and the fourth
    // brings the whole report below.
    Step(3);
    EXPECT_TRUE(TakeCalls().empty());
    Step();
    // The closing screen finishes its own reports, payload and hook included, before the root gets
    // its focus back.
    EXPECT_EQ(TakeCalls(),
              (Calls_t{"Dialog.OnFocus(false)", "Dialog.OnHidden", "data.OnHidden(Dialog)",
                       "hook.hid:Dialog", "Root.OnFocus(true)"}));
    EXPECT_FALSE(SceneManager::ActiveShield());
    EXPECT_FALSE(Active("Dialog"));
    EXPECT_NE(Screen("Dialog"), nullptr) << "a closed screen stays registered";
}

TEST_F(SceneManagerTest, CloseWithOneScreenDoesNothing) {
    StartRoot();
    TakeCalls();
    SceneManager::Close(true);
    SceneManager::BackToScene(true);
    // Ten frames are well past the four-frame wait, so a closing that was merely delayed would
    // show up here.
    Step(10);
    EXPECT_TRUE(TakeCalls().empty());
    EXPECT_EQ(StackNames(), (Calls_t{"Root"}));
    EXPECT_FALSE(SceneManager::ActiveShield());
}

TEST_F(SceneManagerTest, ReopeningARegisteredPopupReusesItWithoutALoad) {
    StartRoot();
    AddScreen("Dialog");
    SceneManager::Popup("Dialog", true);
    framesUntilShown("Dialog");
    ZZ::Controller* first = Screen("Dialog");
    SceneManager::Close(true);
    // Lets the closing finish, so the second opening meets a screen that is registered but
    // inactive.
    Step(4);
    TakeCalls();

    SceneManager::Popup("Dialog", true);
    // Activated within the call: no scene load in between.
    EXPECT_EQ(TakeCalls(),
              (Calls_t{"Root.OnFocus(false)", "Dialog.OnActive(null)", "Dialog.OnFocus(true)"}));
    EXPECT_EQ(Screen("Dialog"), first);
    // Reuse saves the load and not the wait: the screen still takes four frames to report shown.
    EXPECT_EQ(framesUntilShown("Dialog"), 4);

    // One shield per canvas, made once, drawn behind the rest of the canvas.
    Engine::Canvas* canvas = first->Supporter->Canvases().at(0);
    Engine::Transform& shieldT = *canvas->GetTransform().GetChild(0);
    EXPECT_EQ(shieldT.GetGameObject().Name(), "Shield");
    EXPECT_EQ(shieldT.GetGameObject().Layer(), ZZ::ControllerSupporter::UILayer);
    // Counted after two openings, so a shield made anew by each of them would give 2.
    size_t shields = 0;
    for (Engine::Transform* child : canvas->GetTransform().Children())
        shields += child->GetGameObject().Name() == "Shield";
    EXPECT_EQ(shields, 1u);
    auto* image = shieldT.GetGameObject().GetComponent<Engine::Image>();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetColor(), SceneManager::ShieldColor());
    auto* rect = shieldT.GetGameObject().GetComponent<Engine::RectTransform>();
    EXPECT_EQ(rect->AnchorMin(), Engine::Vector2(0, 0));
    EXPECT_EQ(rect->AnchorMax(), Engine::Vector2(1, 1));
    // With the anchors at the canvas corners, these offsets push the shield two units past the
    // canvas on each side, so no uncovered strip is left at the edge.
    EXPECT_EQ(rect->OffsetMin(), Engine::Vector2(-2, -2));
    EXPECT_EQ(rect->OffsetMax(), Engine::Vector2(2, 2));
}

TEST_F(SceneManagerTest, SecondOpeningWhileTheFirstIsPendingLogsAndKeepsTheFirst) {
    StartRoot();
    AddScreen("Dialog");
    Engine::LogCapture log;
    SceneManager::View("Dialog", false, true, loggingData("first"));
    // A request is pending under its scene's name until it is carried out. A second one for that
    // name is refused as a whole, so neither its payload nor its different animation flag takes
    // effect.
    SceneManager::View("Dialog", false, false, loggingData("second"));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Same key! That same key value is : Dialog"));
    framesUntilShown("Dialog");
    const Calls_t calls = TakeCalls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "first.OnShown(Dialog)"), calls.end());
    EXPECT_EQ(std::find(calls.begin(), calls.end(), "second.OnShown(Dialog)"), calls.end());
    EXPECT_EQ(StackNames(), (Calls_t{"Root", "Dialog"}));
}

TEST_F(SceneManagerTest, SceneChangeAskedAgainWhileItsSceneLoadsLeavesTheCoverInPlace) {
    StartRoot();
    AddScreen("Next");
    SceneManager::Scene("Next", false);
    auto* overlay = SceneManager::Transition();
    // Waits until the picture is covered and the scene is on its way, which is the state the
    // repeated request must not disturb.
    StepUntil([&] { return overlay->GetState() == ZZ::SceneTransition::State::SCENE_LOADING; });
    Engine::LogCapture log;
    SceneManager::Scene("Next", false);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Same key! That same key value is : Next"));
    EXPECT_EQ(overlay->GetState(), ZZ::SceneTransition::State::SCENE_LOADING)
        << "the covered picture is not faded out a second time";
    StepUntil([] { return !SceneManager::ActiveShield(); });
    const Calls_t calls = TakeCalls();
    // Exactly one activation shows that the first request still went through and the refused one
    // added nothing.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Next.OnActive(null)"), 1);
    EXPECT_EQ(StackNames(), (Calls_t{"Next"}));
}

TEST_F(SceneManagerTest, LoadingSceneNamedTwiceBeforeItArrivesIsLoadedOnce) {
    AddScreen("Shield");
    Engine::LogCapture log;
    // Named before any root exists, so the load stays pending and the second call meets it.
    SceneManager::SetLoadingSceneName("Shield");
    SceneManager::SetLoadingSceneName("Shield");
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Same key! That same key value is : Shield"));
    StartRoot();
    Step(2);
    EXPECT_EQ(StackNames(), (Calls_t{"Root"})) << "no second copy activated as a root screen";
    size_t copies = 0;
    // The search includes inactive objects, because the loading screen waits switched off; copies
    // already marked for destruction are not counted.
    for (TestScreen* screen : _world->FindObjectsOfType<TestScreen>(true))
        copies += screen->SceneName() == "Shield" && !screen->GetGameObject().IsDestroying();
    EXPECT_EQ(copies, 1u);
    ASSERT_NE(SceneManager::LoadingController(), nullptr);
}

TEST_F(SceneManagerTest, FullScreenViewHidesTheScreenBelowOnlyOnceShown) {
    StartRoot();
    // The slide runs after the four-frame wait, which leaves frames in which the view is moving
    // but not yet shown.
    AddScreen("Full", Motion::Slide);
    SceneManager::View("Full", true, true);
    Step(4);  // the wait is over; the slide is running
    EXPECT_TRUE(Active("Root")) << "still visible while the view slides in";
    TakeCalls();
    framesUntilShown("Full");
    // The covered screen is hidden after the view has reported shown, so there is no frame with
    // nothing behind the slide.
    EXPECT_EQ(TakeCalls(), (Calls_t{"Full.OnShown", "Root.OnHidden"}));
    EXPECT_FALSE(Active("Root"));
    EXPECT_EQ(StackNames(), (Calls_t{"Root", "Full"})) << "the covered screen stays stacked";

    SceneManager::Close(true);
    EXPECT_TRUE(Active("Root")) << "uncovered at once, before the closing slide";
    Step(4);
    // Four frames end the wait and not the slide, so nothing has been reported yet although the
    // root is already active again.
    EXPECT_TRUE(TakeCalls().empty());
    StepUntil([] { return !SceneManager::ActiveShield(); });
    // The root gets OnShown besides its focus because it was reported hidden when the view covered
    // it; a screen below a plain view gets the focus alone.
    EXPECT_EQ(TakeCalls(), (Calls_t{"Full.OnFocus(false)", "Full.OnHidden", "Root.OnFocus(true)",
                                    "Root.OnShown"}));
}

TEST_F(SceneManagerTest, PayloadCallbacksFireAgainWhenHiddenByAnotherPath) {
    StartRoot();
    AddScreen("A");
    AddScreen("Full");
    // Opened without animation, so two steps are enough here in place of the four-frame wait.
    SceneManager::View("A", false, false, loggingData("a"));
    Step(2);
    SceneManager::View("Full", true, false);
    Step(2);
    SceneManager::Close(false);
    Step(2);
    Calls_t payload;
    for (const auto& c : TakeCalls())
        if (c.rfind("a.", 0) == 0)
            payload.push_back(c);
    // Shown when opened, hidden when the full-screen view covers it, and shown again when that
    // view closes: the payload's callbacks are not used up by their first call.
    EXPECT_EQ(payload, (Calls_t{"a.OnShown(A)", "a.OnHidden(A)", "a.OnShown(A)"}));
}

TEST_F(SceneManagerTest, ClearAllChangeHidesOldScreensTopFirstAfterTheFadeOut) {
    StartRoot();
    AddScreen("Dialog");
    AddScreen("Next");
    SceneManager::View("Dialog", false, false);
    Step(2);
    installHooks();
    TakeCalls();

    SceneManager::Scene("Next", true, loggingData());
    // The fade-out lasts 0.25 s, so after 0.2 s the old screens must still be untouched.
    Run(0.2);
    EXPECT_TRUE(TakeCalls().empty()) << "nothing is hidden while the picture fades out";
    EXPECT_TRUE(SceneManager::ActiveShield());
    // Works because the list is empty at this point; the first new entry marks the frame in which
    // the old screens are hidden.
    StepUntil([] { return !Calls().empty(); });
    // Each screen is finished completely, hook included, before the one below it is touched. The
    // root reports losing its focus here although the dialog had already taken it.
    EXPECT_EQ(TakeCalls(), (Calls_t{"Dialog.OnFocus(false)", "Dialog.OnHidden", "hook.hid:Dialog",
                                    "Root.OnFocus(false)", "Root.OnHidden", "hook.hid:Root"}));
    StepUntil([] { return !Calls().empty(); });
    EXPECT_EQ(TakeCalls(), (Calls_t{"Next.OnActive(data)", "Next.OnFocus(true)"}));
    // 0.25 s of fade-in at 60 frames per second: the activation frame was the first of 15.
    EXPECT_EQ(framesUntilShown("Next"), 14);
    EXPECT_EQ(TakeCalls(), (Calls_t{"Next.OnShown", "data.OnShown(Next)", "hook.shown:Next"}));
    EXPECT_EQ(SceneManager::RegisteredScenes(), (Calls_t{"Next"}));
    EXPECT_EQ(StackNames(), (Calls_t{"Next"}));
    EXPECT_EQ(SceneManager::CurrentSceneName(), "Next");
    // The change unloads the old scenes, so their controllers must not be used after it.
    EXPECT_FALSE(_world->IsSceneLoaded("Root"));
    EXPECT_EQ(LiveEventSystems(), 1u);
    EXPECT_FALSE(SceneManager::ActiveShield());
}

TEST_F(SceneManagerTest, SceneChangeTakesOverTheDispatcherAndDropsTheScreensBelow) {
    StartRoot();
    AddScreen("Dialog");
    AddScreen("Other");
    SceneManager::View("Dialog", false, false);
    Step(2);
    Engine::GameObject* rootDispatcher = Screen("Root")->Supporter->EventSystem();
    TakeCalls();
    SceneManager::Scene("Other", false);
    StepUntil([] { return !SceneManager::ActiveShield(); });
    // Unlike in the clear-all change, the new screen is activated before the old ones report
    // hidden. The root lost its focus when the dialog opened and is not told again.
    EXPECT_EQ(TakeCalls(),
              (Calls_t{"Dialog.OnFocus(false)", "Other.OnActive(null)", "Other.OnFocus(true)",
                       "Dialog.OnHidden", "Root.OnHidden", "Other.OnShown"}));
    EXPECT_EQ(StackNames(), (Calls_t{"Other"}));
    // Handing over the same object keeps exactly one live dispatcher throughout; the root's
    // supporter no longer refers to it.
    EXPECT_EQ(Screen("Other")->Supporter->EventSystem(), rootDispatcher) << "moved, not copied";
    EXPECT_EQ(Screen("Root")->Supporter->EventSystem(), nullptr);
    EXPECT_EQ(LiveEventSystems(), 1u);
    EXPECT_TRUE(_world->IsSceneLoaded("Root")) << "a plain scene change keeps the loaded scenes";
}

TEST_F(SceneManagerTest, LoadingTheCurrentSceneAgainClosesEverythingAboveIt) {
    StartRoot();
    AddScreen("A");
    AddScreen("B", Motion::Slide);
    SceneManager::View("A", false, false);
    Step(2);
    SceneManager::View("B", false, false);
    Step(2);
    TakeCalls();
    // The asked-for screen is already at the bottom of the stack, so the request turns into
    // closing what lies above it instead of a load.
    SceneManager::LoadScene("Root", false);
    // A is dropped at once without animation; only B plays its closing movement.
    EXPECT_EQ(TakeCalls(), (Calls_t{"A.OnFocus(false)", "A.OnHidden"}));
    EXPECT_EQ(StackNames(), (Calls_t{"Root"}));
    StepUntil([] { return !SceneManager::ActiveShield(); });
    EXPECT_EQ(TakeCalls(), (Calls_t{"B.OnFocus(false)", "B.OnHidden", "Root.OnFocus(true)"}));
    // No request may stay pending under the root's name, as nothing was loaded for it.
    EXPECT_FALSE(SceneManager::HasCommand("Root"));
}

TEST_F(SceneManagerTest, LoadingScreenAppliesAnEarlierWishAndSurvivesClearAll) {
    AddScreen("Shield");
    SceneManager::SetLoadingSceneName("Shield");
    // The shield already counts the wish, so input is blocked before the screen exists.
    EXPECT_EQ(SceneManager::Loading(true), nullptr) << "not loaded yet: only the wish is kept";
    EXPECT_TRUE(SceneManager::ActiveShield());
    StartRoot();
    ZZ::Controller* loading = SceneManager::LoadingController();
    ASSERT_NE(loading, nullptr);
    // The wish made before the load is applied as soon as the screen arrives, without a second
    // call.
    EXPECT_TRUE(loading->GetGameObject().ActiveSelf());
    EXPECT_EQ(StackNames(), (Calls_t{"Root"})) << "kept outside the stack";
    EXPECT_EQ(LiveEventSystems(), 1u);

    AddScreen("Next");
    // A clear-all change unloads the scenes it leaves; the loading screen must come through it as
    // the same object, since callers keep using its controller.
    SceneManager::Scene("Next", true);
    StepUntil([] { return SceneManager::CurrentSceneName() == "Next"; });
    Step(2);
    EXPECT_EQ(SceneManager::LoadingController(), loading)
        << "persistent across the single-mode load";
    EXPECT_EQ(SceneManager::Loading(false), loading);
    EXPECT_FALSE(loading->GetGameObject().ActiveSelf());
    EXPECT_FALSE(SceneManager::LoadingActive());
    SceneManager::SetLoadingSceneName("Shield");  // already there: nothing is loaded again
    EXPECT_FALSE(SceneManager::HasCommand("Shield"));
}

TEST_F(SceneManagerTest, PrefixAppliesToOpeningsExceptIgnoredNames) {
    StartRoot();
    AddScreen("pre_Dialog");
    AddScreen("Plain");
    SceneManager::SetScenePrefix("pre_");
    SceneManager::SetIgnorePrefixScenes({"Plain"});
    // The name becomes pre_Dialog before it is looked up, while Plain is on the ignore list and is
    // opened as written.
    SceneManager::View("Dialog", false, false);
    Step(2);
    SceneManager::View("Plain", false, false);
    Step(2);
    EXPECT_EQ(StackNames(), (Calls_t{"Root", "pre_Dialog", "Plain"}));
}

TEST_F(SceneManagerTest, UnknownSceneLogsAndDoesNotBlockInput) {
    StartRoot();
    Engine::LogCapture log;
    SceneManager::View("Missing", false, true);
    Step(3);
    // The opening raised the shield before the scene turned out to be missing, so the failure has
    // to lower it again and drop the pending request, or input would stay blocked.
    EXPECT_FALSE(SceneManager::ActiveShield());
    EXPECT_FALSE(SceneManager::HasCommand("Missing"));
    EXPECT_GT(log.Count(Engine::LogLevel::Error), 0u);
}

TEST_F(SceneManagerTest, NonPositiveTimesAreRefused) {
    Engine::LogCapture log;
    SceneManager::SetSceneFadeTime(0);
    SceneManager::SetSceneAnimationTime(-1);
    // Zero and negative times both leave the value that was in force. That is 0.25 here, as set up
    // for these tests, and not the class default.
    EXPECT_FLOAT_EQ(SceneManager::SceneFadeTime(), 0.25f);
    EXPECT_FLOAT_EQ(SceneManager::SceneAnimationTime(), 0.25f);
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning), 2u);
}

TEST_F(SceneManagerTest, ClassSetUpDefaults) {
    // Puts the manager back to its own defaults, which differ from the values the other tests run
    // with.
    SceneManager::Teardown();
    EXPECT_FLOAT_EQ(SceneManager::SceneFadeTime(), 0.5f);
    EXPECT_FLOAT_EQ(SceneManager::SceneAnimationTime(), 0.283f);
    EXPECT_EQ(SceneManager::ShieldColor(), Engine::Color(0.235f, 0.235f, 0.235f, 0.5f));
    ASSERT_NE(SceneManager::Transition(), nullptr);
    EXPECT_EQ(SceneManager::Transition()->GetGameObject().Name(), "SceneTransition");
    EXPECT_FALSE(SceneManager::Transition()->Active());
    ASSERT_NE(SceneManager::Supporter(), nullptr);
    EXPECT_EQ(SceneManager::Supporter()->GetGameObject().Name(), "SceneManagerSupporter");
    EXPECT_TRUE(SceneManager::Supporter()->HasAudioListener());
    SceneManager::RemoveAudioListener();
    // The removed listener is gone only after the next frame, hence the step before the check.
    Step();
    EXPECT_FALSE(SceneManager::Supporter()->HasAudioListener());
    SceneManager::AddAudioListener();
    // Adding is repeatable: the second call finds the listener in place and does not attach
    // another.
    SceneManager::AddAudioListener();
    EXPECT_EQ(SceneManager::Supporter()->GetGameObject().GetComponents<ZZ::AudioListener>().size(),
              1u);
}

TEST_F(SceneManagerTest, TabBarIsAFixedScreenOutsideTheStack) {
    AddScreen("Tabs");
    StartRoot();
    SceneManager::SetTabSceneName("Tabs");
    // The tab scene arrives during this frame; until then there is no controller to look at.
    Step();
    ZZ::Controller* tabs = Screen("Tabs");
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->SceneData().SceneType, ZZ::SceneType::TAB);
    EXPECT_FALSE(tabs->GetGameObject().ActiveSelf()) << "not wanted yet";
    EXPECT_EQ(StackNames(), (Calls_t{"Root"}));
    SceneManager::Tab(true);
    EXPECT_TRUE(tabs->GetGameObject().ActiveSelf());
    EXPECT_FALSE(SceneManager::ActiveShield()) << "only the loading screen blocks the back key";
    // Living in the persistent scene is what keeps the tab bar loaded when a clear-all change
    // unloads the others.
    EXPECT_EQ(tabs->GetGameObject().SceneName(), Engine::World::PersistentSceneName);
}

TEST_F(SceneManagerTest, ResetReloadsTheCurrentSceneWithAClearAllChange) {
    StartRoot();
    TakeCalls();
    SceneManager::Reset(loggingData());
    // The reload is pending under the name of the screen that is still open, so the same name is
    // both current and on its way.
    EXPECT_TRUE(SceneManager::HasCommand("Root"));
    StepUntil([] { return !SceneManager::ActiveShield(); });
    const Calls_t calls = TakeCalls();
    // The old screen reports first and without a payload. The payload given to Reset belongs to
    // the reloaded one, so it hears that screen's OnShown and not the earlier OnHidden.
    EXPECT_EQ(calls, (Calls_t{"Root.OnFocus(false)", "Root.OnHidden", "Root.OnActive(data)",
                              "Root.OnFocus(true)", "Root.OnShown", "data.OnShown(Root)"}));
    EXPECT_EQ(StackNames(), (Calls_t{"Root"}));
}

// A screen built ahead waits hidden and silent; its opening is then the reuse of a loaded screen.
// Asked for while still on its way, it opens as a first opening would, from the one copy built.
TEST_F(SceneManagerTest, ScreenBuiltAheadReportsNothingUntilOpened) {
    for (bool openBeforeBuilt : {false, true}) {
        SCOPED_TRACE(openBeforeBuilt ? "opened while on its way" : "opened once built");
        TearDown();
        SetUp();
        StartRoot();
        AddScreen("Dialog");
        installHooks();
        TakeCalls();
        // Filled by the callback that runs when a screen built ahead is ready.
        std::vector<ZZ::Controller*> readied;
        SceneManager::Preload("Dialog", [&](ZZ::Controller& c) { readied.push_back(&c); });
        SceneManager::Preload("Dialog");  // on its way already: no second copy
        if (!openBeforeBuilt) {
            Step(3);
            ASSERT_EQ(readied.size(), 1u);
            EXPECT_EQ(readied[0], Screen("Dialog"));
            EXPECT_TRUE(TakeCalls().empty()) << "no activation, focus or shown report";
            EXPECT_EQ(StackNames(), (Calls_t{"Root"}));
            EXPECT_FALSE(Active("Dialog"));
            EXPECT_FALSE(SceneManager::ActiveShield());
            SceneManager::Preload("Dialog");  // built already: nothing happens
            Step(2);
            EXPECT_TRUE(TakeCalls().empty());
        }
        SceneManager::View("Dialog", false, true, loggingData());
        EXPECT_TRUE(SceneManager::ActiveShield());
        // The same four frames and the same reports in both rounds, so a caller need not know
        // whether the screen was ready.
        EXPECT_EQ(framesUntilShown("Dialog"), 4);
        EXPECT_EQ(TakeCalls(),
                  (Calls_t{"Root.OnFocus(false)", "Dialog.OnActive(data)", "Dialog.OnFocus(true)",
                           "Dialog.OnShown", "data.OnShown(Dialog)", "hook.shown:Dialog"}));
        // An opening that overtakes the building takes the screen for itself, and the ready
        // callback is then not run.
        EXPECT_EQ(readied.size(), openBeforeBuilt ? 0u : 1u);
        EXPECT_EQ(StackNames(), (Calls_t{"Root", "Dialog"}));
        EXPECT_TRUE(Active("Dialog"));
        // The root and the dialog, inactive ones included; a second dialog built by the opening
        // would make it 3.
        EXPECT_EQ(_world->FindObjectsOfType<TestScreen>(true).size(), 2u) << "one copy of each";
        SceneManager::Close(true);
        Step(4);
        EXPECT_EQ(TakeCalls(),
                  (Calls_t{"Dialog.OnFocus(false)", "Dialog.OnHidden", "data.OnHidden(Dialog)",
                           "hook.hid:Dialog", "Root.OnFocus(true)"}));
    }
}

TEST_F(SceneManagerTest, BuildingAheadAnUnknownSceneWarnsAndDoesNothing) {
    StartRoot();
    Engine::LogCapture log;
    TakeCalls();
    SceneManager::Preload("Nowhere");
    Step(3);
    // Building ahead is optional, so an unknown name gives a warning, where opening one gives an
    // error.
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning), 1u);
    EXPECT_TRUE(TakeCalls().empty());
    EXPECT_EQ(SceneManager::Registered("Nowhere"), nullptr);
}

#ifndef NDEBUG
// Debug builds stop when the stack and the registry stop describing the same screens; opening
// the loading screen as a view would put a fixed screen on the stack.
TEST_F(SceneManagerTest, FixedScreenOpenedAsAViewStopsWithWhatBroke) {
    AddScreen("Shield");
    SceneManager::SetLoadingSceneName("Shield");
    StartRoot();
    ASSERT_NE(SceneManager::LoadingController(), nullptr);
    // The statement runs in a child process, so the abort does not end this test run. The text is
    // matched as a regular expression against what the child wrote to its error stream.
    EXPECT_DEATH(SceneManager::View("Shield", false, false),
                 "the fixed screen \"Shield\" was pushed on the screen stack");
}
#endif
