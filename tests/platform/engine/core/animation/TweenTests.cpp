/*
 * Checks tweens and sequences by the values they write while a World is stepped in frames of 0.01
 * s. The fixture's `value` is read through a getter and written through a setter, so a test can
 * change it between making a tween and its first frame. Tests advance to a chosen moment, compare
 * the value with the easing worked out by hand, then look at callbacks and at what the handle
 * reports. Setters and callbacks capture test locals by reference, so those locals must live as
 * long as the world is advanced.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/engine/core/objects/World.h"

using namespace Engine;
using testing::ElementsAre;

namespace {

constexpr double kTweenFrame = 0.01;

class Tweening : public testing::Test {
protected:
    World world;
    float value = 0;
    // The returned handle may be dropped: the tween runs with the world even if nobody keeps it.
    Tween ToValue(float end, float duration) {
        return Tweens::To([this] { return value; }, [this](float v) { value = v; }, end, duration);
    }
};

struct EaseCase {
    Ease ease;
    float at;
    float expected;
};

TEST(Easing, CurvesMatchTheirFormulas) {
    // InOutCubic shows both halves: 4 * 0.25^3 = 0.0625 on the way in, and 1 - 4 * 0.25^3 = 0.9375
    // on the way out. The last row passes a time beyond 1, which counts as 1.
    const EaseCase cases[] = {
        {Ease::Linear, 0.25f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::InOutCubic, 0.75f, 0.9375f},
        {Ease::InSine, 0.5f, 1 - std::cos(Mathf::Pi / 4)},
        {Ease::OutSine, 0.5f, std::sin(Mathf::Pi / 4)},
        {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::OutBounce, 1.0f, 1.0f},
        {Ease::Linear, 1.5f, 1.0f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(Evaluate(c.ease, c.at), c.expected, 1e-5)
            << "ease " << int(c.ease) << " at " << c.at;
    // Walks the enum by number up to InOutBounce; an ease placed after that one would not be
    // covered.
    for (int e = 0; e <= int(Ease::InOutBounce); ++e) {
        EXPECT_NEAR(Evaluate(Ease(e), 0), 0, 1e-5) << e;
        EXPECT_NEAR(Evaluate(Ease(e), 1), 1, 1e-5) << e;
    }
    EXPECT_GT(Evaluate(Ease::OutBack, 0.7f), 1.0f);  // overshoots
}

TEST_F(Tweening, ValueTweenUsesOutQuadByDefaultAndReadsStartLate) {
    Tween t = ToValue(10, 1.0f);
    value = 2;  // changed before the tween first runs: it starts from here
    world.Advance(0.5, kTweenFrame);
    // OutQuad at half time is 0.75, so 2 + 8 * 0.75 = 8. A start read when the tween was made, at
    // 0, would give 7.5.
    EXPECT_NEAR(value, 2 + 8 * 0.75f, 1e-3);
    bool completed = false;
    t.OnComplete([&] { completed = true; });
    world.Advance(0.6, kTweenFrame);
    EXPECT_FLOAT_EQ(value, 10);
    EXPECT_TRUE(completed);
    // The handle still answers after the end: no longer active, yet known to have completed.
    EXPECT_FALSE(t.IsActive());
    EXPECT_TRUE(t.IsComplete());
}

TEST_F(Tweening, DelayRealtimeAndTimeScale) {
    Tween game = ToValue(1, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f);
    float real = 0;
    Tweens::To([&] { return real; }, [&](float v) { real = v; }, 1, 1.0f)
        .SetEase(Ease::Linear)
        .SetRealtime();
    // Uses up exactly the delay of the first tween while the realtime one, which has no delay,
    // gets half way.
    world.Advance(0.5, kTweenFrame);
    EXPECT_FLOAT_EQ(value, 0);
    Time::SetTimeScale(0);
    world.Advance(0.5, kTweenFrame);
    EXPECT_FLOAT_EQ(value, 0);  // game time stood still
    EXPECT_FLOAT_EQ(real, 1);   // real time did not
    // The scale is set through a static call, not on this world, so it must go back to 1 before
    // game time can move again.
    Time::SetTimeScale(1);
    world.Advance(0.25, kTweenFrame);
    EXPECT_NEAR(value, 0.25f, 1e-3);
    EXPECT_TRUE(game.IsPlaying());
}

TEST_F(Tweening, LoopsRestartYoyoAndEndless) {
    int steps = 0;
    ToValue(1, 0.1f).SetEase(Ease::Linear).SetLoops(3, LoopType::Yoyo).OnStepComplete([&] {
        ++steps;
    });
    // Yoyo passes run 0 to 1, 1 to 0 and 0 to 1, in 0.1 s each. 0.15 s is the middle of the second
    // pass, and an odd number of passes ends at 1.
    world.Advance(0.15, kTweenFrame);
    EXPECT_NEAR(value, 0.5f, 1e-3);  // half way back
    world.Advance(0.2, kTweenFrame);
    EXPECT_FLOAT_EQ(value, 1);
    EXPECT_EQ(steps, 3);

    float endless = 0;
    Tween forever = Tweens::To([&] { return endless; }, [&](float v) { endless = v; }, 1, 0.1f)
                        .SetEase(Ease::Linear)
                        .SetLoops(-1);
    // Ten full loops of 0.1 s and half of the eleventh.
    world.Advance(1.05, kTweenFrame);
    EXPECT_NEAR(endless, 0.5f, 1e-3);
    EXPECT_TRUE(forever.IsActive());
    EXPECT_FLOAT_EQ(forever.Duration(), -1);
    // With no last loop to wait for, Complete puts the value on the end of the range and ends the
    // tween.
    forever.Complete();
    EXPECT_FLOAT_EQ(endless, 1);
    EXPECT_FALSE(forever.IsActive());
}

TEST_F(Tweening, SequenceAppendJoinIntervalAndCallbacksInTimeOrder) {
    World& w = world;
    GameObject& o = w.CreateObject("o");
    Transform& t = o.GetTransform();
    std::vector<std::string> log;
    Sequence s = Tweens::NewSequence();
    // Timeline: the first move runs from 0 to 0.1 s and the joined tween from 0 to 0.2 s. The
    // callback comes at 0.2 s, after the longer of the two, the interval lasts until 0.3 s and the
    // second move ends at 0.4 s.
    s.Append(Tweens::LocalMoveX(t, 1, 0.1f).SetEase(Ease::Linear))
        .Join(ToValue(5, 0.2f).SetEase(Ease::Linear))
        .AppendCallback([&] { log.push_back("x=" + std::to_string(int(t.LocalPosition().x))); })
        .AppendInterval(0.1f)
        .Append(Tweens::LocalMoveX(t, 3, 0.1f).SetEase(Ease::Linear))
        .OnComplete([&] { log.push_back("complete"); });
    EXPECT_NEAR(s.Duration(), 0.4f, 1e-5);  // the join is longer than the tween it joins
    w.Advance(0.05, kTweenFrame);
    EXPECT_NEAR(t.LocalPosition().x, 0.5f, 1e-3);
    // A quarter of the joined tween's 0.2 s has passed: 5 * 0.25 = 1.25.
    EXPECT_NEAR(value, 1.25f, 1e-3);
    w.Advance(0.2, kTweenFrame);
    EXPECT_THAT(log, ElementsAre("x=1"));
    EXPECT_FLOAT_EQ(value, 5);
    EXPECT_NEAR(t.LocalPosition().x, 1, 1e-4);  // interval: the last tween has not begun
    w.Advance(0.2, kTweenFrame);
    EXPECT_NEAR(t.LocalPosition().x, 3, 1e-4);
    EXPECT_THAT(log, ElementsAre("x=1", "complete"));
}

TEST_F(Tweening, LoopingSequenceRestartsFromTheFirstPose) {
    int calls = 0;
    Sequence s = Tweens::NewSequence();
    s.Append(ToValue(1, 0.1f).SetEase(Ease::Linear)).AppendCallback([&] { ++calls; });
    s.SetLoops(3);
    world.Advance(0.15, kTweenFrame);
    // Half way through the second pass. The pass starts from 0 again; had it started from the 1
    // where the first pass ended, the value would have stayed at 1.
    EXPECT_NEAR(value, 0.5f, 1e-3);
    EXPECT_EQ(calls, 1);
    world.Advance(0.2, kTweenFrame);
    EXPECT_FLOAT_EQ(value, 1);
    EXPECT_EQ(calls, 3);
    EXPECT_TRUE(s.IsComplete());
}

TEST_F(Tweening, KillByIdCompleteAndDelayedCall) {
    GameObject& o = world.CreateObject("o");
    Transform& t = o.GetTransform();
    Tweens::Scale(t, 2.0f, 1.0f);
    bool killed = false;
    Tweens::LocalMoveY(t, 5, 1.0f).OnKill([&] { killed = true; });
    world.Advance(0.1, kTweenFrame);
    EXPECT_TRUE(Tweens::IsTweening(&t));
    // Tweens made on a transform carry its address as their id, so one call ends both the scale
    // and the move and returns how many it ended.
    EXPECT_EQ(Tweens::Kill(&t), 2);
    EXPECT_TRUE(killed);
    EXPECT_FALSE(Tweens::IsTweening(&t));
    const float y = t.LocalPosition().y;
    world.Advance(0.5, kTweenFrame);
    // Kill leaves the position where the last frame put it, without jumping to the end value.
    EXPECT_FLOAT_EQ(t.LocalPosition().y, y);

    Tweens::LocalMoveX(t, 4, 1.0f);
    // Jumps to the end value without a world frame; the count of 1 also shows that the two killed
    // tweens are gone.
    EXPECT_EQ(Tweens::Complete(&t), 1);
    EXPECT_FLOAT_EQ(t.LocalPosition().x, 4);

    int fired = 0;
    Tweens::DelayedCall(0.3f, [&] { ++fired; });
    world.Advance(0.25, kTweenFrame);
    EXPECT_EQ(fired, 0);
    world.Advance(0.1, kTweenFrame);
    EXPECT_EQ(fired, 1);
}

TEST_F(Tweening, DestroyedTargetEndsItsTweensSilently) {
    GameObject& o = world.CreateObject("o");
    bool completed = false;
    Tween t = Tweens::LocalMoveX(o.GetTransform(), 4, 0.5f).OnComplete([&] { completed = true; });
    Sequence s = Tweens::NewSequence();
    // After the single step below, the move is already running while this scale still waits behind
    // the interval, so both a started and an unstarted tween lose their target.
    s.AppendInterval(0.1f).Append(Tweens::Scale(o.GetTransform(), 3.0f, 0.5f));
    world.Step(kTweenFrame);
    world.Destroy(o);
    world.Advance(1.0, kTweenFrame);  // would touch freed memory if the tweens went on
    EXPECT_FALSE(t.IsActive());
    EXPECT_FALSE(completed);
}

TEST_F(Tweening, FromRelativeAndSequenceLockedOnceStarted) {
    value = 3;
    ToValue(1, 0.1f).From();
    world.Step(kTweenFrame);
    // From swaps the ends: the tween runs from 1 to the current 3. One frame is a tenth of the
    // duration, OutQuad(0.1) = 0.19, so the value is 1.38.
    EXPECT_NEAR(value, 1 + 2 * Evaluate(Ease::OutQuad, 0.1f), 1e-3);  // from 1 towards 3
    world.Advance(0.2, kTweenFrame);
    EXPECT_FLOAT_EQ(value, 3);
    // Relative means the end is added to the start: 3 + 2 = 5.
    ToValue(2, 0.1f).SetRelative();
    world.Advance(0.2, kTweenFrame);
    EXPECT_FLOAT_EQ(value, 5);

    LogCapture log;
    Sequence s = Tweens::NewSequence();
    s.AppendInterval(1);
    // One frame is enough to start the sequence; the Append after it is refused with a warning.
    world.Step(kTweenFrame);
    s.Append(ToValue(0, 0.1f));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "cannot change"));
}

}  // namespace

namespace {

TEST_F(Tweening, NestedSequenceInsertPauseAndKillWithComplete) {
    float other = 0;
    Sequence inner = Tweens::NewSequence();
    inner.Append(Tweens::To([&] { return other; }, [&](float v) { other = v; }, 2, 0.1f)
                     .SetEase(Ease::Linear));
    Sequence outer = Tweens::NewSequence();
    // The given times set the order, not the order of the calls: the part inserted last plays
    // first. The length is 0.2 + 0.1 s.
    outer.Insert(0.2f, inner).Insert(0, ToValue(1, 0.1f).SetEase(Ease::Linear));
    EXPECT_NEAR(outer.Duration(), 0.3f, 1e-5);
    world.Advance(0.15, kTweenFrame);
    EXPECT_FLOAT_EQ(value, 1);
    EXPECT_FLOAT_EQ(other, 0);  // the inner sequence starts at 0.2 s
    outer.Pause();
    world.Advance(0.2, kTweenFrame);
    EXPECT_FLOAT_EQ(other, 0);
    EXPECT_TRUE(outer.IsActive());
    EXPECT_FALSE(outer.IsPlaying());
    outer.Play();
    // Goes on from 0.15 s, where it was paused, to 0.25 s, which is half way through the inner
    // tween.
    world.Advance(0.1, kTweenFrame);
    EXPECT_NEAR(other, 1, 0.05f);
    bool completed = false, killed = false;
    outer.OnComplete([&] { completed = true; }).OnKill([&] { killed = true; });
    // Passing true completes before killing: the nested tween lands on its end value and both
    // callbacks run.
    outer.Kill(true);
    EXPECT_FLOAT_EQ(other, 2);
    EXPECT_TRUE(completed);
    EXPECT_TRUE(killed);
}

TEST_F(Tweening, TweensMadeByACallbackStartNextFrame) {
    float second = 0;
    ToValue(1, 0.05f).OnComplete([&] {
        Tweens::To([&] { return second; }, [&](float v) { second = v; }, 1, 0.05f)
            .SetEase(Ease::Linear);
    });
    world.Advance(0.05, kTweenFrame);  // the first ends in the fifth frame
    EXPECT_FLOAT_EQ(value, 1);
    EXPECT_FLOAT_EQ(second, 0);
    // The new tween gets its first 0.01 s only now, a fifth of its 0.05 s. Had it also run in the
    // frame that made it, the value would be 0.4.
    world.Step(kTweenFrame);
    EXPECT_NEAR(second, 0.2f, 1e-3);
}

}  // namespace
