#pragma once
// The rectangle of a UI element, relative to the rectangle of its parent element.
//
// The anchors (fractions of the parent's rectangle, AnchorMin bottom-left, AnchorMax top-right)
// mark a reference area in the parent; the element's size is that area's size plus SizeDelta.
// The pivot (fractions of the element's own rectangle) is the point that AnchoredPosition places,
// relative to the pivot's reference point in the anchor area. The object's Transform keeps the
// pivot's local position, so moving, scaling or rotating the Transform moves the element; the
// anchored position is derived from it. When a parent changes size its children keep their
// anchored positions, as authored.
//
// UI space: a canvas maps its root element onto the screen, so UI world positions are screen
// pixels (origin bottom-left, y up).
#include "platform/engine/core/math/Math.h"
#include "platform/engine/core/objects/GameObject.h"

namespace Engine {

class RectTransform : public Component {
public:
    RectTransform() = default;

    Vector2 AnchorMin() const { return _anchorMin; }
    Vector2 AnchorMax() const { return _anchorMax; }
    Vector2 Pivot() const { return _pivot; }
    Vector2 SizeDelta() const { return _sizeDelta; }
    void SetAnchorMin(Vector2 anchor);
    void SetAnchorMax(Vector2 anchor);
    void SetAnchors(Vector2 min, Vector2 max);
    void SetPivot(Vector2 pivot);
    void SetSizeDelta(Vector2 size);

    Vector2 AnchoredPosition() const;
    void SetAnchoredPosition(Vector2 position);
    // Lower-left corner relative to the lower-left anchor; upper-right relative to upper-right.
    Vector2 OffsetMin() const;
    Vector2 OffsetMax() const;
    void SetOffsetMin(Vector2 offset);
    void SetOffsetMax(Vector2 offset);

    // One call for the usual layout: anchors, pivot, anchored position and size delta.
    void Set(Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 anchoredPosition,
             Vector2 sizeDelta);
    // Fills the parent (anchors 0..1, no offsets).
    void Stretch();

    // The element's rectangle in its own local space (the pivot at the origin).
    Rect GetRect() const;
    Vector2 Size() const { return GetRect().Size(); }
    // The four corners in UI world space (screen pixels): bottom-left, top-left, top-right,
    // bottom-right.
    void GetWorldCorners(Vector3 corners[4]) const;
    bool ContainsScreenPoint(Vector2 screen) const;

    // The parent element's rectangle, or null at a root.
    RectTransform* ParentRect() const;

private:
    friend class Canvas;
    Vector2 anchorReference(Vector2 parentSize, Vector2 parentMin) const;
    void parentRect(Vector2& size, Vector2& min) const;
    // Runs a change of this element's size, keeping the anchored positions of the descendants.
    template <class Change>
    void resize(Change&& change);
    // Makes this the root of a canvas of the given size, pivot centred; the descendants keep
    // their anchored positions, whether they were built before or after.
    void setCanvasSize(Vector2 size);

    Vector2 _anchorMin{0.5f, 0.5f};
    Vector2 _anchorMax{0.5f, 0.5f};
    Vector2 _pivot{0.5f, 0.5f};
    Vector2 _sizeDelta{100, 100};
    // A canvas root's size comes from the screen, not from a parent.
    bool _isCanvasRoot = false;
    Vector2 _canvasSize;
};

}  // namespace Engine
