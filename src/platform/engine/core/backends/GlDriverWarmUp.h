#pragma once
// Loads the OpenGL driver on a worker thread while the main thread starts SDL's video (the
// session bus, the display connection, the input method). Mapping and relocating a GL driver is
// the largest single step of opening an OpenGL window: 20-30 ms for Mesa's (its LLVM library
// alone relocates 8 MB), all of it on the main thread otherwise.
//
// The worker opens a connection of its own to the X display and asks GLX for its extensions, or
// initialises an EGL display on it, which is what makes the GL vendor library load the driver
// for that screen, whatever the vendor. It then takes a reference on every library that this
// loaded, so they stay mapped, and closes its connection (which frees what the driver set up for
// it). When SDL makes the window, the driver is already in the process.
#include <thread>

namespace Engine {

class GlDriverWarmUp {
public:
    GlDriverWarmUp() = default;
    ~GlDriverWarmUp();
    GlDriverWarmUp(const GlDriverWarmUp&) = delete;
    GlDriverWarmUp& operator=(const GlDriverWarmUp&) = delete;

    // How SDL's X11 video reaches GL: GLX, or EGL (SDL_VIDEO_X11_FORCE_EGL).
    enum class Interface { Glx, Egl };

    // Whether warming up can help a window about to open: an OpenGL one (no renderer asked for,
    // or "opengl"), on X11 (no video driver asked for, or "x11"), with a display to connect to,
    // through the system's own GL library (no other one asked of SDL). Null and empty values
    // mean "not set".
    static bool Wanted(const char* renderDriver, const char* videoDriver, const char* display,
                       const char* libraryOverride);
    // The interface SDL will use, and Wanted(), for this process's SDL hints and environment.
    static Interface InterfaceHere();
    static bool WantedHere();

    // Starts the worker, once per object, loading the driver through `through`.
    void Start(Interface through);
    // Waits for the worker to end (it ends by itself once the driver is loaded).
    void Finish();
    // How many libraries the worker found loaded by the query and kept; 0 when it could not
    // connect, found no GLX or did not run. Read after Finish.
    int KeptLibraries() const { return _kept; }

private:
    std::thread _worker;
    bool _started = false;
    int _kept = 0;
};

}  // namespace Engine
