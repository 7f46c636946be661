// The game context: slots made on first use, destroyed newest first with their context, and the
// current context installed and restored by scopes.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/core/GameContext.h"

using Engine::GameContext;

namespace {

std::vector<std::string>& slotsDestroyed() {
    // The list outlives the contexts whose slots write to it from their destructors. It is shared
    // by the whole test process, so a test that reads it has to clear it first.
    static std::vector<std::string> names;
    return names;
}

struct ContextCounter {
    int Value = 0;
};
struct FirstSlot {
    ~FirstSlot() { slotsDestroyed().push_back("First"); }
};
struct SecondSlot {
    ~SecondSlot() { slotsDestroyed().push_back("Second"); }
};
// Reaches another slot while it goes, as a manager that flushes to a service would.
struct ReachingSlot {
    // Stays null unless a test sets it, so a slot without an owner only records its name.
    GameContext* Owner = nullptr;
    ~ReachingSlot() {
        slotsDestroyed().push_back("Reaching");
        if (Owner)
            Owner->Get<ContextCounter>().Value = 99;
    }
};

}  // namespace

TEST(GameContext, MakesASlotOnFirstUseAndKeepsIt) {
    GameContext context;
    // Find must not make the slot it looks for; only Get does. The size of 1 further down confirms
    // that repeated calls to Get add nothing.
    EXPECT_EQ(context.Find<ContextCounter>(), nullptr);
    context.Get<ContextCounter>().Value = 5;
    EXPECT_EQ(context.Get<ContextCounter>().Value, 5);
    EXPECT_EQ(context.Find<ContextCounter>(), &context.Get<ContextCounter>());
    EXPECT_EQ(context.Size(), 1u);
    context.Drop<ContextCounter>();
    EXPECT_EQ(context.Find<ContextCounter>(), nullptr);
    EXPECT_EQ(context.Get<ContextCounter>().Value, 0) << "a dropped slot comes back new";
}

TEST(GameContext, SlotsGoNewestFirstAndMayReachOthersWhileTheyGo) {
    slotsDestroyed().clear();
    {
        GameContext context;
        context.Get<FirstSlot>();
        // The owner is the context that will destroy this slot, so its destructor calls Get on a
        // context that is already being taken apart. The counter made at that moment writes no
        // name, which is why the expected list has only three.
        context.Get<ReachingSlot>().Owner = &context;
        context.Get<SecondSlot>();
    }
    // The counter that ReachingSlot made while going is destroyed too (no leak under ASan).
    EXPECT_EQ(slotsDestroyed(), (std::vector<std::string>{"Second", "Reaching", "First"}));
}

TEST(GameContext, ScopesInstallAndRestoreTheCurrentContext) {
    GameContext& process = GameContext::Process();
    EXPECT_EQ(&GameContext::Current(), &process);
    // Both contexts are declared outside the scopes. A scope only installs a context and does not
    // own it, so the 3 stored in inner can still be read after its scope has ended.
    GameContext outer, inner;
    {
        GameContext::Scope a(outer);
        EXPECT_EQ(&GameContext::Current(), &outer);
        {
            GameContext::Scope b(inner);
            EXPECT_EQ(&GameContext::Current(), &inner);
            GameContext::Current().Get<ContextCounter>().Value = 3;
        }
        EXPECT_EQ(&GameContext::Current(), &outer);
        EXPECT_EQ(outer.Find<ContextCounter>(), nullptr) << "the inner run's state stayed in it";
    }
    EXPECT_EQ(&GameContext::Current(), &process);
    EXPECT_EQ(inner.Get<ContextCounter>().Value, 3);
}

TEST(GameContext, ThreadsThatMeetOnANewSlotShareOne) {
    GameContext context;
    // The scope is opened on this thread, yet the workers must see the same context through
    // Current, so the installed context cannot be kept per thread.
    GameContext::Scope scope(context);
    // The vector has its full size from the start, so each thread writes its own element and
    // nothing is moved. The elements are read only after the joins.
    std::vector<ContextCounter*> seen(8);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back(
            [&seen, i] { seen[i] = &GameContext::Current().Get<ContextCounter>(); });
    for (auto& t : threads)
        t.join();
    for (ContextCounter* c : seen)
        EXPECT_EQ(c, &context.Get<ContextCounter>());
    EXPECT_EQ(context.Size(), 1u);
}
