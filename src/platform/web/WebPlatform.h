#pragma once
// The start-up side of the browser build. The page's script has already mounted the browser's
// storage (IndexedDB) on the data folder and loaded it before main() runs (storage.js).
#include <functional>

namespace Engine::Web {

// Wires the platform services to the page: every change to the data folder is copied to the
// browser's storage, links open in a new tab, log lines go to the browser's console at their
// level.
void Install();

// Hands the main loop to the browser: `frame` runs once per display frame until it returns
// false, then `finish` runs. Does not return: main() is left as it is, its objects alive.
void RunMainLoop(std::function<bool()> frame, std::function<void()> finish);

}  // namespace Engine::Web
