/*
 * Keeps the object tree, its world-space values and the link between components and their world.
 * Transforms store local values, and world values are worked out by walking up the parents on each
 * call, so nothing cached has to be refreshed after a move. Active state and scene name also
 * depend on the ancestors: one inactive ancestor deactivates a whole branch, and the root's scene
 * name counts for everything below it. Changes of effective state are reported to the World, and
 * routines go to its Scheduler with the component as their owner.
 */
#include "platform/engine/core/objects/GameObject.h"

#include <algorithm>
#include <string>

#include "platform/core/Log.h"
#include "platform/engine/core/objects/World.h"

namespace Engine {

// ---- Transform ----

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == _parent)
        return;
    // IsChildOf also accepts the transform itself, so this one test catches self-parenting and
    // longer cycles. A cycle would make the loops that walk up the parents run forever.
    if (parent && parent->IsChildOf(*this)) {
        Log::Error("Cannot parent '" + _object->Name() + "' under itself or its descendant");
        return;
    }
    if (parent && &parent->GetGameObject().GetWorld() != &_object->GetWorld()) {
        Log::Error("Cannot parent '" + _object->Name() + "' into another world");
        return;
    }
    // Read everything through the old parent chain before detaching; afterwards these calls would
    // give different answers.
    const bool wasActive = _object->ActiveInHierarchy();
    const Vector3 position = Position();
    const Vector3 euler = EulerAngles();
    const Vector3 scale = LossyScale();
    // A copy is needed because the name lives in the old root object. It is written back only when
    // this object becomes a root, since below a parent the new root's name applies.
    std::string scene = _object->SceneName();  // a detached object stays in its scene
    detach();
    _parent = parent;
    if (parent)
        parent->_children.push_back(this);
    else
        _object->_scene = std::move(scene);
    // Without this the local values stay as they are, and the object moves along into the new
    // parent's space.
    if (worldPositionStays) {
        SetPosition(position);
        SetEulerAngles(euler);
        const Vector3 parentScale = parent ? parent->LossyScale() : Vector3::One();
        // A parent scale of 0 cannot be divided out, so the world scale is kept as the local one:
        // 3 under a parent of 2 becomes 1.5, under 0 it stays 3.
        auto safeDiv = [](float a, float b) { return b == 0 ? a : a / b; };
        _localScale = {safeDiv(scale.x, parentScale.x), safeDiv(scale.y, parentScale.y),
                       safeDiv(scale.z, parentScale.z)};
    }
    // Reported last, once links and local values are final, and only if the move changed the
    // effective state, e.g. an active object placed under an inactive parent.
    if (wasActive != _object->ActiveInHierarchy())
        _object->GetWorld().onHierarchyActiveChanged(*_object);
}

// Only unlinks the two sides; the scene name and the report to the World are left to the caller.
void Transform::detach() {
    if (!_parent)
        return;
    auto& siblings = _parent->_children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    _parent = nullptr;
}

Transform& Transform::Root() {
    Transform* t = this;
    while (t->_parent)
        t = t->_parent;
    return *t;
}

Transform* Transform::GetChild(size_t index) const {
    return index < _children.size() ? _children[index] : nullptr;
}

// Inclusive: a transform counts as a child of itself.
bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->_parent)
        if (t == &ancestor)
            return true;
    return false;
}

size_t Transform::SiblingIndex() const {
    if (!_parent)
        return 0;
    const auto& siblings = _parent->_children;
    return size_t(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::SetSiblingIndex(size_t index) {
    if (!_parent)
        return;
    auto& siblings = _parent->_children;
    // The index refers to the list without this transform. For children A, B, C, moving A to 1
    // leaves B, C and then gives B, A, C; an index of 5 is cut to 2 and gives B, C, A.
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    index = std::min(index, siblings.size());
    siblings.insert(siblings.begin() + std::ptrdiff_t(index), this);
}

void Transform::SetAsLastSibling() {
    if (_parent)
        SetSiblingIndex(_parent->_children.size());
}

// Follows a path such as "a/b" one level per segment, among direct children only and including
// inactive ones. If siblings share a name the first is taken, with no return to the others when a
// later segment fails. An empty path gives null.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* child : current->_children)
            if (child->_object->Name() == name) {
                next = child;
                break;
            }
        if (!next)
            return nullptr;
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return current == this ? nullptr : const_cast<Transform*>(current);
}

Matrix4x4 Transform::LocalMatrix() const {
    return Matrix4x4::TRS(_localPosition, _localEuler, _localScale);
}

Matrix4x4 Transform::LocalToWorldMatrix() const {
    Matrix4x4 m = LocalMatrix();
    // Each ancestor is multiplied on the left, so a point passes through the local matrix first
    // and the root's last.
    for (const Transform* t = _parent; t; t = t->_parent)
        m = t->LocalMatrix() * m;
    return m;
}

Vector3 Transform::Position() const {
    // The local position is already in the parent's space, so this object's own rotation and scale
    // play no part.
    return _parent ? _parent->LocalToWorldMatrix().MultiplyPoint(_localPosition) : _localPosition;
}

void Transform::SetPosition(Vector3 world) {
    _localPosition = _parent ? _parent->WorldToLocalMatrix().MultiplyPoint(world) : world;
}

// Adds the angles axis by axis, without wrapping: 300 under 90 gives 390. The sum matches the true
// orientation when the whole chain turns about one axis, as in flat 2D layouts.
Vector3 Transform::EulerAngles() const {
    Vector3 sum = _localEuler;
    for (const Transform* t = _parent; t; t = t->_parent)
        sum += t->_localEuler;
    return sum;
}

void Transform::SetEulerAngles(Vector3 world) {
    _localEuler = _parent ? world - _parent->EulerAngles() : world;
}

// A plain product per axis that takes no account of rotations between the levels.
Vector3 Transform::LossyScale() const {
    Vector3 s = _localScale;
    for (const Transform* t = _parent; t; t = t->_parent)
        s = Vector3::Scale(s, t->_localScale);
    return s;
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    return LocalToWorldMatrix().MultiplyPoint(local);
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    return WorldToLocalMatrix().MultiplyPoint(world);
}

// ---- GameObject ----

GameObject::GameObject(World& world, uint64_t id, std::string name)
    : _world(&world), _id(id), _name(std::move(name)), _transform(*this) {}

GameObject::~GameObject() = default;

bool GameObject::ActiveInHierarchy() const {
    for (const Transform* t = &_transform; t; t = t->Parent())
        if (!t->GetGameObject()._activeSelf)
            return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active)
        return;
    // Under an inactive ancestor the flag is stored but the effective state stays false, so the
    // World hears nothing until that ancestor is activated.
    const bool before = ActiveInHierarchy();
    _activeSelf = active;
    if (before != ActiveInHierarchy())
        _world->onHierarchyActiveChanged(*this);
}

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::Warning("Layer " + std::to_string(layer) + " out of range 0..31 on '" + _name + "'");
        // Layers must fit the 32 bits of a layer mask, so a bad number is pulled to the nearest
        // end: 40 becomes 31.
        layer = std::clamp(layer, 0, 31);
    }
    _layer = layer;
}

void GameObject::SetLayerRecursively(int layer) {
    SetLayer(layer);
    for (Transform* child : _transform.Children())
        child->GetGameObject().SetLayerRecursively(layer);
}

const std::string& GameObject::SceneName() const {
    // Only the root's own name is read; one stored on an object below a parent has no effect.
    return const_cast<GameObject*>(this)->_transform.Root().GetGameObject()._scene;
}

void GameObject::attach(std::unique_ptr<Component> component) {
    // Taken before the move, which leaves the pointer empty. The component itself stays at the
    // same address when the vector grows.
    Component& ref = *component;
    // The owner must be set before the World is told, because the component reaches its object and
    // world through it.
    ref._object = this;
    _components.push_back(std::move(component));
    _world->attachComponent(*this, ref);
}

// ---- Component ----

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled)
        return;
    _enabled = enabled;
    GetWorld().refresh(*this);
}

// When refused, the caller gets an empty handle and `done` is dropped without being called.
// Passing `this` as owner is what lets StopAllRoutines and RunningRoutineCount find the routine
// later.
RoutineHandle Component::StartRoutine(Routine routine, Scheduler::Completion done) {
    if (!canRunRoutines())
        return {};
    return GetWorld().GetScheduler().Start(std::move(routine), this, std::move(done));
}

void Component::StopRoutine(RoutineHandle handle) {
    GetWorld().GetScheduler().Stop(handle);
}

void Component::StopAllRoutines() {
    GetWorld().GetScheduler().StopAll(this);
}

RoutineHandle Component::Invoke(std::function<void()> action, float delay, bool realtime) {
    if (!canRunRoutines())
        return {};
    return GetWorld().GetScheduler().Invoke(std::move(action), delay, this, realtime);
}

// An inactive or dying owner would never stop its routine, so it may not start one.
bool Component::canRunRoutines() const {
    // Refused silently during destruction, while an inactive object logs a warning. The
    // component's own enabled flag is not tested, so a disabled component on an active object may
    // still start routines.
    if (_destroying)
        return false;
    if (!_object->ActiveInHierarchy()) {
        Log::Warning("Routine not started: '" + _object->Name() + "' is inactive");
        return false;
    }
    return true;
}

size_t Component::RunningRoutineCount() const {
    return GetWorld().GetScheduler().RunningCount(this);
}

}  // namespace Engine
