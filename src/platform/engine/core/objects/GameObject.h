#pragma once
// The object model: game objects in a hierarchy, each with a Transform and a list of components.
//
//     GameObject& board = world.CreateObject("Board");
//     board.GetTransform().SetLocalPosition({0, 2});
//     auto& view = board.AddComponent<BoardView>(8, 8);   // constructor arguments forwarded
//
// Components receive the lifecycle calls of the World that owns their object:
//   Awake       once, when the object is first active in the hierarchy (at AddComponent if it
//               already is; after the whole template or scene has been built while building);
//   OnEnable    each time the component becomes enabled on an object active in the hierarchy;
//   Start       once, before the first FixedUpdate/Update after its first OnEnable;
//   FixedUpdate every fixed step (0.02 s of game time), Update and LateUpdate every frame;
//   OnDisable   when disabled, deactivated or about to be destroyed (if it was enabled);
//   OnDestroy   once, when destroyed (if it was awoken);
//   OnApplicationPause/Focus/Quit: application notices, sent to active, enabled components.
// Routines started by a component (StartRoutine, Invoke) stop when its object is deactivated in
// the hierarchy or the component is destroyed. Destruction is deferred to the end of the frame;
// objects marked for destruction get no further per-frame calls.
//
// Pointers to objects and components stay valid until the end of the frame in which they are
// destroyed; keep an ObjectRef where an object may disappear under you.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Routine.h"
#include "platform/engine/core/math/Math.h"

namespace Engine {

class World;
class GameObject;
class Component;

// A reference to an object that may be destroyed: Get() is null once it has been.
class ObjectRef {
public:
    ObjectRef() = default;
    ObjectRef(GameObject* object);  // NOLINT: implicit, as a pointer would be
    GameObject* Get() const;
    explicit operator bool() const { return Get() != nullptr; }
    GameObject* operator->() const { return Get(); }
    bool operator==(const ObjectRef& o) const { return _id == o._id && _world == o._world; }

private:
    World* _world = nullptr;
    uint64_t _id = 0;
};

class Transform {
public:
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& GetGameObject() const { return *_object; }

    // Hierarchy. Children are kept in sibling order (the drawing order of UI elements).
    Transform* Parent() const { return _parent; }
    // Re-parents (null: to the root). With worldPositionStays the world position, rotation and
    // scale are kept by adjusting the local values; otherwise the local values are kept.
    // Refuses (and logs) a parent that is this transform or one of its descendants.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform& Root();
    size_t ChildCount() const { return _children.size(); }
    Transform* GetChild(size_t index) const;
    const std::vector<Transform*>& Children() const { return _children; }
    bool IsChildOf(const Transform& ancestor) const;  // true for itself too
    size_t SiblingIndex() const;
    void SetSiblingIndex(size_t index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // A descendant by name, or by a path of names separated by '/'; null when absent.
    Transform* Find(std::string_view path) const;

    // Local values, relative to the parent.
    Vector3 LocalPosition() const { return _localPosition; }
    void SetLocalPosition(Vector3 p) { _localPosition = p; }
    // Euler angles in degrees (z is the 2D rotation; positive turns counter-clockwise).
    Vector3 LocalEulerAngles() const { return _localEuler; }
    void SetLocalEulerAngles(Vector3 degrees) { _localEuler = degrees; }
    Vector3 LocalScale() const { return _localScale; }
    void SetLocalScale(Vector3 s) { _localScale = s; }

    // World values.
    Vector3 Position() const;
    void SetPosition(Vector3 world);
    // Sum of the Euler angles up the hierarchy: exact for the z-only rotations of a 2D scene.
    Vector3 EulerAngles() const;
    void SetEulerAngles(Vector3 world);
    // Product of the scales up the hierarchy (exact without rotated, non-uniform parents).
    Vector3 LossyScale() const;
    void Translate(Vector3 worldDelta) { SetPosition(Position() + worldDelta); }

    Matrix4x4 LocalMatrix() const;
    Matrix4x4 LocalToWorldMatrix() const;
    Matrix4x4 WorldToLocalMatrix() const { return LocalToWorldMatrix().InverseAffine(); }
    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;

private:
    friend class GameObject;
    friend class World;
    explicit Transform(GameObject& object) : _object(&object) {}
    void detach();

    GameObject* _object;
    Transform* _parent = nullptr;
    std::vector<Transform*> _children;
    Vector3 _localPosition;
    Vector3 _localEuler;
    Vector3 _localScale = Vector3::One();
};

class GameObject {
public:
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    uint64_t Id() const { return _id; }
    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    World& GetWorld() const { return *_world; }
    Transform& GetTransform() { return _transform; }
    const Transform& GetTransform() const { return _transform; }

    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const;
    // Activating runs Awake/OnEnable down the hierarchy; deactivating runs OnDisable and stops
    // the routines of every component that stops being active.
    void SetActive(bool active);

    // Layers 0..31, used by cameras and hit tests to select what they see.
    int Layer() const { return _layer; }
    void SetLayer(int layer);
    void SetLayerRecursively(int layer);

    // The scene the object's root belongs to ("DontDestroyOnLoad" for persistent roots).
    const std::string& SceneName() const;
    // Marked for destruction (still valid until the end of the frame).
    bool IsDestroying() const { return _destroying; }

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "T must derive from Engine::Component");
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        attach(std::move(component));
        return ref;
    }
    template <class T>
    T* GetComponent() const {
        for (const auto& c : _components)
            if (auto* typed = dynamic_cast<T*>(c.get()))
                return typed;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> found;
        for (const auto& c : _components)
            if (auto* typed = dynamic_cast<T*>(c.get()))
                found.push_back(typed);
        return found;
    }
    // Searches this object, then its descendants depth first; inactive ones only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy())
            return nullptr;
        if (T* own = GetComponent<T>())
            return own;
        for (Transform* child : _transform.Children())
            if (T* found = child->GetGameObject().GetComponentInChildren<T>(includeInactive))
                return found;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> found;
        collectInChildren(found, includeInactive);
        return found;
    }
    // Searches this object, then its ancestors.
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = &_transform; t; t = t->Parent())
            if (T* found = t->GetGameObject().GetComponent<T>())
                return found;
        return nullptr;
    }
    size_t ComponentCount() const { return _components.size(); }
    Component& ComponentAt(size_t index) const { return *_components.at(index); }

private:
    friend class World;
    friend class Transform;
    GameObject(World& world, uint64_t id, std::string name);
    void attach(std::unique_ptr<Component> component);
    template <class T>
    void collectInChildren(std::vector<T*>& found, bool includeInactive) const {
        if (!includeInactive && !ActiveInHierarchy())
            return;
        for (const auto& c : _components)
            if (auto* typed = dynamic_cast<T*>(c.get()))
                found.push_back(typed);
        for (Transform* child : _transform.Children())
            child->GetGameObject().collectInChildren(found, includeInactive);
    }

    World* _world;
    uint64_t _id;
    std::string _name;
    Transform _transform;
    std::vector<std::unique_ptr<Component>> _components;
    std::string _scene;  // meaningful for roots
    int _layer = 0;
    bool _activeSelf = true;
    bool _destroying = false;
};

class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    GameObject& GetGameObject() const { return *_object; }
    Transform& GetTransform() const { return _object->GetTransform(); }
    World& GetWorld() const { return _object->GetWorld(); }

    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    // Enabled, on an object active in the hierarchy, and not being destroyed.
    bool IsActiveAndEnabled() const { return _enableCalled && !_destroying; }
    bool IsDestroying() const { return _destroying; }

    template <class T>
    T* GetComponent() const {
        return _object->GetComponent<T>();
    }

    // Routines and delayed calls owned by this component (see the file comment).
    RoutineHandle StartRoutine(Routine routine, Scheduler::Completion done = {});
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();
    RoutineHandle Invoke(std::function<void()> action, float delay, bool realtime = false);
    size_t RunningRoutineCount() const;

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool paused) { (void)paused; }
    virtual void OnApplicationFocus(bool focused) { (void)focused; }
    virtual void OnApplicationQuit() {}

private:
    friend class World;
    friend class GameObject;
    bool canRunRoutines() const;

    GameObject* _object = nullptr;
    bool _enabled = true;
    bool _awoken = false;
    bool _enableCalled = false;  // OnEnable ran and OnDisable has not yet
    bool _started = false;
    bool _startQueued = false;
    bool _destroying = false;
    bool _destroyed = false;
};

}  // namespace Engine
