#include "platform/web/WebPlatform.h"

#include <emscripten/emscripten.h>

#include <string>

#include "platform/core/Log.h"
#include "platform/engine/core/device/Application.h"
#include "platform/storage/Storage.h"

namespace Engine::Web {

namespace {

std::function<bool()> g_frame;
std::function<void()> g_finish;
bool g_firstFrame = true;

EM_JS(void, persistDataFolder, (), { Module.tolvanisPersist(); });

EM_JS(void, openInNewTab, (const char* url),
      { window.open(UTF8ToString(url), "_blank", "noopener,noreferrer"); });

EM_JS(void, consoleLine, (int level, const char* text), {
    var line = UTF8ToString(text);
    if (level >= 2)
        console.error(line);
    else if (level == 1)
        console.warn(line);
    else
        console.log(line);
});

// The page's loading bar goes once the first frame is on the canvas; the time is kept for the
// start-up figure.
EM_JS(void, firstFrameShown, (), {
    Module.tolvanisFirstFrame = performance.now();
    if (Module.onFirstFrame)
        Module.onFirstFrame();
});

void frame() {
    if (g_frame && g_frame()) {
        if (g_firstFrame) {
            g_firstFrame = false;
            firstFrameShown();
        }
        return;
    }
    emscripten_cancel_main_loop();
    g_frame = nullptr;
    if (g_finish)
        g_finish();
    g_finish = nullptr;
}

}  // namespace

void Install() {
    Log::SetSink([](LogLevel level, std::string_view message) {
        consoleLine(static_cast<int>(level), std::string(message).c_str());
    });
    Storage::SetChangeObserver([] { persistDataFolder(); });
    Application::SetUrlOpener([](const std::string& url) {
        openInNewTab(url.c_str());
        return true;
    });
}

void RunMainLoop(std::function<bool()> frameFunction, std::function<void()> finish) {
    g_frame = std::move(frameFunction);
    g_finish = std::move(finish);
    // 0: at the display's rate (requestAnimationFrame). true: main() is left without unwinding
    // its stack, so the application object it holds lives on with the page.
    emscripten_set_main_loop(frame, 0, true);
}

}  // namespace Engine::Web
