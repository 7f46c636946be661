/*
 * Works out a UI element's rectangle from its parent's rectangle, and converts between the
 * Transform's local position, which is what is stored, and the anchored position, which is
 * derived. Rectangles are not cached: GetRect() climbs the parents until it meets a canvas root or
 * an element with no parent rectangle. Changes to anchors, pivot or size run inside resize(),
 * which preserves the descendants' anchored positions. The element's own anchored position has to
 * be read before such a change and written after it, since the same local position then means
 * something else.
 */
#include "platform/engine/render/RectTransform.h"

#include <vector>

namespace Engine {
namespace {

// Lists a parent ahead of its children, the order resize() relies on. Objects without a
// RectTransform are skipped but still searched below.
void collectDescendants(const Transform& t, std::vector<RectTransform*>& out) {
    for (Transform* child : t.Children()) {
        if (auto* rect = child->GetGameObject().GetComponent<RectTransform>())
            out.push_back(rect);
        collectDescendants(*child, out);
    }
}

}  // namespace

RectTransform* RectTransform::ParentRect() const {
    const Transform* parent = GetTransform().Parent();
    // Only the immediate parent is consulted, so a plain object in between makes the element a
    // root for layout purposes.
    return parent ? parent->GetGameObject().GetComponent<RectTransform>() : nullptr;
}

void RectTransform::parentRect(Vector2& size, Vector2& min) const {
    if (const RectTransform* parent = ParentRect()) {
        const Rect r = parent->GetRect();
        size = r.Size();
        min = r.Position();
    } else {
        // With a zero-sized parent the anchors contribute nothing, and the element's size is its
        // size delta alone.
        size = Vector2::Zero();
        min = Vector2::Zero();
    }
}

// The pivot picks a point between the two anchors. In a parent 200 wide starting at -100, anchors
// 0.25 and 0.75 lie at -50 and 50, so a pivot of 0.5 refers to 0 and a pivot of 1 to 50.
Vector2 RectTransform::anchorReference(Vector2 parentSize, Vector2 parentMin) const {
    const Vector2 lo = parentMin + Vector2::Scale(_anchorMin, parentSize);
    const Vector2 hi = parentMin + Vector2::Scale(_anchorMax, parentSize);
    return {Mathf::Lerp(lo.x, hi.x, _pivot.x), Mathf::Lerp(lo.y, hi.y, _pivot.y)};
}

Rect RectTransform::GetRect() const {
    Vector2 size;
    if (_isCanvasRoot) {
        size = _canvasSize;
    } else {
        Vector2 parentSize, parentMin;
        parentRect(parentSize, parentMin);
        // Anchors 0 and 1 in a parent 200 wide with a size delta of -20 give a width of 180; a
        // centred pivot then puts the rectangle from -90 to 90.
        size = Vector2::Scale(_anchorMax - _anchorMin, parentSize) + _sizeDelta;
    }
    return {-_pivot.x * size.x, -_pivot.y * size.y, size.x, size.y};
}

Vector2 RectTransform::AnchoredPosition() const {
    if (_isCanvasRoot)
        return Vector2::Zero();
    Vector2 parentSize, parentMin;
    parentRect(parentSize, parentMin);
    return GetTransform().LocalPosition().XY() - anchorReference(parentSize, parentMin);
}

void RectTransform::SetAnchoredPosition(Vector2 position) {
    if (_isCanvasRoot)
        return;
    Vector2 parentSize, parentMin;
    parentRect(parentSize, parentMin);
    const Vector2 local = anchorReference(parentSize, parentMin) + position;
    Transform& t = GetTransform();
    t.SetLocalPosition({local.x, local.y, t.LocalPosition().z});
}

template <class Change>
void RectTransform::resize(Change&& change) {
    // The descendants' stored local positions do not follow a change of this rectangle, so their
    // anchored positions must be read while the old one still holds. Any field that affects the
    // rectangle therefore has to be modified inside the callable, not before the call.
    std::vector<RectTransform*> descendants;
    collectDescendants(GetTransform(), descendants);
    std::vector<Vector2> kept;
    kept.reserve(descendants.size());
    for (RectTransform* d : descendants)
        kept.push_back(d->AnchoredPosition());
    change();
    // Parents come before their children in the list, so each sees its parent's final size.
    for (size_t i = 0; i < descendants.size(); ++i)
        descendants[i]->SetAnchoredPosition(kept[i]);
}

void RectTransform::setCanvasSize(Vector2 size) {
    constexpr Vector2 centre{0.5f, 0.5f};
    if (_isCanvasRoot && size == _canvasSize && _pivot == centre)
        return;
    // Becoming the root is part of the change: the elements' positions are read against the
    // rectangle they were built on (the default one, if the canvas wakes after they were built),
    // not against a root that has no size yet.
    resize([&] {
        _isCanvasRoot = true;
        _canvasSize = size;
        _pivot = centre;
    });
}

void RectTransform::SetAnchorMin(Vector2 anchor) {
    SetAnchors(anchor, _anchorMax);
}
void RectTransform::SetAnchorMax(Vector2 anchor) {
    SetAnchors(_anchorMin, anchor);
}

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    // Keeping the anchored position moves the element with its anchors: if both go from 0.5 to 0
    // in a centred parent 200 wide, the reference shifts from 0 to -100 and an anchored x of 10
    // changes from local 10 to -90.
    const Vector2 position = AnchoredPosition();
    resize([&] {
        _anchorMin = min;
        _anchorMax = max;
    });
    SetAnchoredPosition(position);
}

void RectTransform::SetPivot(Vector2 pivot) {
    // With both anchors at one point the pivot stays where it is and the rectangle shifts around
    // it: at width 100, going from pivot 0.5 to 0 turns -50..50 into 0..100.
    const Vector2 position = AnchoredPosition();
    resize([&] { _pivot = pivot; });
    SetAnchoredPosition(position);
}

void RectTransform::SetSizeDelta(Vector2 size) {
    const Vector2 position = AnchoredPosition();
    resize([&] { _sizeDelta = size; });
    SetAnchoredPosition(position);
}

Vector2 RectTransform::OffsetMin() const {
    // For width delta 100, pivot 0.5 and anchored x 10, the offsets are -40 here and 60 in
    // OffsetMax().
    return AnchoredPosition() - Vector2::Scale(_sizeDelta, _pivot);
}

Vector2 RectTransform::OffsetMax() const {
    return AnchoredPosition() + Vector2::Scale(_sizeDelta, Vector2::One() - _pivot);
}

void RectTransform::SetOffsetMin(Vector2 offset) {
    const Vector2 change = offset - OffsetMin();
    // Shifting the pivot by its share of the change holds the upper-right corner still. From
    // offsets -40 and 60, a new minimum of -20 gives a size delta of 80 and position 20, so the
    // maximum remains 60.
    const Vector2 position = AnchoredPosition() + Vector2::Scale(change, Vector2::One() - _pivot);
    resize([&] { _sizeDelta -= change; });
    SetAnchoredPosition(position);
}

void RectTransform::SetOffsetMax(Vector2 offset) {
    const Vector2 change = offset - OffsetMax();
    // The mirror case weights by the pivot itself, which holds the lower-left corner: raising the
    // maximum from 60 to 80 gives size delta 120 and position 20, leaving the minimum at -40.
    const Vector2 position = AnchoredPosition() + Vector2::Scale(change, _pivot);
    resize([&] { _sizeDelta += change; });
    SetAnchoredPosition(position);
}

void RectTransform::Set(Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
                        Vector2 anchoredPosition, Vector2 sizeDelta) {
    resize([&] {
        _anchorMin = anchorMin;
        _anchorMax = anchorMax;
        _pivot = pivot;
        _sizeDelta = sizeDelta;
    });
    // Comes last because the local position is computed from the new anchors and pivot.
    SetAnchoredPosition(anchoredPosition);
}

void RectTransform::Stretch() {
    Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
}

void RectTransform::GetWorldCorners(Vector3 corners[4]) const {
    const Rect r = GetRect();
    const Matrix4x4 m = GetTransform().LocalToWorldMatrix();
    corners[0] = m.MultiplyPoint({r.XMin(), r.YMin(), 0});
    corners[1] = m.MultiplyPoint({r.XMin(), r.YMax(), 0});
    corners[2] = m.MultiplyPoint({r.XMax(), r.YMax(), 0});
    corners[3] = m.MultiplyPoint({r.XMax(), r.YMin(), 0});
}

bool RectTransform::ContainsScreenPoint(Vector2 screen) const {
    // Taking the point into local space lets a plain range test work for turned or scaled
    // elements. Edges count as inside, so a point on a border shared by two elements hits both.
    const Vector3 local =
        GetTransform().LocalToWorldMatrix().InverseAffine().MultiplyPoint({screen.x, screen.y, 0});
    const Rect r = GetRect();
    return local.x >= r.XMin() && local.x <= r.XMax() && local.y >= r.YMin() && local.y <= r.YMax();
}

}  // namespace Engine
