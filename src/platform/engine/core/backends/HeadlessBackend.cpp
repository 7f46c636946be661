/*
 * Runs the engine without a window by drawing into a memory surface. Open picks a rectangle from
 * the pretend desktop, then createSurface builds the surface, the software renderer and the render
 * system in that order and publishes the size to Screen and Display. Resize repeats that build at
 * a new size, while the clock, window position and queued notices carry over. Open must succeed
 * before there is a picture to render or save.
 */
#include "platform/engine/core/backends/HeadlessBackend.h"

#include <SDL.h>

#include <string>

#include "platform/core/Log.h"
#include "platform/engine/core/device/Application.h"
#include "platform/engine/core/device/Display.h"
#include "platform/engine/core/input/Input.h"
#include "platform/engine/render/RenderSystem.h"
#include "platform/engine/render/Screen.h"
#include "platform/engine/render/Texture.h"

namespace Engine {

namespace {
// Shared by the whole process and kept after a backend closes; empty stands for the default
// display.
std::vector<WindowRect> g_desktop;
}  // namespace

void HeadlessBackend::SetDesktop(std::vector<WindowRect> displays) {
    g_desktop = std::move(displays);
}

std::vector<WindowRect> HeadlessBackend::Desktop() {
    if (g_desktop.empty())
        return {WindowRect{0, 0, 1920, 1080}};
    return g_desktop;
}

HeadlessBackend::HeadlessBackend() = default;

HeadlessBackend::~HeadlessBackend() {
    Close();
}

bool HeadlessBackend::Open(const BackendConfig& config) {
    _renderEveryFrame = config.RenderEveryFrame;
    // With no subsystem flags SDL starts neither video nor events, so no display is needed.
    if (SDL_Init(0) != 0) {
        Log::Error(std::string("SDL could not start: ") + SDL_GetError());
        return false;
    }
    const WindowRect rect = OpeningRect(config, Desktop());
    _windowX = rect.X;
    _windowY = rect.Y;
    return createSurface(rect.Width, rect.Height);
}

std::optional<WindowRect> HeadlessBackend::WindowedRect() const {
    if (!_surface || Application::IsFullScreen())
        return std::nullopt;
    return WindowRect{_windowX, _windowY, _surface->w, _surface->h};
}

bool HeadlessBackend::createSurface(int width, int height) {
    _surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!_surface) {
        Log::Error(std::string("Offscreen surface failed: ") + SDL_GetError());
        return false;
    }
    _renderer = SDL_CreateSoftwareRenderer(_surface);
    if (!_renderer) {
        Log::Error(std::string("Software renderer failed: ") + SDL_GetError());
        destroySurface();
        return false;
    }
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
    _render = std::make_unique<RenderSystem>(_renderer);
    _render->SetSoftwareTarget(_surface);  // solid areas written straight into the surface
    Screen::SetWindowSize(width, height);
    Display::Set({float(width), float(height)}, 160.0f, Rect(0, 0, float(width), float(height)));
    return true;
}

void HeadlessBackend::destroySurface() {
    // The renderer goes first because it draws into the surface's memory, which must outlive it.
    CloseRenderer(_render, _renderer);
    if (_surface) {
        SDL_FreeSurface(_surface);
        _surface = nullptr;
    }
}

void HeadlessBackend::Close() {
    // Makes a second call harmless, such as the destructor's after an explicit Close: SDL_Quit is
    // not run again.
    if (!_surface && !_renderer)
        return;
    destroySurface();
    SDL_Quit();
}

bool HeadlessBackend::Resize(int width, int height) {
    destroySurface();
    // On failure _surface is left null, so PixelSize reports zero and WindowedRect nothing.
    return createSurface(width, height);
}

void HeadlessBackend::PollEvents(InputSystem&, std::vector<AppNotice>& notices) {
    notices.insert(notices.end(), _notices.begin(), _notices.end());
    // Cleared so that each notice is delivered once.
    _notices.clear();
}

void HeadlessBackend::Render(World& world) {
    // The surface keeps the last picture, so an unchanged frame needs no drawing.
    if (_render && _renderEveryFrame)
        _render->RenderIfChanged(world);
}

void HeadlessBackend::WaitUntil(double deadline) {
    // Time never runs backwards: at 2.0, a deadline of 2.5 moves the clock to 2.5, but 1.5 leaves
    // it.
    if (deadline > _now)
        _now = deadline;
}

bool HeadlessBackend::SaveScreenshot(World& world, const std::string& path) {
    if (!_render)
        return false;
    // Drawn even when per-frame rendering is off, as the surface may then hold an old picture.
    _render->Render(world);
    return RenderSystem::SaveScreenshot(_renderer, path);
}

Vector2 HeadlessBackend::PixelSize() const {
    return _surface ? Vector2(float(_surface->w), float(_surface->h)) : Vector2::Zero();
}

std::unique_ptr<Backend> MakeHeadlessBackend() {
    return std::make_unique<HeadlessBackend>();
}

}  // namespace Engine
