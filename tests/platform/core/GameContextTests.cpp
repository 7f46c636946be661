// The game context: slots made on first use, destroyed newest first with their context, and the
// current context installed and restored by scopes.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/core/GameContext.h"

using Engine::GameContext;

namespace {

std::vector<std::string>& destroyed() {
    static std::vector<std::string> names;
    return names;
}

struct Counter {
    int Value = 0;
};
struct First {
    ~First() { destroyed().push_back("First"); }
};
struct Second {
    ~Second() { destroyed().push_back("Second"); }
};
// Reaches another slot while it goes, as a manager that flushes to a service would.
struct Reaching {
    GameContext* Owner = nullptr;
    ~Reaching() {
        destroyed().push_back("Reaching");
        if (Owner)
            Owner->Get<Counter>().Value = 99;
    }
};

}  // namespace

TEST(GameContext, MakesASlotOnFirstUseAndKeepsIt) {
    GameContext context;
    EXPECT_EQ(context.Find<Counter>(), nullptr);
    context.Get<Counter>().Value = 5;
    EXPECT_EQ(context.Get<Counter>().Value, 5);
    EXPECT_EQ(context.Find<Counter>(), &context.Get<Counter>());
    EXPECT_EQ(context.Size(), 1u);
    context.Drop<Counter>();
    EXPECT_EQ(context.Find<Counter>(), nullptr);
    EXPECT_EQ(context.Get<Counter>().Value, 0) << "a dropped slot comes back new";
}

TEST(GameContext, SlotsGoNewestFirstAndMayReachOthersWhileTheyGo) {
    destroyed().clear();
    {
        GameContext context;
        context.Get<First>();
        context.Get<Reaching>().Owner = &context;
        context.Get<Second>();
    }
    // The counter that Reaching made while going is destroyed too (no leak under ASan).
    EXPECT_EQ(destroyed(), (std::vector<std::string>{"Second", "Reaching", "First"}));
}

TEST(GameContext, ScopesInstallAndRestoreTheCurrentContext) {
    GameContext& process = GameContext::Process();
    EXPECT_EQ(&GameContext::Current(), &process);
    GameContext outer, inner;
    {
        GameContext::Scope a(outer);
        EXPECT_EQ(&GameContext::Current(), &outer);
        {
            GameContext::Scope b(inner);
            EXPECT_EQ(&GameContext::Current(), &inner);
            GameContext::Current().Get<Counter>().Value = 3;
        }
        EXPECT_EQ(&GameContext::Current(), &outer);
        EXPECT_EQ(outer.Find<Counter>(), nullptr) << "the inner run's state stayed in it";
    }
    EXPECT_EQ(&GameContext::Current(), &process);
    EXPECT_EQ(inner.Get<Counter>().Value, 3);
}

TEST(GameContext, ThreadsThatMeetOnANewSlotShareOne) {
    GameContext context;
    GameContext::Scope scope(context);
    std::vector<Counter*> seen(8);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = &GameContext::Current().Get<Counter>(); });
    for (auto& t : threads)
        t.join();
    for (Counter* c : seen)
        EXPECT_EQ(c, &context.Get<Counter>());
    EXPECT_EQ(context.Size(), 1u);
}
