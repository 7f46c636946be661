/*
 * Puts each shown toast into two lists: a queue that TakePending empties for the presenter, and a
 * history that stays until ClearHistory.
 */
#include "platform/engine/core/device/Toast.h"

#include "platform/core/Log.h"

namespace Engine {

namespace {
std::vector<ToastMessage>& pending() {
    static std::vector<ToastMessage> list;
    return list;
}
std::vector<std::string>& history() {
    static std::vector<std::string> list;
    return list;
}
}  // namespace

void Toast::Show(std::string text, bool longDuration) {
    Log::Info("Toast: " + text);
    // Copied here first, because the next line moves the text away.
    history().push_back(text);
    pending().push_back({std::move(text), longDuration ? LongSeconds : ShortSeconds});
}

std::vector<ToastMessage> Toast::TakePending() {
    std::vector<ToastMessage> out;
    out.swap(pending());
    return out;
}

const std::vector<std::string>& Toast::History() {
    return history();
}

void Toast::ClearHistory() {
    history().clear();
}

}  // namespace Engine
