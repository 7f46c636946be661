#pragma once
// The application: resolves the data directory, seeds the random draws, starts the main loop on
// the SDL or the headless backend, registers the scenes and opens the first one. main() and the
// headless test driver both build on it.
//
// The first scene is the widget showcase until the start-up screens exist; a layer that brings
// its own scenes registers them with RegisterScenes hooks and replaces the start scene.
#include <functional>
#include <memory>
#include <string>

#include "app/AppOptions.h"
#include "platform/engine/core/runtime/Runtime.h"

namespace App {

class GameApp {
public:
    static constexpr const char* ShowcaseScene = "Showcase";

    explicit GameApp(AppOptions options);
    ~GameApp();
    GameApp(const GameApp&) = delete;
    GameApp& operator=(const GameApp&) = delete;

    // Everything up to (not including) the first frame; false (logged) when it cannot start.
    bool Boot();
    // The desktop loop: frames until quit (or --frames), then the screenshot and the report.
    // Returns the process exit status.
    int Run();
    // Writes the screenshot (when asked) and shuts the engine down; safe to call twice. False
    // when the screenshot could not be written.
    bool Finish();

    // Prints the frame figures of the run (frame CPU median/p99, start to first frame, peak
    // resident memory, CPU share of one core).
    std::string Report() const;

    const AppOptions& Options() const { return _options; }
    const std::string& DataDirectory() const { return _dataDir; }
    Engine::Runtime& Runtime() { return *_runtime; }
    Engine::World& World() { return _runtime->GetWorld(); }

    // The scene opened after boot (default: the showcase).
    void SetStartScene(std::string name) { _startScene = std::move(name); }
    const std::string& StartScene() const { return _startScene; }

    // Resolves the data directory: the option when given, else the platform's per-user folder,
    // without a trailing separator.
    static std::string ResolveDataDirectory(const std::string& option);

private:
    void registerScenes();
    // Notes when the play screen is first on screen, for the report.
    void notePlayScreenShown();

    AppOptions _options;
    std::unique_ptr<Engine::Runtime> _runtime;
    std::string _dataDir;
    std::string _startScene = ShowcaseScene;
    bool _booted = false;
    bool _finished = false;
    double _wallStart = 0;
    double _playShownSeconds = -1;  // from Boot, when the play screen was first shown
    uint64_t _playShownFrame = 0;
};

}  // namespace App
