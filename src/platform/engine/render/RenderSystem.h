#pragma once
// Draws one frame of a World into an SDL renderer: bars around the game area, then every enabled
// camera (increasing depth) with the world renderers it sees, then the UI canvases (increasing
// sorting order). The backend owns the window and the SDL renderer, calls Render each frame and
// presents. Nothing here allocates once the frame's lists have grown to size.
#include <SDL.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/core/math/Math.h"
#include "platform/engine/render/Texture.h"

namespace Engine {

class World;
class Camera;
class Canvas;
class Renderer2D;
class DrawContext;
class GameObject;
class Graphic;

struct RenderStats {
    int Cameras = 0;
    int WorldItems = 0;  // world renderers drawn, over all cameras
    int Canvases = 0;
    int Graphics = 0;    // UI graphics drawn
    int64_t Pixels = 0;  // pixels of the game area drawn (all of it, unless a region was redrawn)
    SDL_Rect Region{};   // the window rectangle drawn
};

class RenderSystem {
public:
    explicit RenderSystem(SDL_Renderer* renderer);
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;
    ~RenderSystem();

    SDL_Renderer* Renderer() const { return _renderer; }
    // Colour of the bars beside the game area, and of the area when no camera draws.
    Color LetterboxColor = Color::Black();
    Color EmptyColor = Color::FromHex(0x1B1F3B);

    void Render(World& world);
    // Drawn last over the whole window, bars included, in window coordinates (what a platform
    // service shows on top of the game: an ad network's banner and full-screen adverts). `key`
    // answers a digest of what it would draw, so an unchanged frame is still skipped.
    using WindowOverlay = std::function<void(const DrawContext&)>;
    static void SetWindowOverlay(WindowOverlay overlay, std::function<uint64_t()> key = {});
    // Draws the frame only when what it shows differs from the last frame drawn (or a redraw was
    // asked for); answers whether it drew. An unchanged frame costs a walk over what is shown.
    bool RenderIfChanged(World& world);
    // The next RenderIfChanged draws whatever the digest says (the window lost its picture).
    void Invalidate() { _drawnKey = 0; }
    // A digest of everything the frame would show; 0 when some element cannot tell (particles
    // in flight): such frames are always drawn.
    uint64_t FrameKey(World& world);
    // Frames drawn by every render system of the process, screenshots included.
    static uint64_t DrawnFrames();
    // The surface of an offscreen software renderer (SDL_CreateSoftwareRenderer), so solid
    // areas are written straight into it. Window renderers are found without it.
    void SetSoftwareTarget(SDL_Surface* surface) { _softwareTarget = surface; }
    const RenderStats& LastFrame() const { return _stats; }
    // World items of the last frame copied in from the kept picture rather than drawn.
    size_t LastStillItems() const { return _lastStillItems; }

    // The renderer's current picture (the whole window), e.g. for screenshots.
    static TexturePtr Capture(SDL_Renderer* renderer);
    // Writes the current picture as PNG; logs and answers false on failure.
    static bool SaveScreenshot(SDL_Renderer* renderer, const std::string& path);

private:
    void fillBars(const SDL_Rect& area);
    void collectCameras(World& world);
    void collectItems(const Camera& camera, World& world);
    void collectLayers(World& world);
    // Folds a UI layer into `key`, visiting what drawing would draw; false when an element
    // cannot tell.
    bool keyTree(const GameObject& root, float scale, uint64_t& key) const;
    // The topmost UI graphic that hides everything drawn before it over the game area (a
    // loading screen's background over a fading scene): drawing and the digest start there, so
    // what it hides costs nothing and its changes are not changes of the frame.
    struct Cover {
        size_t Layer = 0;
        const Graphic* First = nullptr;  // none: everything is drawn
    };
    Cover findCover(const SDL_Rect& area) const;  // over the collected layers
    // Draws the frame; with a region, only that part of the game area (the rest of the target
    // still holds the last frame).
    void drawFrame(World& world, const SDL_Rect* region);
    // Under a cover on a software target, a frame whose UI graphics are the last drawn frame's
    // with only some of them changed is drawn again only over the window pixels those changed
    // graphics painted then and paint now. Answers that region (false: draw it all).
    bool changedRegion(SDL_Rect& region) const;
    struct Listed {
        const Graphic* Item;
        uint64_t Key;
        SDL_Rect Bounds;  // empty when it cannot be told
        bool Whole;       // drawn whole by a partial redraw that touches it
    };
    mutable std::vector<Listed> _listing;  // this digest's graphics, while listing
    mutable bool _listingOn = false;
    uint64_t _listingBase = 0;  // the digest of everything but the listed graphics
    std::vector<Listed> _drawnListing;
    uint64_t _drawnListingBase = 0;
    bool _drawnListed = false;
    // What the cover hides will show when it goes: its pictures are decoded on the pool now.
    void decodeHidden(World& world, const Cover& cover);
    // While set, graphics are passed over until this one (the cover) is reached.
    bool passOver(const Graphic* graphic) const;
    void drawCamera(const Camera& camera, World& world, const DrawContext& context);
    void drawCanvas(Canvas& canvas, const DrawContext& context);
    void clearCamera(const Camera& camera);
    // The first camera's background and leading run of unchanged world items, kept as one
    // picture: copied in when still valid, else drawn and kept once stable. Answers how many of
    // the sorted items are on screen already.
    size_t drawStill(const Camera& camera, const Matrix4x4& worldToScreen,
                     const DrawContext& context);
    bool stillMatches(uint64_t setting) const;
    void keepStill(uint64_t setting, size_t count, const SDL_Rect& region);
    void copyStill(const SDL_Rect& region);

    struct WorldItem {
        Renderer2D* Item;
        float Depth;
    };

    SDL_Renderer* _renderer;
    SDL_Surface* _softwareTarget = nullptr;
    uint64_t _drawnKey = 0;  // FrameKey of the last frame RenderIfChanged drew
    mutable const Graphic* _skipUntil = nullptr;
    RenderStats _stats;
    std::vector<Camera*> _cameras;
    std::vector<WorldItem> _items;
    std::vector<Canvas*> _layers;

    // The frame's software target (null for other renderers: nothing is kept then).
    SDL_Surface* _target = nullptr;
    struct Keyed {
        const Renderer2D* Item;
        uint64_t Key;
        bool operator==(const Keyed&) const = default;
    };
    std::vector<Keyed> _current;   // this frame's sorted items of the first camera, with keys
    std::vector<Keyed> _previous;  // the same, last frame
    uint64_t _previousSetting = 0;
    struct Still {
        SDL_Surface* Pixels = nullptr;  // the target's pixels over the game area, once drawn
        uint64_t Setting = 0;           // camera, background, area and target it was drawn for
        std::vector<Keyed> Items;       // the leading items it holds
        int Uses = 0;                   // frames it has served since drawn
        int Age = 1000;                 // frames since it was drawn (counted up to 1000)
    } _still;
    size_t _lastStillItems = 0;
};

// Ends drawing on `renderer` in the order it needs: the render system first, then every picture's
// copy on that renderer, then the renderer itself. Both are left empty.
void CloseRenderer(std::unique_ptr<RenderSystem>& render, SDL_Renderer*& renderer);

}  // namespace Engine
