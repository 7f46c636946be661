/*
 * Drives coroutines through a scheduler by hand-fed frame times and checks what ran, in which
 * order and when each coroutine frame was destroyed. Start runs a routine up to its first wait;
 * later frames resume it once that wait is met. Step and Advance run whole frames, while some
 * tests call BeginFrame, Update and EndOfFrame themselves to give game and real time different
 * steps or to look between the passes. Routines write to a shared log, so most expectations are
 * exact sequences that include the sentinels' destruction entries. Owners, handles and completion
 * callbacks cover stopping, failing and finishing.
 */
#include "platform/core/Routine.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Log.h"

namespace {

using Engine::NextFrame;
using Engine::Routine;
using Engine::RoutineHandle;
using Engine::Scheduler;
using Engine::WaitForEndOfFrame;
using Engine::WaitForSeconds;
using Engine::WaitForSecondsRealtime;
using Engine::WaitUntil;

// Declared before the scheduler in every test: the scheduler's destructor destroys waiting
// routines, whose sentinels still write to it.
using Log = std::vector<std::string>;

// Appends "<name> destroyed" when the routine frame that holds it goes away.
struct Sentinel {
    Sentinel(Log& log, std::string name) : L(log), Name(std::move(name)) {}
    ~Sentinel() { L.push_back(Name + " destroyed"); }
    Log& L;
    std::string Name;
};

// The name is taken by value because a coroutine copies its parameters into its frame; a reference
// to the caller's temporary string would dangle after the first wait. The log stays a reference
// and must outlive the routine.
Routine everyFrame(Log& log, std::string name, int frames) {
    for (int i = 0; i < frames; ++i) {
        log.push_back(name + std::to_string(i));
        co_await NextFrame{};
    }
}

TEST(Routine, RunsToItsFirstWaitAtStartThenResumesInStartOrder) {
    Log log;
    Scheduler s;
    s.Start(everyFrame(log, "a", 3));
    s.Start(everyFrame(log, "b", 3));
    EXPECT_EQ(log, (Log{"a0", "b0"}));
    s.Step(1.0 / 60);
    EXPECT_EQ(log, (Log{"a0", "b0", "a1", "b1"}));
    s.Step(1.0 / 60);
    // The third step adds no entry: it resumes both routines from their last wait, their loops
    // end, and the running count drops to zero.
    s.Step(1.0 / 60);
    EXPECT_EQ(log.size(), 6u);
    EXPECT_EQ(s.RunningCount(), 0u);
}

Routine waitGame(Log& log, float seconds) {
    co_await WaitForSeconds{seconds};
    log.push_back("game");
}

Routine waitReal(Log& log, float seconds) {
    co_await WaitForSecondsRealtime{seconds};
    log.push_back("real");
}

TEST(Routine, GameTimeWaitsStopWhileGameTimeIsFrozenRealTimeWaitsDoNot) {
    Log log;
    Scheduler s;
    s.Start(waitGame(log, 0.3f));
    s.Start(waitReal(log, 0.3f));
    for (int i = 0; i < 5; ++i) {
        s.BeginFrame(0.0, 0.1);  // paused game: only real time moves
        s.Update();
        s.EndOfFrame();
    }
    EXPECT_EQ(log, (Log{"real"}));
    // Game time is still 0 after the five paused frames, so the game wait needs three more steps.
    // As a double, 0.3f lies slightly above the sum of three 0.1 steps, so the third step is
    // enough only if the time comparison allows for rounding.
    s.Step(0.1);
    s.Step(0.1);
    EXPECT_EQ(log, (Log{"real"}));
    s.Step(0.1);
    EXPECT_EQ(log, (Log{"real", "game"}));
}

TEST(Routine, WaitResumesInTheFirstFrameThatReachesItsTime) {
    struct Case {
        float Wait;
        double Frame;
        uint64_t ExpectedFrame;
    };
    // The frame expected is the wait divided by the frame time, rounded up: 0.25 at 0.1 is not
    // reached at 0.2, so it ends in frame 3. Rounding errors must not cost an extra frame, as with
    // 0.15f after three steps of 0.05. A wait of zero still suspends until frame 1.
    for (const Case& c : {Case{0.15f, 0.05, 3}, Case{0.5f, 1.0 / 60, 30}, Case{0.0f, 0.1, 1},
                          Case{0.25f, 0.1, 3}}) {
        Scheduler s;
        Log log;
        s.Start(waitGame(log, c.Wait));
        // The frame limit turns a wait that never ends into a failed expectation instead of a
        // hanging test.
        while (log.empty() && s.Frame() < 1000)
            s.Step(c.Frame);
        EXPECT_EQ(s.Frame(), c.ExpectedFrame) << "wait " << c.Wait << " frame " << c.Frame;
    }
}

Routine endOfFrame(Log& log) {
    co_await WaitForEndOfFrame{};
    log.push_back("end of frame");
    // This wait begins inside an end-of-frame pass and must hold until the next frame's pass, or
    // both entries would appear in one frame.
    co_await WaitForEndOfFrame{};
    log.push_back("end of next frame");
}

TEST(Routine, EndOfFrameWaitResumesAfterTheUpdatePass) {
    Log log;
    Scheduler s;
    s.Start(endOfFrame(log));
    s.BeginFrame(0.1, 0.1);
    s.Update();
    EXPECT_TRUE(log.empty());
    s.EndOfFrame();
    EXPECT_EQ(log, (Log{"end of frame"}));
    s.Step(0.1);
    EXPECT_EQ(log, (Log{"end of frame", "end of next frame"}));
}

Routine startsEndOfFrameWaiter(Scheduler& s, Log& log) {
    co_await NextFrame{};
    s.Start(endOfFrame(log));
}

TEST(Routine, RoutineStartedDuringUpdateReachesTheSameFramesEnd) {
    Log log;
    Scheduler s;
    s.Start(startsEndOfFrameWaiter(s, log));
    // One step covers it all: the update pass resumes the outer routine, which starts the waiter
    // up to its first wait, and the end-of-frame pass of the same step resumes the waiter.
    s.Step(0.1);
    EXPECT_EQ(log, (Log{"end of frame"}));
}

TEST(Routine, WaitUntilChecksAtOnceAndThenEveryFrame) {
    Log log;
    Scheduler s;
    bool flag = true;
    // A coroutine lambda's captures live in the lambda object, not in the coroutine frame. Keeping
    // it in a named variable leaves the captures valid when the routine is resumed later; calling
    // a temporary lambda would not.
    auto waiter = [&]() -> Routine {
        co_await WaitUntil{[&] { return flag; }};
        log.push_back("passed");
    };
    s.Start(waiter());
    EXPECT_EQ(log, (Log{"passed"}));  // already true: no suspension

    flag = false;
    s.Start(waiter());
    s.Step(0.1);
    s.Step(0.1);
    EXPECT_EQ(log.size(), 1u);
    flag = true;
    s.Step(0.1);
    EXPECT_EQ(log.size(), 2u);
}

Routine child(Log& log, bool fail) {
    Sentinel guard(log, "child");
    log.push_back("child start");
    co_await WaitForSeconds{0.2f};
    if (fail)
        throw std::runtime_error("child failed");
    log.push_back("child end");
}

Routine parent(Log& log, bool fail, bool catchIt) {
    log.push_back("parent start");
    if (catchIt) {
        try {
            co_await child(log, fail);
        } catch (const std::exception& e) {
            log.push_back(std::string("caught ") + e.what());
        }
    } else {
        co_await child(log, fail);
    }
    log.push_back("parent end");
}

TEST(Routine, NestedRoutineRunsInsideItsCallerAndHandsBackControl) {
    Log log;
    Scheduler s;
    bool done = false;
    s.Start(parent(log, false, false), nullptr, [&](std::exception_ptr e) {
        done = true;
        // A null exception pointer tells the callback that the routine ended normally.
        EXPECT_FALSE(e);
    });
    EXPECT_EQ(log, (Log{"parent start", "child start"}));
    s.Advance(0.25, 0.1);
    EXPECT_EQ(log,
              (Log{"parent start", "child start", "child end", "child destroyed", "parent end"}));
    EXPECT_TRUE(done);
}

TEST(Routine, NestedExceptionCanBeCaughtByTheCaller) {
    Log log;
    Scheduler s;
    Engine::LogCapture capture;
    s.Start(parent(log, true, true));
    s.Advance(0.3, 0.1);
    // The child's guard is destroyed while the exception leaves the child's body, so its entry
    // comes before the caller's handler runs.
    EXPECT_EQ(log, (Log{"parent start", "child start", "child destroyed", "caught child failed",
                        "parent end"}));
    EXPECT_EQ(capture.Count(Engine::LogLevel::Error), 0u);
}

TEST(Routine, UncaughtNestedExceptionReachesTheCompletionCallback) {
    Log log;
    Scheduler s;
    std::string message;
    s.Start(parent(log, true, false), nullptr, [&](std::exception_ptr e) {
        try {
            // An exception_ptr can be read only by rethrowing it, and it must not be null here, so
            // this callback suits only a routine that fails.
            std::rethrow_exception(e);
        } catch (const std::exception& ex) {
            message = ex.what();
        }
    });
    s.Advance(0.3, 0.1);
    EXPECT_EQ(message, "child failed");
    EXPECT_EQ(log.back(), "child destroyed");  // the parent did not go on
    EXPECT_EQ(s.RunningCount(), 0u);
}

TEST(Routine, UnhandledExceptionWithoutCallbackIsLoggedAsError) {
    Log log;
    Scheduler s;
    Engine::LogCapture capture;
    s.Start(parent(log, true, false));
    s.Advance(0.3, 0.1);
    EXPECT_TRUE(capture.Contains(Engine::LogLevel::Error, "child failed"));
}

TEST(Routine, ExceptionBeforeTheFirstWaitEndsTheRoutineInStart) {
    Scheduler s;
    std::exception_ptr error;
    auto thrower = []() -> Routine {
        throw std::logic_error("at once");
        // Never reached, but it makes the lambda a coroutine. Without it the exception would leave
        // thrower() itself, before Start was entered.
        co_return;
    };
    RoutineHandle h = s.Start(thrower(), nullptr, [&](std::exception_ptr e) { error = e; });
    EXPECT_TRUE(error);
    EXPECT_FALSE(s.IsRunning(h));
    s.Step(0.1);
    EXPECT_EQ(s.RunningCount(), 0u);
}

Routine guarded(Log& log, std::string name) {
    Sentinel guard(log, name);
    co_await WaitForSeconds{10.0f};
    log.push_back(name + " finished");
}

TEST(Routine, StopDestroysTheFrameWithoutCallingCompletion) {
    Log log;
    Scheduler s;
    bool done = false;
    RoutineHandle h = s.Start(guarded(log, "r"), nullptr, [&](std::exception_ptr) { done = true; });
    EXPECT_TRUE(s.IsRunning(h));
    s.Stop(h);
    EXPECT_EQ(log, (Log{"r destroyed"}));
    EXPECT_FALSE(s.IsRunning(h));
    // Runs past the routine's 10 second wait, so a timer left behind by the stop would show up as
    // a completion.
    s.Advance(11, 1);
    EXPECT_FALSE(done);
    s.Stop(h);  // a second stop of a gone routine does nothing
    s.Stop(RoutineHandle{});
}

TEST(Routine, StoppingTheOuterRoutineDestroysTheNestedOneToo) {
    Log log;
    Scheduler s;
    RoutineHandle h = s.Start(parent(log, false, false));
    s.Stop(h);
    EXPECT_EQ(log, (Log{"parent start", "child start", "child destroyed"}));
    s.Advance(1, 0.1);
    EXPECT_EQ(log.size(), 3u);
}

TEST(Routine, StopAllStopsOnlyThatOwnersRoutines) {
    Log log;
    Scheduler s;
    // Only the addresses identify the owners; both values are 0 and play no part.
    int ownerA = 0, ownerB = 0;
    s.Start(guarded(log, "a1"), &ownerA);
    s.Start(guarded(log, "b1"), &ownerB);
    s.Start(guarded(log, "a2"), &ownerA);
    EXPECT_EQ(s.RunningCount(&ownerA), 2u);
    s.StopAll(&ownerA);
    EXPECT_EQ(log, (Log{"a1 destroyed", "a2 destroyed"}));
    EXPECT_EQ(s.RunningCount(&ownerA), 0u);
    EXPECT_EQ(s.RunningCount(&ownerB), 1u);
}

TEST(Routine, RoutineStoppingItselfEndsAtItsNextWait) {
    Log log;
    Scheduler s;
    RoutineHandle self;
    auto selfStopping = [&]() -> Routine {
        Sentinel guard(log, "self");
        // The handle is assigned only after Start returns, so the routine has to wait once before
        // it can use it to stop itself.
        co_await NextFrame{};
        // The routine is executing, so its frame cannot be destroyed here. It goes on to its next
        // wait, which is why "after stop" is logged but "never" is not.
        s.Stop(self);
        log.push_back("after stop");
        co_await NextFrame{};
        log.push_back("never");
    };
    self = s.Start(selfStopping());
    s.Step(0.1);
    EXPECT_EQ(log, (Log{"after stop", "self destroyed"}));
    EXPECT_FALSE(s.IsRunning(self));
    s.Step(0.1);
    EXPECT_EQ(log.size(), 2u);
}

TEST(Routine, StopAllFromInsideStopsItselfAndItsSiblingsInTheSamePass) {
    Log log;
    Scheduler s;
    int owner = 0;
    auto stopper = [&]() -> Routine {
        Sentinel guard(log, "stopper");
        co_await NextFrame{};
        s.StopAll(&owner);
        co_await NextFrame{};
        log.push_back("never");
    };
    auto sibling = [&]() -> Routine {
        Sentinel guard(log, "sibling");
        for (int i = 0; i < 5; ++i) {
            log.push_back("sibling" + std::to_string(i));
            co_await NextFrame{};
        }
    };
    // The stopper must be started first: routines resume in start order, and a sibling ahead of it
    // would log "sibling1" before being stopped.
    s.Start(stopper(), &owner);
    s.Start(sibling(), &owner);
    s.Step(0.1);
    // The sibling after the stopper in this frame's pass is not resumed any more.
    EXPECT_EQ(log, (Log{"sibling0", "sibling destroyed", "stopper destroyed"}));
    EXPECT_EQ(s.RunningCount(), 0u);
}

TEST(Routine, RoutineStoppingAnEarlierOneOfTheSamePass) {
    Log log;
    Scheduler s;
    RoutineHandle first = s.Start(everyFrame(log, "first", 5));
    auto stopper = [&]() -> Routine {
        co_await NextFrame{};
        s.Stop(first);
    };
    s.Start(stopper());
    // In this pass the first routine has already logged "first1" when the stopper ends it; the
    // next step shows that it is not resumed again.
    s.Step(0.1);
    s.Step(0.1);
    EXPECT_EQ(log, (Log{"first0", "first1"}));
}

TEST(Routine, InvokeCallsAfterTheDelayInGameOrRealTime) {
    Log log;
    Scheduler s;
    s.Invoke([&] { log.push_back("game 0.15"); }, 0.15f);
    s.Invoke([&] { log.push_back("game 0.1"); }, 0.1f);
    s.Invoke([&] { log.push_back("real 0.2"); }, 0.2f, nullptr, true);
    s.Step(0.05);
    EXPECT_TRUE(log.empty());
    s.Step(0.05);
    EXPECT_EQ(log, (Log{"game 0.1"}));
    s.BeginFrame(0.0, 0.05);
    s.Update();
    s.EndOfFrame();
    EXPECT_EQ(log, (Log{"game 0.1"}));  // game time frozen
    // This frame brings game time to 0.15 and real time to 0.2, so both remaining calls fall due
    // together and fire in the order they were made.
    s.BeginFrame(0.05, 0.05);
    s.Update();
    s.EndOfFrame();
    EXPECT_EQ(log, (Log{"game 0.1", "game 0.15", "real 0.2"}));
}

TEST(Routine, DelayedCallsFireInStartOrderWhenDueInTheSameFrame) {
    Log log;
    Scheduler s;
    // All four delays of 0.15 run out in the second frame of 0.1. The index is captured by value
    // because the calls run after the loop has ended.
    for (int i = 0; i < 4; ++i)
        s.Invoke([&log, i] { log.push_back(std::to_string(i)); }, 0.15f);
    s.Advance(0.2, 0.1);
    EXPECT_EQ(log, (Log{"0", "1", "2", "3"}));
}

TEST(Routine, DelayedCallsCanBeCancelledWithTheirOwner) {
    Log log;
    Scheduler s;
    int owner = 0;
    // Made without an owner, so stopping everything that belongs to the other call's owner leaves
    // it pending.
    RoutineHandle kept = s.Invoke([&] { log.push_back("kept"); }, 0.1f);
    s.Invoke([&] { log.push_back("cancelled"); }, 0.1f, &owner);
    s.StopAll(&owner);
    EXPECT_TRUE(s.IsRunning(kept));
    s.Advance(0.2, 0.1);
    EXPECT_EQ(log, (Log{"kept"}));
}

TEST(Routine, DelayedCallMayStartMoreDelayedCalls) {
    Log log;
    Scheduler s;
    s.Invoke(
        [&] {
            log.push_back("outer");
            // The delay counts from the frame in which the outer call fires, at 0.1, so the inner
            // one is due at 0.2 and not in the same pass.
            s.Invoke([&] { log.push_back("inner"); }, 0.1f);
        },
        0.1f);
    s.Advance(0.1, 0.1);
    EXPECT_EQ(log, (Log{"outer"}));
    s.Step(0.1);
    EXPECT_EQ(log, (Log{"outer", "inner"}));
}

TEST(Routine, CurrentSchedulerIsSetOnlyWhileARoutineRuns) {
    Scheduler s;
    Scheduler* seen = nullptr;
    auto probe = [&]() -> Routine {
        co_await NextFrame{};
        // Read after a wait, so the value comes from a resume in the update pass and not from the
        // first run inside Start.
        seen = Scheduler::Current();
    };
    s.Start(probe());
    s.Step(0.1);
    EXPECT_EQ(seen, &s);
    EXPECT_EQ(Scheduler::Current(), nullptr);
}

TEST(Routine, DestroyingTheSchedulerDestroysWaitingRoutines) {
    Log log;
    {
        // The inner scope ends the scheduler's life before the log is checked.
        Scheduler s;
        s.Start(guarded(log, "pending"));
    }
    EXPECT_EQ(log, (Log{"pending destroyed"}));
}

TEST(Routine, AdvanceRunsWholeFramesUntilTheTimeHasPassed) {
    Scheduler s;
    s.Advance(1.0, 0.1);
    // Ten additions of 0.1 give slightly less than 1.0 in double arithmetic; without allowance for
    // that, an eleventh frame would run.
    EXPECT_EQ(s.Frame(), 10u);
    EXPECT_NEAR(s.GameTime(), 1.0, 1e-9);
    EXPECT_NEAR(s.RealTime(), 1.0, 1e-9);
}

}  // namespace
