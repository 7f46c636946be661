#pragma once
// The SDL backend: a resizable, high-DPI aware portrait window with an SDL renderer (vertical
// sync off; the main loop paces frames by sleeping). The mouse (or the first finger) is the one
// pointer; Escape and the Android back key are the back key; typed text and Backspace go to the
// focused input field; minimising, restoring and focus changes become pause and focus notices;
// closing the window (or SIGINT) is quit.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/core/backends/Backend.h"
#include "platform/engine/core/backends/GlDriverWarmUp.h"

struct SDL_Window;

namespace Engine {

class RenderSystem;

class SdlBackend final : public Backend {
public:
    SdlBackend();
    ~SdlBackend() override;

    bool Open(const BackendConfig& config) override;
    void Close() override;
    bool IsHeadless() const override { return false; }
    double Now() const override;
    void PollEvents(InputSystem& input, std::vector<AppNotice>& notices) override;
    void Render(World& world) override;
    void WaitUntil(double deadline) override;
    void WaitForEventsUntil(double deadline) override;
    bool SaveScreenshot(World& world, const std::string& path) override;
    SDL_Renderer* Renderer() const override { return _renderer; }
    Vector2 PixelSize() const override;
    std::optional<WindowRect> WindowedRect() const override;

private:
    // The desktop's displays, in window points.
    static std::vector<WindowRect> displayBounds();
    static SDL_Window* openWindow(const std::string& title, int x, int y, int width, int height);
    void logRenderer();
    void updateSize();
    // F11 or Alt+Enter: full screen at the desktop's size, or back to the window.
    void toggleFullScreen();
    bool setFullScreen(bool on);
    Vector2 toScreen(int windowX, int windowY) const;
    void keepRememberedPlace();

    // How long after opening a remembered place is kept against the window manager's choice.
    static constexpr double PlacementSeconds = 1.5;
    std::optional<WindowRect> _placement;
    double _placementUntil = 0;

    GlDriverWarmUp _glWarmUp;
    SDL_Window* _window = nullptr;
    SDL_Renderer* _renderer = nullptr;
    std::unique_ptr<RenderSystem> _render;
    bool _sdlStarted = false;
    bool _minimised = false;
    bool _rendererLogged = false;
    bool _mouseDown = false;
    float _pixelRatioX = 1, _pixelRatioY = 1;  // drawable pixels per window point
};

}  // namespace Engine
