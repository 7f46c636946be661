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

// The worker's whole job. Any step that fails ends it quietly: the window then loads the driver
// itself, as it would have without the warm-up.
int warmUpGlDriver() {
    struct Display;
    using OpenDisplay = Display* (*)(const char*);
    using CloseDisplay = int (*)(Display*);
    using DefaultScreen = int (*)(Display*);
    using QueryExtensions = const char* (*)(Display*, int);
    // The X library is SDL's own, loaded already; libGL is the library SDL's X11 video opens.
    void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    void* gl = dlopen("libGL.so.1", RTLD_LAZY | RTLD_LOCAL);
    const auto openDisplay = warmUpSymbol<OpenDisplay>(x11, "XOpenDisplay");
    const auto closeDisplay = warmUpSymbol<CloseDisplay>(x11, "XCloseDisplay");
    const auto defaultScreen = warmUpSymbol<DefaultScreen>(x11, "XDefaultScreen");
    const auto queryExtensions = warmUpSymbol<QueryExtensions>(gl, "glXQueryExtensionsString");
    if (!openDisplay || !closeDisplay || !defaultScreen || !queryExtensions)
        return 0;
    const std::set<std::string> before = warmUpLoadedLibraries();
    Display* display = openDisplay(nullptr);
    if (!display)
        return 0;
    queryExtensions(display, defaultScreen(display));  // the vendor library and its driver load
    const int kept = warmUpKeepNewLibraries(before);
    closeDisplay(display);
    // What the driver set up for this connection was freed into this thread's own heap, which
    // would keep it resident for the run: give it back.
    malloc_trim(0);
    return kept;
}

#endif

}  // namespace

GlDriverWarmUp::~GlDriverWarmUp() {
    Finish();
}

bool GlDriverWarmUp::Wanted(const char* renderDriver, const char* videoDriver, const char* display,
                            const char* glLibrary, const char* forceEgl) {
#ifdef TOLVANIS_GL_WARM_UP
    const bool openGl = warmUpUnset(renderDriver) || SDL_strcasecmp(renderDriver, "opengl") == 0;
    const bool x11 = warmUpUnset(videoDriver) || SDL_strcasecmp(videoDriver, "x11") == 0;
    const bool glx = warmUpUnset(forceEgl) || SDL_strcmp(forceEgl, "0") == 0;
    return openGl && x11 && glx && !warmUpUnset(display) && warmUpUnset(glLibrary);
#else
    (void)renderDriver, (void)videoDriver, (void)display, (void)glLibrary, (void)forceEgl;
    return false;
#endif
}

bool GlDriverWarmUp::WantedHere() {
    return Wanted(SDL_GetHint(SDL_HINT_RENDER_DRIVER), SDL_GetHint(SDL_HINT_VIDEODRIVER),
                  std::getenv("DISPLAY"), std::getenv("SDL_OPENGL_LIBRARY"),
                  SDL_GetHint(SDL_HINT_VIDEO_X11_FORCE_EGL));
}

void GlDriverWarmUp::Start() {
#ifdef TOLVANIS_GL_WARM_UP
    if (_started)
        return;
    _started = true;
    _worker = std::thread([this] { _kept = warmUpGlDriver(); });
#endif
}

void GlDriverWarmUp::Finish() {
    if (_worker.joinable())
        _worker.join();
}

}  // namespace Engine
