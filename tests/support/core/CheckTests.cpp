// Debug builds stop on a broken invariant with a message that says what broke; release builds
// compile the check away without evaluating it.
#include <gtest/gtest.h>

#include "support/core/Check.h"

namespace {

#ifndef NDEBUG
TEST(ConsistencyCheck, StopsWithItsMessage) {
    EXPECT_DEATH(TOLVANIS_CHECK(1 + 1 == 3, "tray slot holds a block of another slot"),
                 "tray slot holds a block of another slot \\(1 \\+ 1 == 3\\)");
}
#endif

TEST(ConsistencyCheck, PassingChecksDoNothing) {
    int evaluated = 0;
    TOLVANIS_CHECK(++evaluated == 1, "evaluated once in debug");
#ifdef NDEBUG
    EXPECT_EQ(evaluated, 0);
#else
    EXPECT_EQ(evaluated, 1);
#endif
}

}  // namespace
