// The floor under the game's start-up figures: SDL alone (none of the game, none of SDL's
// picture, font or sound libraries) opening a window and a renderer the way the game does, one
// small picture drawn and presented twice. Run it beside the game with the same
// SDL_RENDER_DRIVER; what the game takes beyond it is the game's own.
//
//     tolvanis_bare_start    ->  "opengl: start to first present 78.1 ms, peak RSS 88.1 MB"
#include <SDL.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

using Clock = std::chrono::steady_clock;
const Clock::time_point g_processStart = Clock::now();

double peakResidentMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// As SdlBackend opens its window: no GLSL programs, a GL window without a depth buffer unless
// another renderer is asked for, vsync off.
SDL_Window* openWindow() {
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    SDL_SetHintWithPriority(SDL_HINT_RENDER_OPENGL_SHADERS, "0", SDL_HINT_DEFAULT);
    const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (driver && SDL_strcasecmp(driver, "software") == 0)
        SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    const bool gl = !driver || !*driver || SDL_strcasecmp(driver, "opengl") == 0;
    SDL_Window* window =
        gl ? SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960,
                              flags | SDL_WINDOW_OPENGL)
           : nullptr;
    return window ? window
                  : SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540,
                                     960, flags);
}

void drawFrame(SDL_Renderer* renderer, SDL_Texture* picture) {
    SDL_SetRenderDrawColor(renderer, 20, 27, 60, 255);
    SDL_RenderClear(renderer);
    const SDL_Rect where{10, 10, 64, 64};
    SDL_RenderCopy(renderer, picture, nullptr, &where);
    SDL_RenderPresent(renderer);
}

}  // namespace

int main() {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "SDL video could not start: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = openWindow();
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "No window or renderer: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    SDL_Texture* picture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 64, 64);
    drawFrame(renderer, picture);
    const double firstPresent =
        std::chrono::duration<double, std::milli>(Clock::now() - g_processStart).count();
    drawFrame(renderer, picture);
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    std::printf("%s: start to first present %.1f ms, peak RSS %.1f MB\n", info.name, firstPresent,
                peakResidentMegabytes());
    SDL_DestroyTexture(picture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
