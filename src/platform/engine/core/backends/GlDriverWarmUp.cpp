#include "platform/engine/core/backends/GlDriverWarmUp.h"

#include <SDL.h>

#include <cstdlib>
#include <set>
#include <string>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#include <link.h>
#include <malloc.h>
#define TOLVANIS_GL_WARM_UP 1
#endif

namespace Engine {

namespace {

bool warmUpUnset(const char* value) {
    return !value || !*value;
}

#ifdef TOLVANIS_GL_WARM_UP

// The libraries of the process by path, as the dynamic linker lists them.
std::set<std::string> warmUpLoadedLibraries() {
    std::set<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            if (info->dlpi_name && *info->dlpi_name)
                static_cast<std::set<std::string>*>(out)->insert(info->dlpi_name);
            return 0;
        },
        &names);
    return names;
}

// One more reference on each library loaded since `before`, never given back: SDL's window
// loads the same ones again right after, and they stay for the run then anyway.
int warmUpKeepNewLibraries(const std::set<std::string>& before) {
    int kept = 0;
    for (const std::string& name : warmUpLoadedLibraries()) {
        if (!before.count(name) && dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD))
            ++kept;
    }
    return kept;
}

template <class Function>
Function warmUpSymbol(void* library, const char* name) {
    return library ? reinterpret_cast<Function>(dlsym(library, name)) : nullptr;
}

struct WarmUpXDisplay;  // Xlib's Display, never looked into
using WarmUpOpenDisplay = WarmUpXDisplay* (*)(const char*);
using WarmUpCloseDisplay = int (*)(WarmUpXDisplay*);

// A connection of the worker's own, and what it loaded while `ask` used it kept. Any step that
// fails ends it quietly: the window then loads the driver itself, as without the warm-up.
template <class Ask>
int warmUpWithOwnDisplay(Ask&& ask) {
    // The X library is SDL's own, loaded already.
    void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    const auto openDisplay = warmUpSymbol<WarmUpOpenDisplay>(x11, "XOpenDisplay");
    const auto closeDisplay = warmUpSymbol<WarmUpCloseDisplay>(x11, "XCloseDisplay");
    if (!openDisplay || !closeDisplay)
        return 0;
    const std::set<std::string> before = warmUpLoadedLibraries();
    WarmUpXDisplay* display = openDisplay(nullptr);
    if (!display)
        return 0;
    int kept = 0;
    ask(display, [&] { kept = warmUpKeepNewLibraries(before); });
    closeDisplay(display);
    // What the driver set up for this connection was freed into this thread's own heap, which
    // would keep it resident for the run: give it back.
    malloc_trim(0);
    return kept;
}

// GLX: asking for the screen's extensions makes GLVND load the vendor library, and that its
// driver. libGL is the library SDL's X11 video opens for GLX.
int warmUpGlx() {
    using WarmUpDefaultScreen = int (*)(WarmUpXDisplay*);
    using QueryExtensions = const char* (*)(WarmUpXDisplay*, int);
    void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    void* gl = dlopen("libGL.so.1", RTLD_LAZY | RTLD_LOCAL);
    const auto defaultScreen = warmUpSymbol<WarmUpDefaultScreen>(x11, "XDefaultScreen");
    const auto queryExtensions = warmUpSymbol<QueryExtensions>(gl, "glXQueryExtensionsString");
    if (!defaultScreen || !queryExtensions)
        return 0;
    return warmUpWithOwnDisplay([&](WarmUpXDisplay* display, auto keep) {
        queryExtensions(display, defaultScreen(display));
        keep();
    });
}

// EGL: initialising a display of the X11 platform loads the vendor library and its driver.
// libEGL is the library SDL opens for EGL.
int warmUpEgl() {
    using EglDisplay = void*;
    constexpr unsigned PlatformX11 = 0x31D5;  // EGL_PLATFORM_X11_KHR
    using GetPlatformDisplay = EglDisplay (*)(unsigned, void*, const intptr_t*);
    using Initialize = unsigned (*)(EglDisplay, int*, int*);
    using Terminate = unsigned (*)(EglDisplay);
    void* egl = dlopen("libEGL.so.1", RTLD_LAZY | RTLD_LOCAL);
    const auto getDisplay = warmUpSymbol<GetPlatformDisplay>(egl, "eglGetPlatformDisplay");
    const auto initialize = warmUpSymbol<Initialize>(egl, "eglInitialize");
    const auto terminate = warmUpSymbol<Terminate>(egl, "eglTerminate");
    if (!getDisplay || !initialize || !terminate)
        return 0;
    return warmUpWithOwnDisplay([&](WarmUpXDisplay* display, auto keep) {
        EglDisplay eglDisplay = getDisplay(PlatformX11, display, nullptr);
        int major = 0, minor = 0;
        if (eglDisplay && initialize(eglDisplay, &major, &minor)) {
            keep();
            terminate(eglDisplay);  // before the connection it uses closes
        }
    });
}

#endif

}  // namespace

GlDriverWarmUp::~GlDriverWarmUp() {
    Finish();
}

bool GlDriverWarmUp::Wanted(const char* renderDriver, const char* videoDriver, const char* display,
                            const char* libraryOverride) {
#ifdef TOLVANIS_GL_WARM_UP
    const bool openGl = warmUpUnset(renderDriver) || SDL_strcasecmp(renderDriver, "opengl") == 0;
    const bool x11 = warmUpUnset(videoDriver) || SDL_strcasecmp(videoDriver, "x11") == 0;
    return openGl && x11 && !warmUpUnset(display) && warmUpUnset(libraryOverride);
#else
    (void)renderDriver, (void)videoDriver, (void)display, (void)libraryOverride;
    return false;
#endif
}

GlDriverWarmUp::Interface GlDriverWarmUp::InterfaceHere() {
    return SDL_GetHintBoolean(SDL_HINT_VIDEO_X11_FORCE_EGL, SDL_FALSE) ? Interface::Egl
                                                                       : Interface::Glx;
}

bool GlDriverWarmUp::WantedHere() {
    // The variables with which SDL would load another library than the system's.
    const char* libraryOverride = std::getenv("SDL_OPENGL_LIBRARY");
    if (InterfaceHere() == Interface::Egl) {
        libraryOverride = std::getenv("SDL_VIDEO_EGL_DRIVER");
        if (warmUpUnset(libraryOverride))
            libraryOverride = std::getenv("SDL_VIDEO_GL_DRIVER");
    }
    return Wanted(SDL_GetHint(SDL_HINT_RENDER_DRIVER), SDL_GetHint(SDL_HINT_VIDEODRIVER),
                  std::getenv("DISPLAY"), libraryOverride);
}

void GlDriverWarmUp::Start(Interface through) {
#ifdef TOLVANIS_GL_WARM_UP
    if (_started)
        return;
    _started = true;
    _worker = std::thread(
        [this, through] { _kept = through == Interface::Egl ? warmUpEgl() : warmUpGlx(); });
#else
    (void)through;
#endif
}

void GlDriverWarmUp::Finish() {
    if (_worker.joinable())
        _worker.join();
}

}  // namespace Engine
