#pragma once
// Screen-space UI: a Canvas on a root object maps its element tree onto the screen and is drawn
// after the world, in increasing SortingOrder (equal orders in creation order). A nested canvas
// with OverrideSorting is drawn as its own layer at its own order. A CanvasScaler sizes the
// canvas for a reference resolution; a CanvasGroup fades a subtree and can make it ignore the
// pointer.
#include <cstdint>
#include <vector>

#include "platform/engine/core/objects/GameObject.h"
#include "platform/engine/render/RectTransform.h"
#include "platform/engine/render/Screen.h"

namespace Engine {

class Graphic;

class CanvasScaler : public Component {
public:
    Vector2 ReferenceResolution{float(Screen::ReferenceWidth), float(Screen::ReferenceHeight)};
    // 0 matches the width, 1 the height, between them a weighted (logarithmic) blend.
    float MatchWidthOrHeight = 0.5f;

    float ScaleFactorFor(Vector2 screen) const;
};

class CanvasGroup : public Component {
public:
    float Alpha = 1.0f;
    bool Interactable = true;
    bool BlocksRaycasts = true;
    bool IgnoreParentGroups = false;
};

class Canvas : public Component {
public:
    Canvas();
    explicit Canvas(int sortingOrder);
    ~Canvas() override;

    int SortingOrder = 0;
    // For a nested canvas: draw as a separate layer at SortingOrder.
    bool OverrideSorting = false;

    // Screen pixels per canvas unit (1 without a CanvasScaler).
    float ScaleFactor() const;
    // True for a canvas on a root object, or a nested one drawn as its own layer.
    bool IsLayer() const;
    // Places a root canvas on the screen: called before drawing and hit tests; cheap.
    void UpdateLayout();
    uint64_t Sequence() const { return _sequence; }

    // Every live canvas (any world), in creation order.
    static const std::vector<Canvas*>& All();
    // The enabled layer canvases of the current world, in drawing order (last is topmost).
    static void SortedLayers(std::vector<Canvas*>& out);

    // Opacity that the canvas groups above this object give it (1 with none).
    static float InheritedAlpha(const GameObject& object);
    // Whether every canvas group above the object lets the pointer through to it.
    static bool InheritedRaycastable(const GameObject& object);
    static bool InheritedInteractable(const GameObject& object);

    // Graphics under a screen point that take the pointer, topmost first, over every canvas.
    static void RaycastAll(Vector2 screen, std::vector<Graphic*>& hits);

protected:
    void Awake() override;

private:
    // Not inside another canvas: sized and placed on the screen by UpdateLayout.
    bool coversScreen() const;
    void raycast(Vector2 screen, std::vector<Graphic*>& hits) const;
    uint64_t _sequence;
};

}  // namespace Engine
