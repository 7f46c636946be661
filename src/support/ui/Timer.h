#pragma once
// Play time of a game: started at a given number of seconds, then fed the frame times.
#include <cstdint>

namespace Util {

class Timer {
public:
    void Start(float atSeconds) {
        _seconds = atSeconds;
        _didStart = true;
    }
    // Ignored until started.
    void TakeTime(float seconds) {
        if (_didStart)
            _seconds += seconds;
    }
    float Seconds() const { return _seconds; }
    // Whole milliseconds, truncated (1.2345 s is 1234).
    int64_t TimeInMilliSeconds() const { return static_cast<int64_t>(_seconds * 1000.0f); }
    bool DidStart() const { return _didStart; }

private:
    bool _didStart = false;
    float _seconds = 0;
};

}  // namespace Util
