#include "platform/web/WebBackend.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include "platform/core/Log.h"
#include "platform/engine/core/input/Input.h"
#include "platform/engine/core/runtime/Runtime.h"

namespace Engine {

namespace {

EM_BOOL onVisibilityChange(int, const EmscriptenVisibilityChangeEvent* event, void* backend) {
    static_cast<WebBackend*>(backend)->PageVisibility(event->hidden != 0);
    return EM_FALSE;
}

// The back gesture leaves a history entry we put on top of the page's own, so the page stays;
// each one is counted for the next frame and the entry is put back.
EM_JS(void, installBackGesture, (), {
    Module.tolvanisBackPresses = 0;
    if (!window.history || !history.pushState)
        return;
    history.pushState({tolvanis : true}, "");
    window.addEventListener(
        "popstate", function() {
            Module.tolvanisBackPresses++;
            history.pushState({tolvanis : true}, "");
        });
});

EM_JS(int, takeBackPresses, (), {
    var presses = Module.tolvanisBackPresses | 0;
    Module.tolvanisBackPresses = 0;
    return presses;
});

}  // namespace

WebBackend::WebBackend() : _window(MakeSdlBackend()) {}

WebBackend::~WebBackend() {
    Close();
}

bool WebBackend::Open(const BackendConfig& config) {
    if (!_window->Open(config))
        return false;
    emscripten_set_visibilitychange_callback(this, EM_FALSE, onVisibilityChange);
    installBackGesture();
    _open = true;
    return true;
}

void WebBackend::Close() {
    if (!_open)
        return;
    _open = false;
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, nullptr);
    _window->Close();
}

void WebBackend::PollEvents(InputSystem& input, std::vector<AppNotice>& notices) {
    _window->PollEvents(input, notices);
    notices.insert(notices.end(), _pending.begin(), _pending.end());
    _pending.clear();
    for (int presses = takeBackPresses(); presses > 0; --presses)
        input.BackKey();
}

void WebBackend::Render(World& world) {
    if (!_hidden)
        _window->Render(world);
}

void WebBackend::PageVisibility(bool hidden) {
    if (hidden == _hidden)
        return;
    _hidden = hidden;
    if (hidden) {
        _pending.push_back(AppNotice::Pause);
        _pending.push_back(AppNotice::FocusLost);
    } else {
        _pending.push_back(AppNotice::Resume);
        _pending.push_back(AppNotice::FocusGained);
    }
    Log::Info(hidden ? "Page hidden" : "Page shown");
    // No frame may come for a while after the page hides (maybe never, when the tab is closing):
    // the frame that delivers the pause, saves the game and flushes the settings runs now.
    if (Runtime* runtime = Runtime::Current())
        runtime->Iterate();
}

std::unique_ptr<Backend> MakeWebBackend() {
    return std::make_unique<WebBackend>();
}

}  // namespace Engine
