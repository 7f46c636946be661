/*
 * Checks how scene changes, the input shield, the back key and panel animations behave frame by
 * frame. Each test starts a root screen or builds a bare canvas, triggers one change, then steps
 * the virtual clock and compares overlay state, alpha, panel position or logged calls. Expected
 * values follow from the fixture's 0.25 s times, 60 frames per second and 1080 by 1920 window, so
 * changing any of those means reworking the numbers here.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/render/Canvas.h"
#include "platform/engine/render/Graphic.h"
#include "platform/engine/render/RectTransform.h"
#include "screens/framework/SceneAnimation.h"
#include "screens/framework/SceneManager.h"
#include "screens/framework/SceneTransition.h"
#include "screens/framework/ScreenFixture.h"

using namespace ZZTest;
using ZZ::SceneManager;
using State = ZZ::SceneTransition::State;

namespace {

class TransitionTest : public ScreenFixture {
protected:
    // Dereferences without a check, so a test must bring up the root scene with StartRoot before
    // using it.
    ZZ::SceneTransition& overlay() { return *SceneManager::Transition(); }
    float overlayAlpha() {
        auto* image = overlay().GetGameObject().GetComponentInChildren<Engine::Image>(true);
        // No real alpha is -1, so a missing image fails the comparison instead of passing as
        // transparent.
        return image ? image->GetColor().a : -1.0f;
    }
    // Matches anything logged since the last TakeCalls, so a test drains the log first when an
    // earlier call of the same name would match.
    bool called(const std::string& call) {
        for (const auto& c : Calls())
            if (c == call)
                return true;
        return false;
    }
    // Costs one frame, which also moves any running fade or slide forward.
    void pressBack() {
        _input->BackKey();
        Step();
    }
    Engine::RectTransform& panelOf(const std::string& name) {
        auto* canvas = Screen(name)->GetGameObject().GetTransform().Find("Canvas/Panel");
        return *canvas->GetGameObject().GetComponent<Engine::RectTransform>();
    }
};

}  // namespace

TEST_F(TransitionTest, EachHalfOfASceneChangeLastsTheFadeTime) {
    StartRoot();
    AddScreen("Next");
    SceneManager::Scene("Next", true);
    // The state changes inside the Scene call itself, before any frame has run, and the alpha
    // still starts at 0.
    EXPECT_EQ(overlay().GetState(), State::SHIELD_FADE_OUT);
    EXPECT_TRUE(overlay().Active());
    EXPECT_FLOAT_EQ(overlayAlpha(), 0.0f);
    Step(6);
    EXPECT_NEAR(overlayAlpha(), 6.0f / 15.0f, 0.001f) << "linear in time";
    // The six frames already stepped are added back, so the total covers the whole fade-out.
    const int fadeOut =
        6 + StepUntil([&] { return overlay().GetState() != State::SHIELD_FADE_OUT; });
    EXPECT_EQ(fadeOut, 15);  // 0.25 s at 60 frames per second
    EXPECT_EQ(overlay().GetState(), State::SCENE_LOADING);
    EXPECT_FLOAT_EQ(overlayAlpha(), 1.0f);
    // The load completes in the next frame, whose activation starts the fade-in from the covering
    // pose; that frame is the first of the fade-in's 15.
    Step();
    EXPECT_EQ(overlay().GetState(), State::SHIELD_FADE_IN);
    EXPECT_NEAR(overlayAlpha(), 14.0f / 15.0f, 0.001f);
    // The leading 1 counts the activating frame stepped above, which already took the alpha from 1
    // to 14/15.
    const int fadeIn = 1 + StepUntil([&] { return called("Next.OnShown"); });
    EXPECT_EQ(fadeIn, 15);
    EXPECT_EQ(overlay().GetState(), State::SHIELD_OFF);
    EXPECT_FALSE(overlay().Active());
    EXPECT_FALSE(overlay().GetGameObject().ActiveSelf());
}

TEST_F(TransitionTest, ShieldOnDuringAFadeInLeavesTheFadeRunning) {
    StartRoot();
    AddScreen("Next");
    SceneManager::Scene("Next", true);
    StepUntil([&] { return overlay().GetState() == State::SHIELD_FADE_IN; });
    Step(3);
    // Raising the shield in mid-fade must not replace the fade state, or the scene would never
    // report OnShown through the normal end of the fade.
    overlay().ShieldOn();
    EXPECT_EQ(overlay().GetState(), State::SHIELD_FADE_IN);
    overlay().ShieldOffIfOn();
    EXPECT_TRUE(overlay().Active()) << "the shield-off step does not cut a fade short";
    StepUntil([&] { return called("Next.OnShown"); });
    EXPECT_EQ(overlay().GetState(), State::SHIELD_OFF);
    EXPECT_FALSE(overlay().Active());
    EXPECT_FLOAT_EQ(overlayAlpha(), 0.0f);
}

TEST_F(TransitionTest, ShieldBlocksInputWithoutChangingThePicture) {
    StartRoot();
    overlay().ShieldOn();
    EXPECT_EQ(overlay().GetState(), State::SHIELD_ON);
    EXPECT_TRUE(overlay().GetGameObject().ActiveSelf());
    Step();
    EXPECT_FLOAT_EQ(overlayAlpha(), 0.0f);
    // The point is the centre of the 1080 by 1920 window, which the full-screen overlay has to
    // cover even while fully transparent.
    const auto hits = _input->RaycastAll({540, 960});
    ASSERT_FALSE(hits.empty());
    EXPECT_TRUE(hits.front()->GetTransform().IsChildOf(overlay().GetTransform()))
        << "the overlay is hit first";
    overlay().ShieldOff();
    EXPECT_EQ(overlay().GetState(), State::SHIELD_OFF);
    EXPECT_FALSE(overlay().Active());
}

// Walks one session through each phase that swallows the back key, with a shown screen in between
// to prove that the key does get through.
TEST_F(TransitionTest, BackKeyIsIgnoredWhileShieldedAndReachesTheTopOtherwise) {
    AddScreen("Shield");
    SceneManager::SetLoadingSceneName("Shield");
    SceneManager::Loading(true);
    StartRoot();
    AddScreen("Dialog", Motion::Slide);
    AddScreen("Next");
    // Drops the start-up entries so that the checks below see only calls made from here on.
    TakeCalls();

    pressBack();
    EXPECT_FALSE(called("Root.OnKeyBack")) << "loading screen wanted";
    SceneManager::Loading(false);

    SceneManager::View("Dialog", false, true);
    pressBack();  // while it opens
    EXPECT_FALSE(called("Dialog.OnKeyBack"));
    EXPECT_FALSE(called("Root.OnKeyBack"));
    StepUntil([&] { return called("Dialog.OnShown"); });

    pressBack();  // shown: the top screen's default handling closes it
    EXPECT_TRUE(called("Dialog.OnKeyBack"));
    TakeCalls();
    // The closing slide starts in the fourth frame, so five steps plus the one in pressBack land
    // inside it.
    Step(5);
    pressBack();  // while it closes
    EXPECT_FALSE(called("Root.OnKeyBack"));
    StepUntil([&] { return called("Dialog.OnHidden"); });

    SceneManager::Scene("Next", true);
    Step(5);
    pressBack();  // during the fade-out
    EXPECT_FALSE(called("Root.OnKeyBack"));
    StepUntil([&] { return overlay().GetState() == State::SHIELD_FADE_IN; });
    pressBack();  // during the fade-in
    EXPECT_FALSE(called("Next.OnKeyBack"));
    StepUntil([&] { return called("Next.OnShown"); });
    pressBack();
    EXPECT_TRUE(called("Next.OnKeyBack"));
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"Next"}))
        << "alone, the back key closes nothing";
}

// Steps through the whole slide at frame precision: one loading frame, three more until the slide
// starts, then 15 moving frames.
TEST_F(TransitionTest, SlideFromTheRightIsLinearOnRealTime) {
    StartRoot();
    AddScreen("Dialog", Motion::Slide);
    SceneManager::View("Dialog", false, true);
    Step();
    EXPECT_EQ(panelOf("Dialog").AnchoredPosition(), ZZ::SceneCanvasAnimation::OffScreen)
        << "out of sight during the wait";
    Step(3);  // the slide starts in this frame
    EXPECT_FLOAT_EQ(panelOf("Dialog").AnchoredPosition().x, 1080.0f);
    for (int frame = 1; frame <= 15; ++frame) {
        SCOPED_TRACE(frame);
        // Checked before each step, so a report arriving before the fifteenth moving frame fails.
        EXPECT_FALSE(called("Dialog.OnShown"));
        Step();
        // Frame 5 gives 1080 * (1 - 5/15) = 720, and frame 15 gives 0.
        const float expected = 1080.0f * (1.0f - std::min(1.0f, frame / 15.0f));
        EXPECT_NEAR(panelOf("Dialog").AnchoredPosition().x, expected, 0.5f);
        EXPECT_FLOAT_EQ(panelOf("Dialog").AnchoredPosition().y, 0.0f);
    }
    EXPECT_TRUE(called("Dialog.OnShown")) << "shown in the frame in which 0.25 s has passed";

    SceneManager::Close(true);
    Step(4);  // the closing slide starts in the fourth frame
    Step(6);
    // Six of 15 frames into the close the panel stands at 432, moving back out to the right.
    EXPECT_NEAR(panelOf("Dialog").AnchoredPosition().x, 1080.0f * 6 / 15, 0.5f)
        << "leaves towards its side";
}

TEST_F(TransitionTest, SlideDirectionsStartFromTheirSide) {
    struct Case {
        ZZ::SceneCanvasAnimation::AnimationDirection Direction;
        Engine::Vector2 Start;
    };
    using D = ZZ::SceneCanvasAnimation::AnimationDirection;
    // Each start lies one full window width or height away from the resting position, with y
    // growing upwards.
    const Case cases[] = {{D::FROM_BOTTOM, {0, -1920}},
                          {D::FROM_TOP, {0, 1920}},
                          {D::FROM_RIGHT, {1080, 0}},
                          {D::FROM_LEFT, {-1080, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.Direction));
        Engine::GameObject& canvas = _world->CreateObject("Canvas");
        canvas.AddComponent<Engine::Canvas>();
        Engine::GameObject& panel = _world->CreateObject("Panel", &canvas.GetTransform());
        panel.AddComponent<Engine::RectTransform>().Stretch();
        // Added directly to a panel without the scene manager, so only the start pose and the
        // configured time are tested.
        auto& slide = panel.AddComponent<ZZ::SceneCanvasAnimation>(c.Direction);
        slide.Show(true);
        EXPECT_EQ(panel.GetComponent<Engine::RectTransform>()->AnchoredPosition(), c.Start);
        EXPECT_FLOAT_EQ(slide.AnimationTime(), 0.25f);
        _world->DestroyImmediate(canvas);
    }
}

TEST_F(TransitionTest, ClipAnimatedScreenReportsShownOneFrameAfterItsLastPose) {
    StartRoot();
    AddScreen("Dialog", Motion::Clip);
    SceneManager::View("Dialog", false, true);
    Step();
    EXPECT_FLOAT_EQ(ClipPose, 0.0f) << "posed at the start of its show clip during the wait";
    Step(3);
    const int frames = StepUntil([&] { return ClipPose >= 1.0f; });
    // One frame of slack is allowed for where the clip's start falls.
    EXPECT_NEAR(frames, 15, 1);
    EXPECT_FALSE(called("Dialog.OnShown"));
    // Unlike the slide, which reports in the frame that reaches its end, a clip needs one further
    // frame after its last pose.
    Step();
    EXPECT_TRUE(called("Dialog.OnShown"));

    SceneManager::Close(true);
    Step(4);
    // ClipPose was left at 1 by the show clip, so reaching -1 proves the hide clip ran to its end.
    StepUntil([&] { return ClipPose <= -1.0f; });
    EXPECT_FALSE(called("Dialog.OnHidden"));
    Step();
    EXPECT_TRUE(called("Dialog.OnHidden"));
}

// With no animation there is nothing to wait for, so a single frame loads, activates and shows the
// screen, and the shield is already down afterwards.
TEST_F(TransitionTest, UnanimatedShowFinishesWithinTheActivatingCall) {
    StartRoot();
    AddScreen("Dialog");
    SceneManager::View("Dialog", false, false);
    Step();  // the load frame activates and shows it
    EXPECT_TRUE(called("Dialog.OnShown"));
    EXPECT_FALSE(SceneManager::ActiveShield());
}
