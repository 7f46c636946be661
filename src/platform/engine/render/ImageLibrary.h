#pragma once
// SDL_image, loaded the first time a PNG or JPEG picture is read or a screenshot written rather
// than with the program: the game's own pictures are packed by the asset tool and unpacked by
// our own codec, so most runs never need it, while it brings its TIFF, WebP, JPEG and PNG
// decoders (about 0.6 MB resident) into every run. Only the calls the game makes are looked up.
struct SDL_Surface;
struct SDL_RWops;

namespace Engine {

struct ImageLibrary {
    int (*Init)(int flags) = nullptr;
    SDL_Surface* (*Load)(const char* file) = nullptr;
    SDL_Surface* (*LoadRw)(SDL_RWops* source, int closeSource) = nullptr;
    int (*SavePng)(SDL_Surface* surface, const char* file) = nullptr;

    // Loads the library once per process (on the main thread, where its decoders are used).
    // Null when it is not installed or lacks a call; SDL's error then says why.
    static const ImageLibrary* Get();
    // Whether it has been loaded in this process (for tests and memory figures).
    static bool Loaded();
};

}  // namespace Engine
