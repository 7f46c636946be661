#include "platform/engine/render/RenderSystem.h"

#include <algorithm>
#include <cstring>

#include "platform/core/Log.h"
#include "platform/engine/core/objects/World.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Canvas.h"
#include "platform/engine/render/Digest.h"
#include "platform/engine/render/DrawContext.h"
#include "platform/engine/render/Graphic.h"
#include "platform/engine/render/ImageLibrary.h"
#include "platform/engine/render/Renderer2D.h"
#include "platform/engine/render/Screen.h"

namespace Engine {
namespace {

uint64_t g_drawnFrames = 0;

void fill(SDL_Renderer* renderer, const SDL_Rect* rect, Color color) {
    ColorBytes c = DrawContext::ToBytes(color);
    c.A = 255;
    const SDL_FRect area{float(rect->x), float(rect->y), float(rect->w), float(rect->h)};
    Shapes::FillRects(renderer, &area, 1, c);
}

// The surface a software renderer draws into, when it can be known: a window's surface. Targets
// given with SetSoftwareTarget (offscreen surfaces) take precedence.
SDL_Surface* windowSurfaceOf(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !(info.flags & SDL_RENDERER_SOFTWARE)) {
        return nullptr;
    }
    SDL_Window* window = SDL_RenderGetWindow(renderer);
    return window ? SDL_GetWindowSurface(window) : nullptr;
}

struct Overlay {
    RenderSystem::WindowOverlay Draw;
    std::function<uint64_t()> Key;
};

Overlay& windowOverlay() {
    static Overlay overlay;
    return overlay;
}

// The alpha a layer's root starts from: what the groups above its canvas leave of it.
float layerAlpha(const GameObject& root) {
    const Transform* parent = root.GetTransform().Parent();
    return parent ? Canvas::InheritedAlpha(parent->GetGameObject()) : 1.0f;
}

// Every enabled graphic of a layer's subtree that drawing reaches, in drawing order, with the
// alpha it is drawn at. Inactive objects, nested layers (drawn as layers of their own) and
// faded-out subtrees (a hidden popup) are skipped. The digest, the cover search, decoding ahead
// and drawing all walk the UI this one way, so they agree on what a frame shows. `visit`
// answers false to end the walk; so does the walk then.
template <class Visit>
bool forEachShownGraphic(const GameObject& object, const GameObject& layerRoot, float alpha,
                         Visit&& visit) {
    if (!object.ActiveSelf())
        return true;
    if (&object != &layerRoot) {
        if (const auto* nested = object.GetComponent<Canvas>(); nested && nested->IsLayer())
            return true;
    }
    if (const auto* group = object.GetComponent<CanvasGroup>(); group && group->Enabled())
        alpha = group->IgnoreParentGroups ? group->Alpha : alpha * group->Alpha;
    if (alpha <= 0.0f)
        return true;
    for (size_t i = 0; i < object.ComponentCount(); ++i) {
        auto* graphic = dynamic_cast<Graphic*>(&object.ComponentAt(i));
        if (graphic && graphic->IsActiveAndEnabled() && !visit(*graphic, alpha))
            return false;
    }
    for (const Transform* child : object.GetTransform().Children()) {
        if (!forEachShownGraphic(child->GetGameObject(), layerRoot, alpha, visit))
            return false;
    }
    return true;
}

}  // namespace

void RenderSystem::SetWindowOverlay(WindowOverlay overlay, std::function<uint64_t()> key) {
    windowOverlay() = {std::move(overlay), std::move(key)};
}

RenderSystem::RenderSystem(SDL_Renderer* renderer) : _renderer(renderer) {}

RenderSystem::~RenderSystem() {
    if (_still.Pixels)
        SDL_FreeSurface(_still.Pixels);
}

void RenderSystem::fillBars(const SDL_Rect& area) {
    // Only the bars: the area itself is covered by the cameras (or the empty colour), and a
    // full-window fill costs as much as the whole frame's content in software.
    const int windowW = Screen::WindowWidth(), windowH = Screen::WindowHeight();
    const SDL_Rect bars[4] = {{0, 0, area.x, windowH},
                              {area.x + area.w, 0, windowW - area.x - area.w, windowH},
                              {area.x, 0, area.w, area.y},
                              {area.x, area.y + area.h, area.w, windowH - area.y - area.h}};
    for (const SDL_Rect& bar : bars) {
        if (bar.w > 0 && bar.h > 0)
            fill(_renderer, &bar, LetterboxColor);
    }
}

void RenderSystem::collectCameras(World& world) {
    _cameras.clear();
    for (Camera* camera : Camera::All()) {
        if (camera->IsActiveAndEnabled() && &camera->GetWorld() == &world)
            _cameras.push_back(camera);
    }
    // Sequences make the order total, so a plain sort (no temporary buffer) is stable enough.
    std::sort(_cameras.begin(), _cameras.end(), [](const Camera* a, const Camera* b) {
        return a->Depth != b->Depth ? a->Depth < b->Depth : a->Sequence() < b->Sequence();
    });
}

void RenderSystem::collectItems(const Camera& camera, World& world) {
    _items.clear();
    for (Renderer2D* item : Renderer2D::All()) {
        if (!item->IsActiveAndEnabled() || &item->GetWorld() != &world)
            continue;
        if (!camera.Sees(item->GetGameObject()))
            continue;
        _items.push_back({item, item->GetTransform().Position().z});
    }
    // Lower orders first; within an order the farther (larger z) first; then creation order.
    std::sort(_items.begin(), _items.end(), [](const WorldItem& a, const WorldItem& b) {
        if (a.Item->SortingOrder() != b.Item->SortingOrder())
            return a.Item->SortingOrder() < b.Item->SortingOrder();
        if (a.Depth != b.Depth)
            return a.Depth > b.Depth;
        return a.Item->Sequence() < b.Item->Sequence();
    });
}

void RenderSystem::collectLayers(World& world) {
    _layers.clear();
    for (Canvas* canvas : Canvas::All()) {
        if (canvas->IsActiveAndEnabled() && &canvas->GetWorld() == &world && canvas->IsLayer()) {
            _layers.push_back(canvas);
        }
    }
    std::sort(_layers.begin(), _layers.end(), [](const Canvas* a, const Canvas* b) {
        return a->SortingOrder != b->SortingOrder ? a->SortingOrder < b->SortingOrder
                                                  : a->Sequence() < b->Sequence();
    });
}

void RenderSystem::Render(World& world) {
    // Drawn whole outside RenderIfChanged (a screenshot): what the target holds is no longer
    // the frame the listing describes, so the next changed frame is drawn whole too.
    _drawnListed = false;
    drawFrame(world, nullptr);
}

void RenderSystem::drawFrame(World& world, const SDL_Rect* region) {
    ++g_drawnFrames;
    Texture::FrameDrawn();
    _stats = RenderStats{};
    const SDL_Rect area{Screen::OffsetX(), Screen::OffsetY(), Screen::Width(), Screen::Height()};
    SDL_Surface* target = _softwareTarget ? _softwareTarget : windowSurfaceOf(_renderer);
    _target = target;
    _lastStillItems = 0;
    const SDL_Rect window{0, 0, Screen::WindowWidth(), Screen::WindowHeight()};
    if (!region) {
        Shapes::SetSoftwareTarget(_renderer, target, window);
        SDL_RenderSetClipRect(_renderer, nullptr);
        fillBars(area);
    }
    const SDL_Rect& clip = region ? *region : area;
    _stats.Pixels = int64_t(clip.w) * clip.h;
    _stats.Region = clip;
    Shapes::SetSoftwareTarget(_renderer, target, clip);
    SDL_RenderSetClipRect(_renderer, &clip);
    const DrawContext context(_renderer);

    collectLayers(world);
    const Cover cover = findCover(area);
    if (!cover.First) {
        collectCameras(world);
        if (_cameras.empty())
            fill(_renderer, &area, EmptyColor);
        for (const Camera* camera : _cameras)
            drawCamera(*camera, world, context);
    }
    for (size_t i = cover.Layer; i < _layers.size(); ++i) {
        _skipUntil = i == cover.Layer ? cover.First : nullptr;
        drawCanvas(*_layers[i], context);
    }
    _skipUntil = nullptr;
    SDL_RenderSetClipRect(_renderer, region);
    if (windowOverlay().Draw) {
        Shapes::SetSoftwareTarget(_renderer, target, region ? *region : window);
        windowOverlay().Draw(context);
    }
    if (region)
        SDL_RenderSetClipRect(_renderer, nullptr);
}

uint64_t RenderSystem::DrawnFrames() {
    return g_drawnFrames;
}

bool RenderSystem::RenderIfChanged(World& world) {
    const uint64_t key = FrameKey(world);
    if (key != 0 && key == _drawnKey)
        return false;
    SDL_Rect region;
    if (key != 0 && changedRegion(region))
        drawFrame(world, &region);
    else
        Render(world);
    _drawnKey = key;
    _drawnListed = key != 0 && _listingOn;
    _drawnListing.assign(_listing.begin(), _listing.end());
    _drawnListingBase = _listingBase;
    return true;
}

bool RenderSystem::changedRegion(SDL_Rect& region) const {
    const SDL_Surface* target = _softwareTarget ? _softwareTarget : windowSurfaceOf(_renderer);
    if (!_listingOn || !_drawnListed || _drawnKey == 0 || !target || _target != target ||
        _listingBase != _drawnListingBase || _listing.size() != _drawnListing.size())
        return false;
    bool any = false;
    SDL_Rect dirty{};
    const auto add = [&](const SDL_Rect& bounds) {
        if (bounds.w <= 0 || bounds.h <= 0)
            return false;
        if (any)
            SDL_UnionRect(&dirty, &bounds, &dirty);
        else
            dirty = bounds;
        any = true;
        return true;
    };
    for (size_t i = 0; i < _listing.size(); ++i) {
        const Listed &now = _listing[i], &then = _drawnListing[i];
        if (now.Item != then.Item)
            return false;
        if (now.Key != then.Key && (!add(now.Bounds) || !add(then.Bounds)))
            return false;
    }
    // Nothing listed changed yet the digest did (a letterbox colour, say): draw it all.
    if (!any)
        return false;
    // Stretched or turned pictures the region touches are taken in whole, until none is cut.
    for (bool grown = true; grown;) {
        grown = false;
        for (const Listed& entry : _listing) {
            SDL_Rect both;
            if (!entry.Whole || !SDL_IntersectRect(&entry.Bounds, &dirty, &both) ||
                SDL_RectEquals(&both, &entry.Bounds))
                continue;
            SDL_UnionRect(&dirty, &entry.Bounds, &dirty);
            grown = true;
        }
    }
    const SDL_Rect area{Screen::OffsetX(), Screen::OffsetY(), Screen::Width(), Screen::Height()};
    // When most of the area changed one whole frame is as cheap.
    if (!SDL_IntersectRect(&dirty, &area, &region))
        return false;
    return int64_t(region.w) * region.h * 2 < int64_t(area.w) * area.h;
}

uint64_t RenderSystem::FrameKey(World& world) {
    Digest key;
    key.Add(Screen::WindowWidth()).Add(Screen::WindowHeight()).Add(Screen::OffsetX());
    key.Add(Screen::OffsetY()).Add(Screen::Width()).Add(Screen::Height());
    key.Add(LetterboxColor).Add(EmptyColor);
    if (windowOverlay().Draw)
        key.Add(windowOverlay().Key ? windowOverlay().Key() : uint64_t(1));
    collectLayers(world);
    const SDL_Rect area{Screen::OffsetX(), Screen::OffsetY(), Screen::Width(), Screen::Height()};
    const Cover cover = findCover(area);
    key.Add(uint64_t(cover.Layer)).Add(uint64_t(reinterpret_cast<uintptr_t>(cover.First)));
    for (size_t i = cover.Layer; i < _layers.size(); ++i)
        key.Add(_layers[i]->Sequence());
    // Under a cover nothing but the UI layers from it up is drawn: their graphics are listed
    // so that a frame changing a few of them redraws only where those paint.
    _listing.clear();
    _listingOn = cover.First != nullptr;
    _listingBase = key.Result();
    if (cover.First) {
        decodeHidden(world, cover);
        _cameras.clear();  // hidden: neither drawn nor digested
    } else {
        collectCameras(world);
    }
    for (const Camera* camera : _cameras) {
        const Matrix4x4 worldToScreen = camera->WorldToScreenMatrix();
        key.Add(camera->Sequence()).Add(int(camera->ClearFlags)).Add(camera->BackgroundColor);
        for (const auto& row : worldToScreen.m)
            for (float v : row)
                key.Add(v);
        // Creation order is stable, so the digest needs no sort: each item brings what decides
        // its place in the drawing order.
        for (const Renderer2D* item : Renderer2D::All()) {
            if (item->DrawsNothing() || !item->IsActiveAndEnabled() ||
                &item->GetWorld() != &world || !camera->Sees(item->GetGameObject()))
                continue;
            const uint64_t look = item->AppearanceKey(worldToScreen, *camera);
            if (look == 0)
                return 0;
            key.Add(look).Add(item->SortingOrder()).Add(item->GetTransform().Position().z);
        }
    }
    for (size_t i = cover.Layer; i < _layers.size(); ++i) {
        Canvas* canvas = _layers[i];
        canvas->UpdateLayout();
        uint64_t layer = Digest{}.Add(canvas->Sequence()).Result();
        _skipUntil = i == cover.Layer ? cover.First : nullptr;
        const bool known = keyTree(canvas->GetGameObject(), canvas->ScaleFactor(), layer);
        _skipUntil = nullptr;
        if (!known)
            return 0;
        key.Add(layer);
    }
    return key.Result();
}

RenderSystem::Cover RenderSystem::findCover(const SDL_Rect& area) const {
    for (size_t i = _layers.size(); i-- > 0;) {
        Canvas& canvas = *_layers[i];
        canvas.UpdateLayout();
        const GameObject& root = canvas.GetGameObject();
        // The last covering graphic in drawing order is the top one.
        const Graphic* found = nullptr;
        forEachShownGraphic(root, root, layerAlpha(root), [&](const Graphic& graphic, float alpha) {
            if (graphic.Covers(area, alpha))
                found = &graphic;
            return true;
        });
        if (found)
            return {i, found};
    }
    return {};
}

void RenderSystem::decodeHidden(World& world, const Cover& cover) {
    for (Renderer2D* item : Renderer2D::All()) {
        if (item->IsActiveAndEnabled() && &item->GetWorld() == &world)
            item->DecodeAhead();
    }
    for (size_t i = 0; i < cover.Layer; ++i) {
        // What drawing reaches once nothing covers it; faded-out subtrees (closed popups) wait.
        const GameObject& root = _layers[i]->GetGameObject();
        forEachShownGraphic(root, root, layerAlpha(root), [](Graphic& graphic, float) {
            graphic.DecodeAhead();
            return true;
        });
    }
}

bool RenderSystem::passOver(const Graphic* graphic) const {
    if (!_skipUntil)
        return false;
    if (graphic != _skipUntil)
        return true;
    _skipUntil = nullptr;
    return false;
}

bool RenderSystem::keyTree(const GameObject& root, float scale, uint64_t& key) const {
    return forEachShownGraphic(root, root, layerAlpha(root),
                               [&](const Graphic& graphic, float alpha) {
                                   if (passOver(&graphic))
                                       return true;
                                   const uint64_t part = graphic.DrawKey(alpha, scale);
                                   if (part == 0)
                                       return false;
                                   if (_listingOn) {
                                       Listed entry{&graphic, part, SDL_Rect{}, false};
                                       if (!graphic.PaintedBounds(entry.Bounds, entry.Whole))
                                           entry.Bounds = SDL_Rect{};
                                       _listing.push_back(entry);
                                   }
                                   key = Digest{key}.Add(part).Result();
                                   return true;
                               });
}

void RenderSystem::clearCamera(const Camera& camera) {
    if (camera.ClearFlags == CameraClear::SolidColor) {
        const SDL_Rect area{Screen::OffsetX(), Screen::OffsetY(), Screen::Width(),
                            Screen::Height()};
        fill(_renderer, &area, camera.BackgroundColor);
    }
}

void RenderSystem::drawCamera(const Camera& camera, World& world, const DrawContext& context) {
    ++_stats.Cameras;
    collectItems(camera, world);
    const Matrix4x4 worldToScreen = camera.WorldToScreenMatrix();
    size_t first = 0;
    // Only the first camera over a cleared area can be kept: later ones draw over it.
    if (_stats.Cameras == 1 && camera.ClearFlags == CameraClear::SolidColor && _target &&
        _target->format->BytesPerPixel == 4) {
        first = drawStill(camera, worldToScreen, context);
    } else {
        clearCamera(camera);
    }
    for (size_t i = first; i < _items.size(); ++i)
        _items[i].Item->Draw(context, camera, worldToScreen);
    _stats.WorldItems += static_cast<int>(_items.size());
}

namespace {

// Everything besides the items that decides the kept picture: camera, background, the game area
// and the target's size and layout.
uint64_t settingKey(const Camera& camera, const Matrix4x4& worldToScreen, const SDL_Rect& area,
                    const SDL_Surface& target) {
    uint64_t key = 0;
    auto mix = [&key](uint64_t v) {
        key ^= v + 0x9E3779B97F4A7C15ull + (key << 6) + (key >> 2);
        key *= 0xBF58476D1CE4E5B9ull;
        key ^= key >> 31;
    };
    auto mixFloat = [&mix](float f) {
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        mix(bits);
    };
    mix(camera.Sequence());
    for (float v : {camera.BackgroundColor.r, camera.BackgroundColor.g, camera.BackgroundColor.b})
        mixFloat(v);
    for (const auto& row : worldToScreen.m)
        for (float v : row)
            mixFloat(v);
    for (int v : {area.x, area.y, area.w, area.h, target.w, target.h, target.pitch})
        mix(uint32_t(v));
    mix(target.format->format);
    mix(uint64_t(reinterpret_cast<uintptr_t>(&target)));
    return key ? key : 1;
}

// Rows of `region` from one 32-bit surface to another; `toOrigin` puts them at (0, 0) of `to`.
void copyRows(const SDL_Surface& from, SDL_Surface& to, const SDL_Rect& region, bool toOrigin) {
    const size_t bytes = size_t(region.w) * 4;
    for (int y = 0; y < region.h; ++y) {
        const int fromY = toOrigin ? region.y + y : y, toY = toOrigin ? y : region.y + y;
        const int fromX = toOrigin ? region.x : 0, toX = toOrigin ? 0 : region.x;
        std::memcpy(static_cast<uint8_t*>(to.pixels) + toY * to.pitch + toX * 4,
                    static_cast<const uint8_t*>(from.pixels) + fromY * from.pitch + fromX * 4,
                    bytes);
    }
}

// Once a kept picture served a frame, or this many frames after the last one was drawn, a new
// one may be drawn: a run changing every frame never costs a keep per frame.
constexpr int StillRetryFrames = 4;
// Fewer leading items than this are simply drawn.
constexpr size_t MinStillItems = 2;

}  // namespace

bool RenderSystem::stillMatches(uint64_t setting) const {
    const size_t count = _still.Items.size();
    if (!_still.Pixels || count == 0 || _still.Setting != setting || count > _current.size())
        return false;
    return std::equal(_still.Items.begin(), _still.Items.end(), _current.begin());
}

size_t RenderSystem::drawStill(const Camera& camera, const Matrix4x4& worldToScreen,
                               const DrawContext& context) {
    const SDL_Rect area{Screen::OffsetX(), Screen::OffsetY(), Screen::Width(), Screen::Height()};
    const SDL_Rect bounds{0, 0, _target->w, _target->h};
    SDL_Rect region;
    if (!SDL_IntersectRect(&area, &bounds, &region)) {
        clearCamera(camera);
        return 0;
    }
    const uint64_t setting = settingKey(camera, worldToScreen, area, *_target);
    _current.clear();
    for (const WorldItem& entry : _items)
        _current.push_back({entry.Item, entry.Item->AppearanceKey(worldToScreen, camera)});
    _still.Age = std::min(_still.Age + 1, 1000);
    size_t drawn = 0;
    if (stillMatches(setting)) {
        copyStill(region);
        ++_still.Uses;
        drawn = _still.Items.size();
        _lastStillItems = drawn;
    } else {
        // The leading run unchanged since the last frame is drawn and kept.
        size_t stable = 0;
        if (_previousSetting == setting) {
            while (stable < _current.size() && stable < _previous.size() &&
                   _current[stable].Key != 0 && _current[stable] == _previous[stable])
                ++stable;
        }
        clearCamera(camera);
        for (size_t i = 0; i < stable; ++i)
            _items[i].Item->Draw(context, camera, worldToScreen);
        if (stable >= MinStillItems && (_still.Uses > 0 || _still.Age >= StillRetryFrames))
            keepStill(setting, stable, region);
        drawn = stable;
    }
    std::swap(_previous, _current);
    _previousSetting = setting;
    return drawn;
}

void RenderSystem::keepStill(uint64_t setting, size_t count, const SDL_Rect& region) {
    SDL_RenderFlush(_renderer);  // the run is in the target's pixels now
    SDL_Surface*& pixels = _still.Pixels;
    if (pixels && (pixels->w != region.w || pixels->h != region.h ||
                   pixels->format->format != _target->format->format)) {
        SDL_FreeSurface(pixels);
        pixels = nullptr;
    }
    if (!pixels)
        pixels = SDL_CreateRGBSurfaceWithFormat(0, region.w, region.h, 32, _target->format->format);
    if (!pixels) {
        _still.Items.clear();
        return;
    }
    copyRows(*_target, *pixels, region, true);
    _still.Setting = setting;
    _still.Items.assign(_current.begin(), _current.begin() + long(count));
    _still.Uses = 0;
    _still.Age = 0;
}

void RenderSystem::copyStill(const SDL_Rect& region) {
    SDL_RenderFlush(_renderer);  // anything queued before lands first
    copyRows(*_still.Pixels, *_target, region, false);
}

void RenderSystem::drawCanvas(Canvas& canvas, const DrawContext& context) {
    ++_stats.Canvases;
    canvas.UpdateLayout();
    const GameObject& root = canvas.GetGameObject();
    const float scale = canvas.ScaleFactor();
    forEachShownGraphic(root, root, layerAlpha(root), [&](Graphic& graphic, float alpha) {
        if (!passOver(&graphic)) {
            graphic.DrawUI(context, alpha, scale);
            ++_stats.Graphics;
        }
        return true;
    });
}

TexturePtr RenderSystem::Capture(SDL_Renderer* renderer) {
    int width = 0, height = 0;
    if (SDL_GetRendererOutputSize(renderer, &width, &height) != 0)
        return nullptr;
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface)
        return nullptr;
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, surface->pixels,
                             surface->pitch) != 0) {
        Log::Error(std::string("Cannot read the screen: ") + SDL_GetError());
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return Texture::FromSurface(surface, "screenshot");
}

bool RenderSystem::SaveScreenshot(SDL_Renderer* renderer, const std::string& path) {
    const TexturePtr picture = Capture(renderer);
    const ImageLibrary* images = picture ? ImageLibrary::Get() : nullptr;
    if (!images || images->SavePng(picture->Surface(), path.c_str()) != 0) {
        Log::Error("Cannot save screenshot " + path + ": " + SDL_GetError());
        return false;
    }
    return true;
}

void CloseRenderer(std::unique_ptr<RenderSystem>& render, SDL_Renderer*& renderer) {
    render.reset();
    if (!renderer)
        return;
    Texture::ForgetRendererTextures();
    SDL_DestroyRenderer(renderer);
    renderer = nullptr;
}

}  // namespace Engine
