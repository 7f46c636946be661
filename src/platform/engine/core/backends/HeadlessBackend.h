#pragma once
// The headless backend: no display and no OS events. Its clock is virtual (each wait jumps to the
// deadline, so a run takes only the CPU time of its frames), it draws with SDL's software
// renderer into an offscreen surface (screenshots), and tests inject lifecycle notices.
#include <memory>
#include <optional>
#include <vector>

#include "platform/engine/core/backends/Backend.h"

struct SDL_Surface;

namespace Engine {

class RenderSystem;

class HeadlessBackend final : public Backend {
public:
    HeadlessBackend();
    ~HeadlessBackend() override;

    bool Open(const BackendConfig& config) override;
    void Close() override;
    bool IsHeadless() const override { return true; }
    double Now() const override { return _now; }
    void PollEvents(InputSystem& input, std::vector<AppNotice>& notices) override;
    void Render(World& world) override;
    void WaitUntil(double deadline) override;
    bool SaveScreenshot(World& world, const std::string& path) override;
    SDL_Renderer* Renderer() const override { return _renderer; }
    Vector2 PixelSize() const override;

    // Delivered at the next PollEvents, as the OS would.
    void InjectNotice(AppNotice notice) { _notices.push_back(notice); }
    // Moves the virtual clock on (e.g. time spent in the background).
    void AdvanceClock(double seconds) { _now += seconds > 0 ? seconds : 0; }
    void SetRenderEveryFrame(bool render) { _renderEveryFrame = render; }
    // Resizes the offscreen surface as a window resize would.
    bool Resize(int width, int height);
    // Moves the pretend window on the pretend desktop, as a window manager would.
    void MoveWindow(int x, int y) {
        _windowX = x;
        _windowY = y;
    }
    // Where the window would be: none while full screen is wished for.
    std::optional<WindowRect> WindowedRect() const override;
    // The displays of the pretend desktop that backends opened later see (default: one of
    // 1920x1080 at the origin); an empty list brings the default back.
    static void SetDesktop(std::vector<WindowRect> displays);
    static std::vector<WindowRect> Desktop();

private:
    bool createSurface(int width, int height);
    void destroySurface();

    double _now = 0;
    int _windowX = 0, _windowY = 0;
    std::vector<AppNotice> _notices;
    SDL_Surface* _surface = nullptr;
    SDL_Renderer* _renderer = nullptr;
    std::unique_ptr<RenderSystem> _render;
    bool _renderEveryFrame = true;
};

}  // namespace Engine
