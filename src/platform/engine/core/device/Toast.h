#pragma once
// Short on-screen notices, like a phone's system toast. Toasts queue here; the application
// installs a presenter that draws them (one at a time, each for its duration). Every toast is
// also logged, so headless runs and tests see it.
#include <functional>
#include <string>
#include <vector>

namespace Engine {

struct ToastMessage {
    std::string Text;
    float Seconds = 2.0f;
};

class Toast {
public:
    static constexpr float ShortSeconds = 2.0f;
    static constexpr float LongSeconds = 3.5f;

    static void Show(std::string text, bool longDuration = false);
    // Takes the toasts queued since the last call (the presenter's feed).
    static std::vector<ToastMessage> TakePending();
    // Every toast shown so far in this run (tests).
    static const std::vector<std::string>& History();
    static void ClearHistory();
};

}  // namespace Engine
