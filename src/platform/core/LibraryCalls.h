#pragma once
// Looking up the calls of a library opened with dlopen, for the optional libraries the game loads
// only when it first needs them (libcurl, SDL_image).
#ifndef __EMSCRIPTEN__
#include <dlfcn.h>

#include <string>

namespace Engine {

// Sets `out` to the library's call `name`; when it is missing, and none was found missing before,
// names it in `missing`, so a caller can look up all its calls and report the first it lacks.
template <class Function>
void LookUpLibraryCall(void* library, const char* name, Function& out, std::string& missing) {
    out = reinterpret_cast<Function>(dlsym(library, name));
    if (!out && missing.empty())
        missing = name;
}

}  // namespace Engine
#endif
