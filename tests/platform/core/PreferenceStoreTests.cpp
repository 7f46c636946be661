// What counts as a change of a stored value: a flush after none has nothing to write.
#include "platform/core/PreferenceStore.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using Engine::MemoryPreferenceStore;

// Runs a table of single stores, each against a fresh store that already holds five known values,
// and compares the change counter before and after. A store counts as a change when it adds a key,
// alters the value, or keeps the number but switches its type.
TEST(MemoryPreferenceStore, OnlyStoresThatAlterAValueCountAsChanges) {
    struct Case {
        const char* Name;
        std::function<void(MemoryPreferenceStore&)> Store;
        bool Changes;
    };
    // NaN is unequal even to itself, so comparing with != would report a change here; minus zero
    // equals zero, yet the table expects a change. Neither case fits ordinary float comparison.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"the same integer", [](auto& s) { s.SetInt("i", 4); }, false},
        {"the same float", [](auto& s) { s.SetFloat("f", 0.25f); }, false},
        {"the same NaN", [nan](auto& s) { s.SetFloat("n", nan); }, false},
        {"the same text", [](auto& s) { s.SetString("t", "20261225"); }, false},
        {"another integer", [](auto& s) { s.SetInt("i", 5); }, true},
        {"minus zero over zero", [](auto& s) { s.SetFloat("z", -0.0f); }, true},
        {"another text", [](auto& s) { s.SetString("t", "20261226"); }, true},
        {"the same number as another type", [](auto& s) { s.SetFloat("i", 4.0f); }, true},
        {"a new key", [](auto& s) { s.SetInt("new", 0); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        MemoryPreferenceStore store;
        store.SetInt("i", 4);
        store.SetFloat("f", 0.25f);
        store.SetFloat("n", nan);
        store.SetFloat("z", 0.0f);
        store.SetString("t", "20261225");
        const uint64_t before = store.Changes();
        c.Store(store);
        EXPECT_EQ(store.Changes() != before, c.Changes);
    }
}
