/*
 * Gathers SDL_image's entry points into one table of function pointers and hands it out on
 * request. The first ImageLibrary::Get() runs the loader through a function-local static, and the
 * result, success or failure, serves the rest of the process. Native builds open the shared
 * library and look the calls up by name, while Emscripten builds take the addresses of linked
 * functions.
 */
#include "platform/engine/render/ImageLibrary.h"

#include <SDL.h>
#include <SDL_image.h>

#include <string>

#include "platform/core/LibraryCalls.h"

namespace Engine {
namespace {

// Kept apart from the static in imageLoading() so that Loaded() can answer without setting off the
// load itself.
bool g_imageLibraryLoaded = false;

struct ImageLoading {
    ImageLibrary Api;
    bool Ok = false;
    std::string Error;
};

#ifdef __EMSCRIPTEN__
// The browser build links its own SDL_image into the page.
ImageLoading loadImageLibrary() {
    ImageLoading result;
    result.Api = {&IMG_Init, &IMG_Load, &IMG_Load_RW, &IMG_SavePNG};
    result.Ok = true;
    g_imageLibraryLoaded = true;
    return result;
}
#else
ImageLoading loadImageLibrary() {
    ImageLoading result;
    // It stays loaded for the rest of the run once used.
    void* library = dlopen("libSDL2_image-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        // dlerror() may return null, which must not reach the std::string concatenation.
        const char* why = dlerror();
        result.Error = std::string("SDL_image cannot be loaded: ") + (why ? why : "not found");
        return result;
    }
    ImageLibrary& api = result.Api;
    std::string missing;
    LookUpLibraryCall(library, "IMG_Init", api.Init, missing);
    LookUpLibraryCall(library, "IMG_Load", api.Load, missing);
    LookUpLibraryCall(library, "IMG_Load_RW", api.LoadRw, missing);
    LookUpLibraryCall(library, "IMG_SavePNG", api.SavePng, missing);
    if (!missing.empty()) {
        result.Error = "SDL_image lacks " + missing;
        return result;
    }
    result.Ok = true;
    g_imageLibraryLoaded = true;
    return result;
}
#endif

ImageLoading& imageLoading() {
    static ImageLoading loading = loadImageLibrary();
    return loading;
}

}  // namespace

const ImageLibrary* ImageLibrary::Get() {
    const ImageLoading& loading = imageLoading();
    if (!loading.Ok) {
        // Set again on each failed Get(), because other SDL calls may have replaced the error text
        // since the load.
        SDL_SetError("%s", loading.Error.c_str());
        return nullptr;
    }
    return &loading.Api;
}

bool ImageLibrary::Loaded() {
    return g_imageLibraryLoaded;
}

}  // namespace Engine
