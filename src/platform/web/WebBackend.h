#pragma once
// The browser's backend: SDL's window on the page's canvas (mouse, the first finger of a touch,
// keys, resizes and the pixel ratio come through SDL), plus what a page has and a window has
// not. A hidden page (tab switched, phone locked, tab closing) is the pause and focus notices,
// delivered at once: the browser runs no more frames for a hidden page, so the frame that saves
// runs before the event returns. The browser's back gesture is the back key. The browser paces
// frames itself, so waiting does nothing.
#include <memory>
#include <vector>

#include "platform/engine/core/backends/Backend.h"

namespace Engine {

class WebBackend final : public Backend {
public:
    WebBackend();
    ~WebBackend() override;

    bool Open(const BackendConfig& config) override;
    void Close() override;
    bool IsHeadless() const override { return false; }
    double Now() const override { return _window->Now(); }
    void PollEvents(InputSystem& input, std::vector<AppNotice>& notices) override;
    void Render(World& world) override;
    void WaitUntil(double) override {}
    bool SaveScreenshot(World& world, const std::string& path) override {
        return _window->SaveScreenshot(world, path);
    }
    SDL_Renderer* Renderer() const override { return _window->Renderer(); }
    Vector2 PixelSize() const override { return _window->PixelSize(); }

    // The page was hidden (true) or shown again: the notices go out and one frame runs now.
    void PageVisibility(bool hidden);

private:
    std::unique_ptr<Backend> _window;  // the SDL backend on the canvas
    std::vector<AppNotice> _pending;
    bool _open = false;
    bool _hidden = false;
};

std::unique_ptr<Backend> MakeWebBackend();

}  // namespace Engine
