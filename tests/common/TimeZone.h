#pragma once
// Runs a test body in a fixed POSIX time zone ("CET-1CEST,M3.5.0,M10.5.0/3", no tzdata needed)
// and puts the previous one back when it goes.
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace Testing {

class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* tz) {
        if (const char* old = std::getenv("TZ")) {
            _previous = old;
        }
        ::setenv("TZ", tz, 1);
        ::tzset();
    }
    ~ScopedTimeZone() {
        if (_previous) {
            ::setenv("TZ", _previous->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    std::optional<std::string> _previous;
};

}  // namespace Testing
