/*
 * Plays two opposite one-second fades on a ClipPlayer inside a World and checks the pose and the
 * events that come out. Both clips write the same `alpha` and add names to the same `events`, so
 * these two fields show which clip ran and how far. Tests adjust a clip through the ClipState
 * looked up by its name, call Play, then advance the world in small frames.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/engine/core/animation/ClipPlayer.h"
#include "platform/engine/core/objects/World.h"

using namespace Engine;
using testing::ElementsAre;

namespace {

constexpr double kClipFrame = 0.01;

// An overlay-like object: two one-second clips animate `alpha`, each ending with an event.
class Clips : public testing::Test {
protected:
    void SetUp() override {
        GameObject& o = world.CreateObject("overlay");
        player = &o.AddComponent<ClipPlayer>();
        AnimationClip fadeOut("FadeOut", 1.0f);
        fadeOut.AddCurve({{0, 0}, {1, 1}}, [this](GameObject&, float a) { alpha = a; });
        fadeOut.AddEvent(1.0f, [this](GameObject&) { events.push_back("FadedOut"); });
        AnimationClip fadeIn("FadeIn", 1.0f);
        // Falls from 1 to 0, the reverse of FadeOut, so the final `alpha` tells which clip ran
        // last.
        fadeIn.AddCurve({{1, 0}, {0, 1}}, [this](GameObject&, float a) { alpha = a; });
        fadeIn.AddEvent(0.0f, [this](GameObject&) { events.push_back("FadeInBegins"); });
        fadeIn.AddEvent(1.0f, [this](GameObject&) { events.push_back("FadedIn"); });
        player->AddClip(std::move(fadeOut));
        player->AddClip(std::move(fadeIn));
    }
    World world;
    // Not owned here: the component belongs to the overlay object in `world`.
    ClipPlayer* player = nullptr;
    float alpha = -1;
    std::vector<std::string> events;
};

TEST_F(Clips, SpeedSetsTheDurationAndTheEndEventStopsTheClip) {
    player->GetState("FadeOut")->Speed = 1 / 0.25f;  // a 0.25 s fade
    ASSERT_TRUE(player->Play("FadeOut"));
    // At speed 4 these 0.125 s cover half of the clip; one frame moves `alpha` by 0.04, and the
    // tolerance is half of that.
    world.Advance(0.125, kClipFrame);
    EXPECT_NEAR(alpha, 0.5f, 0.02f);
    EXPECT_TRUE(events.empty());
    world.Advance(0.13, kClipFrame);
    EXPECT_FLOAT_EQ(alpha, 1);
    EXPECT_THAT(events, ElementsAre("FadedOut"));
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_FLOAT_EQ((*player)["FadeOut"]->Time, 0);  // rewound for the next play
    world.Advance(0.5, kClipFrame);
    EXPECT_THAT(events, ElementsAre("FadedOut"));  // once only
}

TEST_F(Clips, PoseAtTimeZeroWithPlaySampleStop) {
    ClipState* in = player->GetState("FadeIn");
    in->Time = 0;
    player->Play("FadeIn");
    // Sample writes the pose at once, with no world frame between Play and Stop, so the event at
    // time 0 stays unfired.
    player->Sample();
    player->Stop();
    EXPECT_FLOAT_EQ(alpha, 1);  // the first pose of the fade-in: covered
    world.Advance(0.5, kClipFrame);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(player->IsPlaying());
}

TEST_F(Clips, PlayingAnotherClipStopsTheFirstAndEventsAtZeroFire) {
    player->Play("FadeOut");
    world.Advance(0.5, kClipFrame);
    // FadeOut is cut off at 0.5, before its end, which is why "FadedOut" is missing from the list
    // below.
    player->Play("FadeIn");
    EXPECT_FALSE(player->IsPlaying("FadeOut"));
    world.Advance(1.1, kClipFrame);
    EXPECT_THAT(events, ElementsAre("FadeInBegins", "FadedIn"));
    EXPECT_FLOAT_EQ(alpha, 0);
}

TEST_F(Clips, EventCanChainTheNextClip) {
    AnimationClip chained("Chain", 0.1f);
    // The callback calls Play on the player that is just ending Chain; the clip started here must
    // survive the end of the old one.
    chained.AddEvent(0.1f, [this](GameObject&) { player->Play("FadeOut"); });
    player->AddClip(std::move(chained));
    player->Play("Chain");
    world.Advance(0.12, kClipFrame);
    EXPECT_TRUE(player->IsPlaying("FadeOut"));
    world.Advance(1.0, kClipFrame);
    EXPECT_THAT(events, ElementsAre("FadedOut"));
}

TEST_F(Clips, ManualStatesArePosedNotAdvancedAndLoopsRepeatEvents) {
    ClipState* out = player->GetState("FadeOut");
    out->Manual = true;
    player->Play("FadeOut");
    out->SetNormalizedTime(0.3f);
    world.Advance(0.5, kClipFrame);
    EXPECT_NEAR(alpha, 0.3f, 1e-5);
    EXPECT_NEAR(out->Time, 0.3f, 1e-5);

    out->Manual = false;
    out->Wrap = WrapMode::Loop;
    // The manual pose left Time at 0.3. Counted from 0, 2.55 s pass the end twice, at 1 and 2, and
    // leave the clip at 0.55.
    out->Time = 0;
    player->Play("FadeOut");
    world.Advance(2.55, kClipFrame);
    EXPECT_EQ(std::count(events.begin(), events.end(), "FadedOut"), 2);
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_NEAR(alpha, 0.55f, 0.02f);
}

TEST_F(Clips, UnknownClipIsRefusedWithAWarning) {
    LogCapture log;
    EXPECT_FALSE(player->Play("Show"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Show"));
    EXPECT_EQ(player->GetState("Show"), nullptr);
}

}  // namespace
