#include "platform/engine/render/RenderSystem.h"

#include <SDL_image.h>

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/engine/core/World.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Canvas.h"
#include "platform/engine/render/DrawContext.h"
#include "platform/engine/render/Graphic.h"
#include "platform/engine/render/Renderer2D.h"
#include "platform/engine/render/Screen.h"

namespace Engine {
namespace {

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

}  // namespace

RenderSystem::RenderSystem(SDL_Renderer* renderer) : _renderer(renderer) {}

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

void RenderSystem::Render(World& world) {
    _stats = RenderStats{};
    const SDL_Rect area{Screen::OffsetX(), Screen::OffsetY(), Screen::Width(), Screen::Height()};
    SDL_Surface* target = _softwareTarget ? _softwareTarget : windowSurfaceOf(_renderer);
    const SDL_Rect window{0, 0, Screen::WindowWidth(), Screen::WindowHeight()};
    Shapes::SetSoftwareTarget(_renderer, target, window);
    SDL_RenderSetClipRect(_renderer, nullptr);
    fillBars(area);
    Shapes::SetSoftwareTarget(_renderer, target, area);
    SDL_RenderSetClipRect(_renderer, &area);
    const DrawContext context(_renderer);

    _cameras.clear();
    for (Camera* camera : Camera::All()) {
        if (camera->IsActiveAndEnabled() && &camera->GetWorld() == &world)
            _cameras.push_back(camera);
    }
    // Sequences make the order total, so a plain sort (no temporary buffer) is stable enough.
    std::sort(_cameras.begin(), _cameras.end(), [](const Camera* a, const Camera* b) {
        return a->Depth != b->Depth ? a->Depth < b->Depth : a->Sequence() < b->Sequence();
    });
    if (_cameras.empty())
        fill(_renderer, &area, EmptyColor);
    for (const Camera* camera : _cameras)
        drawCamera(*camera, world, context);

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
    for (Canvas* canvas : _layers)
        drawCanvas(*canvas, context);
    SDL_RenderSetClipRect(_renderer, nullptr);
}

void RenderSystem::drawCamera(const Camera& camera, World& world, const DrawContext& context) {
    ++_stats.Cameras;
    if (camera.ClearFlags == CameraClear::SolidColor) {
        const SDL_Rect area{Screen::OffsetX(), Screen::OffsetY(), Screen::Width(),
                            Screen::Height()};
        fill(_renderer, &area, camera.BackgroundColor);
    }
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
    const Matrix4x4 worldToScreen = camera.WorldToScreenMatrix();
    for (const WorldItem& entry : _items)
        entry.Item->Draw(context, camera, worldToScreen);
    _stats.WorldItems += static_cast<int>(_items.size());
}

void RenderSystem::drawCanvas(Canvas& canvas, const DrawContext& context) {
    ++_stats.Canvases;
    canvas.UpdateLayout();
    const GameObject& root = canvas.GetGameObject();
    float alpha = 1.0f;
    if (const Transform* parent = root.GetTransform().Parent()) {
        alpha = Canvas::InheritedAlpha(parent->GetGameObject());
    }
    drawTree(root, root, alpha, canvas.ScaleFactor(), context);
}

void RenderSystem::drawTree(const GameObject& object, const GameObject& layerRoot, float alpha,
                            float scale, const DrawContext& context) {
    if (!object.ActiveSelf())
        return;
    if (&object != &layerRoot) {
        if (const auto* nested = object.GetComponent<Canvas>(); nested && nested->IsLayer())
            return;
    }
    if (const auto* group = object.GetComponent<CanvasGroup>(); group && group->Enabled()) {
        alpha = group->IgnoreParentGroups ? group->Alpha : alpha * group->Alpha;
    }
    // A faded-out subtree (a hidden popup) costs nothing.
    if (alpha <= 0.0f)
        return;
    for (size_t i = 0; i < object.ComponentCount(); ++i) {
        auto* graphic = dynamic_cast<Graphic*>(&object.ComponentAt(i));
        if (!graphic || !graphic->IsActiveAndEnabled())
            continue;
        graphic->DrawUI(context, alpha, scale);
        ++_stats.Graphics;
    }
    for (const Transform* child : object.GetTransform().Children()) {
        drawTree(child->GetGameObject(), layerRoot, alpha, scale, context);
    }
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
    if (!picture || IMG_SavePNG(picture->Surface(), path.c_str()) != 0) {
        Log::Error("Cannot save screenshot " + path + ": " + IMG_GetError());
        return false;
    }
    return true;
}

}  // namespace Engine
