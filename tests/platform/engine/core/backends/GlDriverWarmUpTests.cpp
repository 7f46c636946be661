/*
 * Checks when the GL driver warm-up applies and what it leaves in the process. A table of settings
 * covers the decision; the other tests run a warm-up from Start to Finish with DISPLAY pointing at
 * a private Xvfb server or at no server. The result is read from the process itself, through the
 * dynamic linker's list of mapped libraries and the open descriptors in /proc, which ties these
 * tests to Linux.
 */
#include "platform/engine/core/backends/GlDriverWarmUp.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "e2e/XSession.h"

namespace Engine {
namespace {

TEST(GlDriverWarmUp, IsWantedOnlyWhereTheWindowWillLoadTheSystemGlOnX11) {
    struct Case {
        const char* Renderer;
        const char* Video;
        const char* Display;
        const char* Library;
        bool Wanted;
    };
    const Case cases[] = {
        {nullptr, nullptr, ":0", nullptr, true},  // the defaults: OpenGL on X11
        {"", "", ":0", "", true},                 // empty values are unset
        {"OpenGL", "X11", ":0", nullptr, true},
        {"software", nullptr, ":0", nullptr, false},  // must not load GL at all
        {"opengles2", nullptr, ":0", nullptr, false},
        {nullptr, "wayland", ":0", nullptr, false},
        {nullptr, "dummy", ":0", nullptr, false},
        {nullptr, nullptr, nullptr, nullptr, false},  // no X display
        {nullptr, nullptr, "", nullptr, false},
        {nullptr, nullptr, ":0", "/opt/gl/libGL.so", false},  // another library asked of SDL
    };
    for (const Case& c : cases) {
        // A std::string cannot be built from a null pointer, so unset values show as "-" in the
        // failure text.
        SCOPED_TRACE(std::string(c.Renderer ? c.Renderer : "-") + " " + (c.Video ? c.Video : "-") +
                     " " + (c.Display ? c.Display : "-") + " " + (c.Library ? c.Library : "-"));
        EXPECT_EQ(GlDriverWarmUp::Wanted(c.Renderer, c.Video, c.Display, c.Library), c.Wanted);
    }
}

// Open sockets of this process: a display connection is one.
int socketCount() {
    int n = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        // A descriptor can be gone by the time its link is read, the iterator's own among them;
        // the error code lets such an entry be skipped instead of throwing.
        std::error_code error;
        const auto target = std::filesystem::read_symlink(entry.path(), error);
        if (!error && target.string().rfind("socket:", 0) == 0)
            ++n;
    }
    return n;
}

// Matches part of a path because vendor file names differ. The underscore in "libGLX_" matters: it
// keeps the dispatch library libGLX.so from counting as a vendor's.
bool libraryLoaded(const std::string& part) {
    struct Search {
        const std::string* Part;
        bool Found = false;
    } search{&part};
    // The C interface takes a plain function pointer, so the lambda cannot capture and gets its
    // state through the data pointer.
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            auto* s = static_cast<Search*>(data);
            if (info->dlpi_name && std::string(info->dlpi_name).find(*s->Part) != std::string::npos)
                s->Found = true;
            // Zero means go on to the next library; any other value would stop the walk.
            return 0;
        },
        &search);
    return search.Found;
}

// DISPLAY set for one test, put back after it.
class DisplayVariable {
public:
    explicit DisplayVariable(const std::string& display) {
        // Copied before setenv, which may invalidate the pointer from getenv. An unset variable
        // stays nullopt, so the destructor can tell it from an empty one.
        if (const char* old = std::getenv("DISPLAY"))
            _old = old;
        setenv("DISPLAY", display.c_str(), 1);
    }
    ~DisplayVariable() {
        if (_old)
            setenv("DISPLAY", _old->c_str(), 1);
        else
            unsetenv("DISPLAY");
    }
    DisplayVariable(const DisplayVariable&) = delete;
    DisplayVariable& operator=(const DisplayVariable&) = delete;

private:
    std::optional<std::string> _old;
};

TEST(GlDriverWarmUp, LoadsTheGlDriverAndLeavesNoConnectionOfItsOwnBehind) {
    if (!E2E::OnPath("Xvfb"))
        GTEST_SKIP() << "Xvfb is not installed";
    if (void* gl = dlopen("libGL.so.1", RTLD_LAZY | RTLD_LOCAL))
        dlclose(gl);
    else
        GTEST_SKIP() << "no libGL.so.1 on this machine";
    E2E::Xvfb server;
    ASSERT_TRUE(server.Running());
    // Declared after the server, so DISPLAY is put back before the server object is destroyed.
    const DisplayVariable display(server.Display());
    // Each interface makes GLVND load its own vendor library for the screen.
    const std::pair<GlDriverWarmUp::Interface, const char*> interfaces[] = {
        {GlDriverWarmUp::Interface::Glx, "libGLX_"}, {GlDriverWarmUp::Interface::Egl, "libEGL_"}};
    for (const auto& [through, vendor] : interfaces) {
        SCOPED_TRACE(vendor);
        const int socketsBefore = socketCount();
        // The vendor library must not be mapped yet, or finding it after Finish would prove
        // nothing.
        EXPECT_FALSE(libraryLoaded(vendor));

        GlDriverWarmUp warmUp;
        warmUp.Start(through);
        warmUp.Finish();

        EXPECT_GT(warmUp.KeptLibraries(), 0);
        // Still mapped after the worker's connection closed.
        EXPECT_TRUE(libraryLoaded(vendor));
        // The worker's own connection to the server is closed again.
        EXPECT_EQ(socketCount(), socketsBefore);
    }
}

TEST(GlDriverWarmUp, WithoutAServerEndsQuietlyHavingKeptNothing) {
    const DisplayVariable display(":9999");  // no server there
    for (const auto through : {GlDriverWarmUp::Interface::Glx, GlDriverWarmUp::Interface::Egl}) {
        GlDriverWarmUp warmUp;
        warmUp.Start(through);
        warmUp.Finish();
        EXPECT_EQ(warmUp.KeptLibraries(), 0);
    }
}

}  // namespace
}  // namespace Engine
