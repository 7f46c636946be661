#pragma once
// The World owns every game object, runs their lifecycle, loads scenes and keeps the frame clock
// and the routine scheduler. The main loop drives it one frame at a time, in this order:
//
//     BeginFrame(realDelta)   clock; scene loads requested in an earlier frame complete
//     (input dispatch)        pointer and key events, by the application's input system
//     FixedUpdates()          Start for new components, then zero or more FixedUpdate steps
//     Update()                Start for new components, then Update
//     RunRoutines()           routines and delayed calls due this frame
//     LateUpdate()
//     AdvanceTweens()         tweens and sequences
//     (render)
//     EndOfFrame()            end-of-frame routines, then deferred destruction
//
// Step(realDelta) runs all of these without input or rendering (tests and the headless driver
// use it). One World is "current" at a time; Time, and code with no World at hand, read it.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Routine.h"
#include "platform/engine/core/animation/Tween.h"
#include "platform/engine/core/objects/GameObject.h"
#include "platform/engine/core/runtime/Time.h"

namespace Engine {

// An object template: fills a freshly created object (name, components, children). Templates
// are plain builder functions; Instantiate runs one and the object pool reuses the results.
using ObjectTemplate = std::function<void(GameObject& root)>;
// Named object templates (the content's prefabs), shared by every world.
class ObjectTemplates {
public:
    // Registers (or replaces) a template under a name.
    static void Register(std::string name, ObjectTemplate objectTemplate);
    // The template of that name, or null.
    static const ObjectTemplate* Find(std::string_view name);
    static void Clear();
};

// A scene builder creates the scene's objects; the roots it creates belong to the scene.
using SceneBuilder = std::function<void(World& world)>;

enum class LoadSceneMode { Single, Additive };

// An asynchronous scene load or unload; completes in a later frame's BeginFrame.
class SceneOperation {
public:
    const std::string& SceneName() const { return _scene; }
    bool IsDone() const { return _done; }
    bool Failed() const { return _failed; }
    // Runs when the operation completes (at once if it already has).
    void OnCompleted(std::function<void()> callback);

private:
    friend class World;
    std::string _scene;
    bool _done = false;
    bool _failed = false;
    std::vector<std::function<void()>> _callbacks;
};

class World {
public:
    static constexpr const char* PersistentSceneName = "DontDestroyOnLoad";

    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world that Time, Tweens and Input read. The first world made becomes current; when the
    // current world goes, the newest remaining one takes over.
    static World* Current();
    void MakeCurrent();

    // ---- objects ----
    // Creates an active object (under `parent` when given). Outside building, its components'
    // lifecycle calls run as they are added.
    GameObject& CreateObject(std::string name = "GameObject", Transform* parent = nullptr);
    // Creates an object and fills it with a template; Awake/OnEnable run once it is complete.
    GameObject& Instantiate(const ObjectTemplate& objectTemplate, Transform* parent = nullptr);
    // Creates an object from a named template; null (and an error line) when there is none.
    GameObject* Instantiate(std::string_view templateName, Transform* parent = nullptr);
    // Marks the object (and its descendants) for destruction at the end of the frame; stops
    // their routines at once. Null and repeated calls are ignored.
    void Destroy(GameObject* object);
    void Destroy(GameObject& object) { Destroy(&object); }
    void Destroy(GameObject& object, float delay);
    void Destroy(Component& component);
    // Destroys now (OnDisable, OnDestroy, freed before returning). Not from inside a callback
    // of the object itself.
    void DestroyImmediate(GameObject& object);
    // Keeps the object's root alive across single-mode scene loads.
    void DontDestroyOnLoad(GameObject& object);

    GameObject* Find(std::string_view name) const;  // first active object with that name
    GameObject* FindById(uint64_t id) const;
    std::vector<GameObject*> RootObjects() const;
    std::vector<GameObject*> SceneRoots(std::string_view scene) const;
    size_t ObjectCount() const { return _objects.size(); }
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (Component* c : _components)
            if (c && !c->_destroying && (includeInactive || c->IsActiveAndEnabled()))
                if (auto* typed = dynamic_cast<T*>(c))
                    return typed;
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> found;
        for (Component* c : _components)
            if (c && !c->_destroying && (includeInactive || c->IsActiveAndEnabled()))
                if (auto* typed = dynamic_cast<T*>(c))
                    found.push_back(typed);
        return found;
    }

    // ---- scenes ----
    void RegisterScene(std::string name, SceneBuilder builder);
    bool HasScene(std::string_view name) const;
    // Single: destroys every object not kept with DontDestroyOnLoad, then builds the scene,
    // which becomes the active scene. Additive: builds it beside the loaded ones. The load
    // completes in the next frame's BeginFrame; an unknown name logs an error and fails.
    std::shared_ptr<SceneOperation> LoadScene(std::string_view name,
                                              LoadSceneMode mode = LoadSceneMode::Single);
    // Destroys the scene's roots; completes in the next frame's BeginFrame.
    std::shared_ptr<SceneOperation> UnloadScene(std::string_view name);
    bool IsSceneLoaded(std::string_view name) const;
    std::vector<std::string> LoadedScenes() const { return _loadedScenes; }
    const std::string& ActiveScene() const { return _activeScene; }
    // Roots created outside any scene builder join the active scene.
    void SetActiveScene(std::string_view name);
    // Called after each completed load, with the scene's name and mode. Returns an id to remove.
    using SceneLoadedListener = std::function<void(const std::string&, LoadSceneMode)>;
    int AddSceneLoadedListener(SceneLoadedListener listener);
    void RemoveSceneLoadedListener(int id);

    // ---- time and routines ----
    FrameClock& Clock() { return _clock; }
    const FrameClock& Clock() const { return _clock; }
    Scheduler& GetScheduler() { return _scheduler; }
    TweenManager& GetTweens() { return _tweens; }

    // ---- application notices, sent to active and enabled components ----
    void SendApplicationPause(bool paused);
    void SendApplicationFocus(bool focused);
    void SendApplicationQuit();

    // ---- frame phases (see the file comment) ----
    void BeginFrame(double realDelta);
    void FixedUpdates();
    void Update();
    void RunRoutines();
    void LateUpdate();
    void AdvanceTweens();
    void EndOfFrame();
    void Step(double realDelta);
    // Steps whole frames of `frameDelta` until `seconds` of real time have passed.
    void Advance(double seconds, double frameDelta = 1.0 / 60.0);

    // Destroys every object at once (shutdown and tests).
    void Clear();

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;

    struct PendingScene {
        std::shared_ptr<SceneOperation> Operation;
        LoadSceneMode Mode = LoadSceneMode::Single;
        bool Unload = false;
        uint64_t RequestFrame = 0;
    };
    struct Listener {
        int Id;
        SceneLoadedListener Callback;
    };

    void attachComponent(GameObject& object, Component& component);
    void refresh(Component& component);
    void refreshTree(GameObject& root);
    void onHierarchyActiveChanged(GameObject& root);
    void markDestroying(GameObject& object);
    void destroyTree(GameObject& object);
    void destroyComponent(Component& component);
    void runStarts();
    void collectDestroyed();
    void completeSceneOperations();
    void loadScene(PendingScene& pending);
    void unloadScene(const std::string& name);
    void beginBuilding() { ++_buildDepth; }
    void endBuilding();
    template <class Fn>
    void forEachLive(Fn&& fn);
    // Marks a walk over the component lists (they are compacted only when none is running).
    struct Walk {
        explicit Walk(World& w) : World_(w) { ++World_._walking; }
        ~Walk() { --World_._walking; }
        World& World_;
    };

    FrameClock _clock;
    Scheduler _scheduler;
    TweenManager _tweens;
    std::vector<std::unique_ptr<GameObject>> _objects;
    std::unordered_map<uint64_t, GameObject*> _byId;
    std::vector<Component*> _components;  // attach order; null entries compacted at frame end
    std::vector<Component*> _pendingStart;
    std::vector<Component*> _builtComponents;
    std::vector<GameObject*> _pendingDestroy;
    std::vector<Component*> _pendingComponentDestroy;
    std::unordered_map<std::string, SceneBuilder> _sceneBuilders;
    std::vector<std::string> _loadedScenes;
    std::string _activeScene;
    std::string _buildingScene;
    bool _buildingSceneSet = false;
    std::vector<PendingScene> _pendingScenes;
    std::vector<Listener> _sceneListeners;
    int _nextListenerId = 1;
    uint64_t _nextObjectId = 1;
    int _buildDepth = 0;
    int _walking = 0;
    bool _compactNeeded = false;
};

}  // namespace Engine
