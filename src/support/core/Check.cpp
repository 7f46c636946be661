/*
 * Reports a broken invariant to both the log and stderr, then aborts, so control never returns to
 * the failed check.
 */
#include "support/core/Check.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/core/Log.h"

namespace Support {

void CheckFailed(std::string_view condition, std::string_view message, std::string_view file,
                 int line) {
    // For example "Board.cpp:12: mask differs (a == b)".
    const std::string text = std::string(file) + ":" + std::to_string(line) + ": " +
                             std::string(message) + " (" + std::string(condition) + ")";
    Engine::Log::Error("Consistency check failed: " + text);
    std::fprintf(stderr, "Consistency check failed: %s\n", text.c_str());
    std::abort();
}

}  // namespace Support
