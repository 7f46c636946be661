/*
 * Watches the desktop window by polling it each frame and saves its geometry when it differs from
 * what is stored. Recall reads the saved value at start, and Create takes it as the baseline. From
 * then on _seen tracks the latest window and _stored the last value known to be in the
 * preferences, and a write happens only when they differ.
 */
#include "app/WindowMemory.h"

#include "platform/core/Log.h"
#include "platform/engine/core/objects/World.h"
#include "platform/engine/core/runtime/Runtime.h"
#include "platform/storage/FilePreferenceStore.h"
#include "support/core/PreferenceKeys.h"

namespace App {

namespace {

std::optional<Engine::WindowRect> currentWindow() {
    Engine::Runtime* runtime = Engine::Runtime::Current();
    return runtime ? runtime->GetBackend().WindowedRect() : std::nullopt;
}

double now() {
    Engine::Runtime* runtime = Engine::Runtime::Current();
    return runtime ? runtime->GetBackend().Now() : 0.0;
}

}  // namespace

std::optional<Engine::WindowRect> WindowMemory::Recall(const Engine::PreferenceStore& store) {
    const std::string text = Prefs::Get(store, Prefs::WindowGeometry);
    if (text.empty())
        return std::nullopt;
    std::optional<Engine::WindowRect> rect = Engine::ParseWindowRect(text);
    // Damaged text gives the same result as no text, apart from the warning; the preference itself
    // is not touched here.
    if (!rect)
        Engine::Log::Warning(std::string("The stored window \"") + Prefs::WindowGeometry.Name +
                             "\" is damaged ('" + text +
                             "'): opening at the default size, centred");
    return rect;
}

WindowMemory& WindowMemory::Create(Engine::World& world,
                                   std::optional<Engine::WindowRect> recalled) {
    Engine::GameObject& object = world.CreateObject("WindowMemory");
    world.DontDestroyOnLoad(object);
    WindowMemory& memory = object.AddComponent<WindowMemory>();
    memory._stored = recalled;
    // The settle time starts at creation, so a window that opened elsewhere than recalled is also
    // saved once it has kept still.
    memory._seen = currentWindow();
    memory._seenSince = now();
    return memory;
}

void WindowMemory::Update() {
    const std::optional<Engine::WindowRect> window = currentWindow();
    // Each change restarts the wait: if a drag last moves the window at 10.8 s, it is stored on
    // the first frame from 11.3 s on. A window put back where it was stored writes nothing.
    if (window != _seen) {
        _seen = window;
        _seenSince = now();
        return;
    }
    if (_seen && _seen != _stored && now() - _seenSince >= SettleSeconds)
        store(*_seen);
}

void WindowMemory::OnApplicationQuit() {
    // The window as it is now, settled or not; full screen keeps the last ordinary window.
    if (const std::optional<Engine::WindowRect> window = currentWindow();
        window && window != _stored)
        store(*window);
}

void WindowMemory::store(const Engine::WindowRect& rect) {
    Prefs::Set(Engine::Storage::Preferences(), Prefs::WindowGeometry,
               Engine::FormatWindowRect(rect));
    // Without this, Update would write the same rectangle again on every frame.
    _stored = rect;
}

}  // namespace App
