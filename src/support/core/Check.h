#pragma once
// Consistency checks for state kept twice (a mask beside an array, a stack beside a list). On in
// debug builds, where a broken invariant stops the program at once with a message that says what
// broke; compiled away in release builds, where the arguments are not evaluated.
#include <string_view>

namespace Support {

[[noreturn]] void CheckFailed(std::string_view condition, std::string_view message,
                              std::string_view file, int line);

}  // namespace Support

#ifdef NDEBUG
#define TOLVANIS_CHECK(condition, message) static_cast<void>(0)
#else
#define TOLVANIS_CHECK(condition, message) \
    ((condition) ? static_cast<void>(0)    \
                 : ::Support::CheckFailed(#condition, (message), __FILE__, __LINE__))
#endif
