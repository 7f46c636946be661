#include "platform/engine/core/backends/SdlBackend.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "platform/core/Log.h"
#include "platform/engine/core/device/Application.h"
#include "platform/engine/core/device/Display.h"
#include "platform/engine/core/input/Input.h"
#include "platform/engine/render/RenderSystem.h"
#include "platform/engine/render/Screen.h"
#include "platform/engine/render/Selectable.h"
#include "platform/engine/render/Texture.h"

namespace Engine {

namespace {
using SteadyClock = std::chrono::steady_clock;
const SteadyClock::time_point g_epoch = SteadyClock::now();

// The keys of keyboard play and of the window; a held key repeats (a held arrow keeps moving).
KeyCode keyCodeOf(const SDL_Keysym& key) {
    switch (key.sym) {
        case SDLK_1:
        case SDLK_KP_1:
            return KeyCode::Digit1;
        case SDLK_2:
        case SDLK_KP_2:
            return KeyCode::Digit2;
        case SDLK_3:
        case SDLK_KP_3:
            return KeyCode::Digit3;
        case SDLK_TAB:
            return (key.mod & KMOD_SHIFT) ? KeyCode::BackTab : KeyCode::Tab;
        case SDLK_LEFT:
            return KeyCode::Left;
        case SDLK_RIGHT:
            return KeyCode::Right;
        case SDLK_UP:
            return KeyCode::Up;
        case SDLK_DOWN:
            return KeyCode::Down;
        case SDLK_w:
            return KeyCode::W;
        case SDLK_a:
            return KeyCode::A;
        case SDLK_s:
            return KeyCode::S;
        case SDLK_d:
            return KeyCode::D;
        case SDLK_c:
            return KeyCode::C;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return (key.mod & KMOD_ALT) ? KeyCode::FullScreen : KeyCode::Enter;
        case SDLK_F11:
            return KeyCode::FullScreen;
        default:
            return KeyCode::None;
    }
}
}  // namespace

SdlBackend::SdlBackend() = default;

SdlBackend::~SdlBackend() {
    Close();
}

bool SdlBackend::Open(const BackendConfig& config) {
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    // Touch screens drive the one pointer through SDL's mouse emulation; no mouse-made touches.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // With the software renderer, SDL would still show its pictures through an accelerated
    // texture (loading the whole GL stack: ~90 MB and 150 ms more under Xvfb). Blit instead.
    const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (driver && SDL_strcasecmp(driver, "software") == 0)
        SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    // SDL's OpenGL renderer compiles a dozen shader programs when it starts, for video formats
    // and effects the game never draws; fixed-function texturing draws our pictures the same.
    // Under a software GL (Mesa's llvmpipe) those programs cost ~80 ms of the start and ~9 MB.
    // SDL_RENDER_OPENGL_SHADERS in the environment still decides.
    SDL_SetHintWithPriority(SDL_HINT_RENDER_OPENGL_SHADERS, "0", SDL_HINT_DEFAULT);
    if (GlDriverWarmUp::WantedHere())  // the GL driver loads while SDL connects to the display
        _glWarmUp.Start(GlDriverWarmUp::InterfaceHere());
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error(std::string("SDL video could not start: ") + SDL_GetError());
        return false;
    }
    _sdlStarted = true;
    const WindowRect rect = OpeningRect(config, displayBounds());
    const bool remembered = config.Remembered && rect == *config.Remembered;
    _window = openWindow(config.Title, remembered ? rect.X : SDL_WINDOWPOS_CENTERED,
                         remembered ? rect.Y : SDL_WINDOWPOS_CENTERED, rect.Width, rect.Height);
    if (!_window) {
        Log::Error(std::string("Window could not open: ") + SDL_GetError());
        Close();
        return false;
    }
    if (remembered) {
        _placement = rect;
        _placementUntil = -1;  // counted from the first events, however slow the start
    }
    _renderer = SDL_CreateRenderer(_window, -1, 0);  // no PRESENTVSYNC: frames are paced by us
    if (!_renderer) {
        Log::Error(std::string("Renderer could not start: ") + SDL_GetError());
        Close();
        return false;
    }
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
    _rendererLogged = false;
    // Long done by now: the worker ends as soon as the driver it loaded is in the process.
    _glWarmUp.Finish();
    if (_glWarmUp.KeptLibraries() > 0)
        Log::Info("OpenGL driver loaded ahead (" + std::to_string(_glWarmUp.KeptLibraries()) +
                  " libraries)");
    _render = std::make_unique<RenderSystem>(_renderer);
    updateSize();
    Application::SetFullScreenSwitch([this](bool on) { return setFullScreen(on); });
    Application::NoteFullScreen(false);
    return true;
}

// SDL's OpenGL renderer (the default one) draws into a GL window. A window that is one from the
// start spares SDL making it again when the renderer starts, and a 2D renderer needs no depth
// buffer (SDL asks for one by default; Mesa's software GL keeps it at the window's size: 2 MB
// at 540x960, 8 MB full screen on a 1080p display). Where GL cannot make the window, a plain one
// leaves SDL its other renderers.
SDL_Window* SdlBackend::openWindow(const std::string& title, int x, int y, int width, int height) {
    const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
#ifndef __EMSCRIPTEN__  // the page's canvas is set up by SDL's GLES2 renderer as before
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (!driver || !*driver || SDL_strcasecmp(driver, "opengl") == 0) {
        if (SDL_Window* window =
                SDL_CreateWindow(title.c_str(), x, y, width, height, flags | SDL_WINDOW_OPENGL))
            return window;
        Log::Info(std::string("No OpenGL window (") + SDL_GetError() + "), trying without");
    }
#endif
    return SDL_CreateWindow(title.c_str(), x, y, width, height, flags);
}

void SdlBackend::logRenderer() {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(_renderer, &info) != 0)
        return;
    std::string line =
        std::string("Renderer: ") + info.name + ", video driver: " + SDL_GetCurrentVideoDriver();
    // Asked of GL itself: SDL's own query reports an error for a missing depth buffer.
    using GetIntegerv = void (*)(unsigned, int*);
    constexpr unsigned DepthBits = 0x0D56;  // GL_DEPTH_BITS
    auto getIntegerv = SDL_GL_GetCurrentContext()
                           ? reinterpret_cast<GetIntegerv>(SDL_GL_GetProcAddress("glGetIntegerv"))
                           : nullptr;
    if (getIntegerv) {
        int depth = -1;
        getIntegerv(DepthBits, &depth);
        line += ", depth buffer: " + std::to_string(depth) + " bits";
        if (SDL_strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0)
            line += SDL_GetHintBoolean(SDL_HINT_VIDEO_X11_FORCE_EGL, SDL_FALSE) ? ", through EGL"
                                                                                : ", through GLX";
    }
    Log::Info(line);
}

void SdlBackend::Close() {
    _glWarmUp.Finish();
    Application::SetFullScreenSwitch({});
    CloseRenderer(_render, _renderer);
    if (_window) {
        SDL_DestroyWindow(_window);
        _window = nullptr;
    }
    if (_sdlStarted) {
        _sdlStarted = false;
        SDL_Quit();
    }
}

double SdlBackend::Now() const {
    return std::chrono::duration<double>(SteadyClock::now() - g_epoch).count();
}

void SdlBackend::toggleFullScreen() {
    if (!_window)
        return;
    const bool full = (SDL_GetWindowFlags(_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (setFullScreen(!full))
        Application::NoteFullScreen(!full);
}

bool SdlBackend::setFullScreen(bool on) {
    if (!_window)
        return false;
    if (SDL_SetWindowFullscreen(_window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Warning(std::string("Full screen could not be switched: ") + SDL_GetError());
        return false;
    }
    updateSize();
    return true;
}

void SdlBackend::updateSize() {
    int pw = 0, ph = 0, ww = 0, wh = 0;
    SDL_GetRendererOutputSize(_renderer, &pw, &ph);
    SDL_GetWindowSize(_window, &ww, &wh);
    _pixelRatioX = ww > 0 ? float(pw) / float(ww) : 1.0f;
    _pixelRatioY = wh > 0 ? float(ph) / float(wh) : 1.0f;
    Screen::SetWindowSize(pw, ph);
    float dpi = 0;
    const int display = SDL_GetWindowDisplayIndex(_window);
    if (display < 0 || SDL_GetDisplayDPI(display, &dpi, nullptr, nullptr) != 0)
        dpi = 160.0f;
    // A desktop window has no notch or system bar: all of it is safe.
    Display::Set({float(pw), float(ph)}, dpi, Rect(0, 0, float(pw), float(ph)));
}

Vector2 SdlBackend::toScreen(int windowX, int windowY) const {
    return Screen::WindowToScreen({float(windowX) * _pixelRatioX, float(windowY) * _pixelRatioY});
}

// A window manager may place the new window's frame where its inside was asked for, so each run
// would reopen it lower by the title bar. Once the frame is known, the inside is moved to the
// remembered place (once: afterwards the place is the player's). A window opened full screen
// gets its place when it first leaves full screen.
void SdlBackend::keepRememberedPlace() {
    if (!_placement)
        return;
    const Uint32 fullScreen = SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (_placementUntil < 0 || (SDL_GetWindowFlags(_window) & fullScreen) != 0) {
        _placementUntil = Now() + PlacementSeconds;
        return;
    }
    int top = 0, left = 0, x = 0, y = 0;
    const bool framed = SDL_GetWindowBordersSize(_window, &top, &left, nullptr, nullptr) == 0 &&
                        (top > 0 || left > 0);
    SDL_GetWindowPosition(_window, &x, &y);
    if (framed && (x != _placement->X || y != _placement->Y)) {
        SDL_SetWindowPosition(_window, _placement->X, _placement->Y);
        _placement.reset();
    } else if (Now() > _placementUntil) {
        _placement.reset();
    }
}

void SdlBackend::PollEvents(InputSystem& input, std::vector<AppNotice>& notices) {
    keepRememberedPlace();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_APP_TERMINATING:
            case SDL_QUIT:
                notices.push_back(AppNotice::Quit);
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                notices.push_back(AppNotice::Pause);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                notices.push_back(AppNotice::Resume);
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_MINIMIZED:
                        if (!_minimised)
                            notices.push_back(AppNotice::Pause);
                        _minimised = true;
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                    case SDL_WINDOWEVENT_SHOWN:
                        if (_minimised)
                            notices.push_back(AppNotice::Resume);
                        _minimised = false;
                        if (_render)
                            _render->Invalidate();
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        notices.push_back(AppNotice::FocusGained);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        notices.push_back(AppNotice::FocusLost);
                        break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        updateSize();
                        break;
                    case SDL_WINDOWEVENT_EXPOSED:
                        // The window's picture may be gone (uncovered, restored): draw it again.
                        if (_render)
                            _render->Invalidate();
                        break;
                    default:
                        break;
                }
                break;
            case SDL_KEYDOWN:
                if (!e.key.repeat &&
                    (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK))
                    input.BackKey();
                else if (const KeyCode key = keyCodeOf(e.key.keysym); key == KeyCode::FullScreen) {
                    if (!e.key.repeat)
                        toggleFullScreen();
                } else if (key != KeyCode::None) {
                    input.Key(key);
                }
                // Held Backspace repeats, as in any text field.
                if (e.key.keysym.sym == SDLK_BACKSPACE) {
                    if (InputField* field = InputField::Focused())
                        field->Backspace();
                }
                break;
            case SDL_TEXTINPUT:
                // Typed text (UTF-8) goes to the focused field; nothing when none has focus.
                if (InputField* field = InputField::Focused())
                    field->AppendText(e.text.text);
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT && !_mouseDown) {
                    _mouseDown = true;
                    input.PointerDown(toScreen(e.button.x, e.button.y));
                }
                break;
            case SDL_MOUSEMOTION:
                input.PointerMove(toScreen(e.motion.x, e.motion.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && _mouseDown) {
                    _mouseDown = false;
                    input.PointerUp(toScreen(e.button.x, e.button.y));
                }
                break;
            default:
                break;
        }
    }
}

void SdlBackend::Render(World& world) {
    if (!_render || _minimised)
        return;
    // A frame that shows what is on screen already is neither drawn nor presented.
    if (_render->RenderIfChanged(world)) {
        SDL_RenderPresent(_renderer);
        // Told once the first frame is up: asking GL for its depth buffer looks up a GL entry
        // point by name, a millisecond that the first frame need not wait for.
        if (!_rendererLogged) {
            _rendererLogged = true;
            logRenderer();
        }
    }
}

void SdlBackend::WaitUntil(double deadline) {
    // Sleep, never spin: the OS wakes us within a fraction of a millisecond on Linux.
    const double remaining = deadline - Now();
    if (remaining > 0)
        std::this_thread::sleep_for(std::chrono::duration<double>(remaining));
}

void SdlBackend::WaitForEventsUntil(double deadline) {
    for (;;) {
        const double remaining = deadline - Now();
        if (remaining <= 0)
            return;
        // The event stays queued for the next frame's PollEvents.
        const double before = Now();
        if (SDL_WaitEventTimeout(nullptr, std::max(1, int(remaining * 1000.0))) == 1)
            return;
        // SDL answers 0 at once when it cannot wait: sleep instead of spinning.
        if (Now() - before < 0.0005) {
            WaitUntil(deadline);
            return;
        }
    }
}

bool SdlBackend::SaveScreenshot(World& world, const std::string& path) {
    if (!_render)
        return false;
    _render->Render(world);  // the back buffer is undefined after a present: draw it afresh
    const bool ok = RenderSystem::SaveScreenshot(_renderer, path);
    SDL_RenderPresent(_renderer);
    _render->Invalidate();
    return ok;
}

Vector2 SdlBackend::PixelSize() const {
    int w = 0, h = 0;
    if (_renderer)
        SDL_GetRendererOutputSize(_renderer, &w, &h);
    return {float(w), float(h)};
}

std::vector<WindowRect> SdlBackend::displayBounds() {
    std::vector<WindowRect> displays;
    for (int i = 0, n = SDL_GetNumVideoDisplays(); i < n; ++i) {
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(i, &bounds) == 0)
            displays.push_back({bounds.x, bounds.y, bounds.w, bounds.h});
    }
    return displays;
}

std::optional<WindowRect> SdlBackend::WindowedRect() const {
    const Uint32 away =
        SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_MINIMIZED;
    if (!_window || (SDL_GetWindowFlags(_window) & away) != 0)
        return std::nullopt;
    WindowRect rect;
    SDL_GetWindowPosition(_window, &rect.X, &rect.Y);
    SDL_GetWindowSize(_window, &rect.Width, &rect.Height);
    return rect;
}

std::unique_ptr<Backend> MakeSdlBackend() {
    return std::make_unique<SdlBackend>();
}

}  // namespace Engine
