#pragma once
// The platform backend behind the main loop: a clock, OS events, drawing and presenting, and
// waiting for the next frame. Two implementations share this interface: SdlBackend (a real
// window) and HeadlessBackend (virtual clock, offscreen software surface, injected events).
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/core/backends/WindowPlacement.h"
#include "platform/engine/core/math/Math.h"

struct SDL_Renderer;

namespace Engine {

class World;
class InputSystem;

struct BackendConfig {
    int WindowWidth = 540;
    int WindowHeight = 960;
    std::string Title = "Tolvanis";
    // A window remembered from an earlier run: reopened there when it still fits a display,
    // else the size above centred (logged). None: the size above, centred.
    std::optional<WindowRect> Remembered;
    // Headless only: draw every frame (false: only for screenshots, much faster in tests).
    bool RenderEveryFrame = true;
};

// Application notices raised by the OS (window minimised, focus, quit; Android background).
enum class AppNotice { Pause, Resume, FocusLost, FocusGained, Quit };

class Backend {
public:
    virtual ~Backend() = default;

    // Creates the window (or offscreen surface) and the renderer; false (logged) on failure.
    virtual bool Open(const BackendConfig& config) = 0;
    virtual void Close() = 0;
    virtual bool IsHeadless() const = 0;

    // Seconds on the backend's monotonic clock (virtual for the headless backend).
    virtual double Now() const = 0;
    // Moves pending OS events into the input system (screen coordinates) and the notices.
    virtual void PollEvents(InputSystem& input, std::vector<AppNotice>& notices) = 0;
    // Draws the world and shows it.
    virtual void Render(World& world) = 0;
    // Sleeps until `deadline` on its clock (the headless clock jumps there).
    virtual void WaitUntil(double deadline) = 0;
    // The same, but an OS event (input, the window) ends the wait early.
    virtual void WaitForEventsUntil(double deadline) { WaitUntil(deadline); }
    // Draws the world and writes the picture as PNG; false (logged) on failure.
    virtual bool SaveScreenshot(World& world, const std::string& path) = 0;
    // The renderer, for code that needs one (texture uploads); null before Open.
    virtual SDL_Renderer* Renderer() const = 0;
    // Window size in pixels (the drawable, on high-DPI screens).
    virtual Vector2 PixelSize() const = 0;
    // Where the window is while it is an ordinary window (window points, desktop coordinates);
    // none while full screen or minimised, and on backends without a desktop window.
    virtual std::optional<WindowRect> WindowedRect() const { return std::nullopt; }
};

// The size and place a window opens at: the remembered one when it fits one of the displays,
// else the configured size centred on the first display (one log line says why).
WindowRect OpeningRect(const BackendConfig& config, const std::vector<WindowRect>& displays);

std::unique_ptr<Backend> MakeSdlBackend();
std::unique_ptr<Backend> MakeHeadlessBackend();

}  // namespace Engine
