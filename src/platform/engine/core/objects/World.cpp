/*
 * Runs a world of game objects: makes and destroys them, loads scenes and drives component
 * callbacks frame by frame. Step calls the phases in a fixed order; refresh compares a component's
 * flags with its object's state and runs Awake, OnEnable or OnDisable as needed. Destruction goes
 * in stages: marking, then callbacks and unlinking, then freeing in collectDestroyed, which waits
 * while a phase walks the lists. Building a template or scene postpones refresh until the
 * outermost build ends. Callbacks may change the world, so loops that run them go by index or over
 * a copy. Time reads the current world's clock.
 */
#include "platform/engine/core/objects/World.h"

#include <algorithm>

#include "platform/core/Log.h"

namespace Engine {

namespace {
World* g_currentWorld = nullptr;
std::vector<World*> g_liveWorlds;  // creation order: the newest takes over when the current goes

// Runs one lifecycle call; an exception ends that call only (logged), as in any engine: the
// other components and the frame go on.
template <class Fn>
void guarded(const Component& c, const char* what, Fn&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        Log::Error(std::string(what) + " of '" + c.GetGameObject().Name() +
                   "' failed: " + e.what());
    } catch (...) {
        Log::Error(std::string(what) + " of '" + c.GetGameObject().Name() + "' failed");
    }
}
}  // namespace

// ---- SceneOperation / ObjectRef ----

void SceneOperation::OnCompleted(std::function<void()> callback) {
    // An empty callback is dropped. After completion a callback runs at once, inside this call;
    // before it, the callback waits for completeSceneOperations.
    if (!callback)
        return;
    if (_done)
        callback();
    else
        _callbacks.push_back(std::move(callback));
}

// Keeps the id rather than the object's address, so a lookup decides whether the object still
// exists. The world is held by plain pointer and must outlive any use of the reference.
ObjectRef::ObjectRef(GameObject* object)
    : _world(object ? &object->GetWorld() : nullptr), _id(object ? object->Id() : 0) {}

GameObject* ObjectRef::Get() const {
    if (!_world)
        return nullptr;
    // An object marked for destruction already counts as gone here, although its memory lasts
    // longer.
    GameObject* object = _world->FindById(_id);
    return object && !object->IsDestroying() ? object : nullptr;
}

// ---- construction ----

World::World() {
    g_liveWorlds.push_back(this);
    // The first world becomes current by itself; later ones need MakeCurrent or the end of the
    // current one.
    if (!g_currentWorld)
        g_currentWorld = this;
}

World::~World() {
    // Objects go first, because their OnDisable and OnDestroy callbacks still need the scheduler
    // and the rest of the world.
    Clear();
    _scheduler.StopEverything();
    std::erase(g_liveWorlds, this);
    if (g_currentWorld == this)
        g_currentWorld = g_liveWorlds.empty() ? nullptr : g_liveWorlds.back();
}

World* World::Current() {
    return g_currentWorld;
}

void World::MakeCurrent() {
    g_currentWorld = this;
}

// ---- objects ----

GameObject& World::CreateObject(std::string name, Transform* parent) {
    // The constructor is private and open to World as a friend, so std::make_unique could not call
    // it.
    auto owned =
        std::unique_ptr<GameObject>(new GameObject(*this, _nextObjectId++, std::move(name)));
    GameObject& object = *owned;
    // Objects made by a scene builder belong to the scene being built, which in an additive load
    // may differ from the active one.
    object._scene = _buildingSceneSet ? _buildingScene : _activeScene;
    _byId[object.Id()] = &object;
    _objects.push_back(std::move(owned));
    if (parent) {
        // The links are set directly: a new object has no components to refresh and no placement
        // to preserve.
        object._transform._parent = &parent->GetGameObject().GetTransform();
        parent->_children.push_back(&object._transform);
    }
    return object;
}

GameObject& World::Instantiate(const ObjectTemplate& objectTemplate, Transform* parent) {
    beginBuilding();
    GameObject& object = CreateObject("GameObject", parent);
    try {
        if (objectTemplate)
            objectTemplate(object);
    } catch (...) {
        // The build depth must drop on failure too, or later components would never be refreshed.
        // What the template made before it threw stays in the world.
        endBuilding();
        throw;
    }
    endBuilding();
    return object;
}

namespace {
std::unordered_map<std::string, ObjectTemplate>& templates() {
    // A local static is constructed on first use, so registration during static initialization
    // works whatever the order of the source files. All worlds share this registry.
    static std::unordered_map<std::string, ObjectTemplate> registry;
    return registry;
}
}  // namespace

void ObjectTemplates::Register(std::string name, ObjectTemplate objectTemplate) {
    templates()[std::move(name)] = std::move(objectTemplate);
}

const ObjectTemplate* ObjectTemplates::Find(std::string_view name) {
    auto it = templates().find(std::string(name));
    // Points into the map: registering other names leaves it valid, while Clear ends its life.
    return it == templates().end() ? nullptr : &it->second;
}

void ObjectTemplates::Clear() {
    templates().clear();
}

GameObject* World::Instantiate(std::string_view templateName, Transform* parent) {
    const ObjectTemplate* found = ObjectTemplates::Find(templateName);
    if (!found) {
        Log::Error("No object template '" + std::string(templateName) + "'");
        return nullptr;
    }
    const ObjectTemplate copy = *found;  // the template may register others while it runs
    return &Instantiate(copy, parent);
}

void World::attachComponent(GameObject& object, Component& component) {
    _components.push_back(&component);
    // A component added to a dying object gets no Awake or OnEnable, and so no OnDestroy either;
    // it just goes away with the object.
    if (object._destroying) {
        component._destroying = true;
        return;
    }
    refresh(component);
}

void World::endBuilding() {
    // Builds nest: a template instantiated by a scene builder takes the depth from 2 to 1 here and
    // returns, and the scene's own end reaches 0 and wakes everything.
    if (--_buildDepth > 0)
        return;
    // Everything the template or scene made exists now: run Awake/OnEnable in creation order.
    std::vector<Component*> built;
    // The callbacks below may start another build, which fills the member list again; swapping
    // keeps that list apart from the one being walked. A component listed twice does no harm,
    // since refresh acts on differences.
    built.swap(_builtComponents);
    for (Component* c : built)
        if (!c->_destroyed)
            refresh(*c);
}

// Brings one component's lifecycle state in line with its object's: Awake when first active in
// the hierarchy, OnEnable/OnDisable as its effective enabled state changes.
void World::refresh(Component& c) {
    if (c._destroyed)
        return;
    if (_buildDepth > 0) {  // settled once the template or scene is complete
        _builtComponents.push_back(&c);
        return;
    }
    GameObject& object = *c._object;
    const bool active = object.ActiveInHierarchy();
    if (active && !c._awoken && !c._destroying) {
        // Each flag changes before its callback, so a callback that leads back into refresh cannot
        // run the same one twice. Awake does not depend on _enabled: a disabled component on an
        // active object is awoken too.
        c._awoken = true;
        guarded(c, "Awake", [&] { c.Awake(); });
    }
    const bool wanted = active && c._enabled && !c._destroying;
    if (wanted && !c._enableCalled) {
        c._enableCalled = true;
        guarded(c, "OnEnable", [&] { c.OnEnable(); });
        // Start is queued at most once at a time, even if the component is switched off and on
        // again before runStarts gets to it.
        if (!c._started && !c._startQueued) {
            c._startQueued = true;
            _pendingStart.push_back(&c);
        }
    } else if (!wanted && c._enableCalled) {
        c._enableCalled = false;
        guarded(c, "OnDisable", [&] { c.OnDisable(); });
    }
    // Asked afresh, since the callbacks above may have changed it. Disabling a component alone
    // leaves its routines running; an inactive object stops them.
    if (!object.ActiveInHierarchy())
        _scheduler.StopAll(&c);
}

void World::refreshTree(GameObject& root) {
    // Callbacks may add components or children; walk by index so additions are seen safely.
    for (size_t i = 0; i < root._components.size(); ++i)
        refresh(*root._components[i]);
    // Works on a copy because callbacks may move children about; a child that has left this parent
    // meanwhile is skipped. Parents are refreshed before their children.
    const std::vector<Transform*> children = root._transform.Children();
    for (Transform* child : children)
        if (child->_parent == &root._transform)
            refreshTree(child->GetGameObject());
}

void World::onHierarchyActiveChanged(GameObject& root) {
    refreshTree(root);
}

void World::Destroy(GameObject* object) {
    if (!object || object->_destroying)
        return;
    if (&object->GetWorld() != this) {
        Log::Error("Destroy: '" + object->Name() + "' belongs to another world");
        return;
    }
    // The whole subtree is marked now, but only its top is queued, as destroyTree reaches the
    // rest. OnDisable and OnDestroy follow in EndOfFrame.
    markDestroying(*object);
    _pendingDestroy.push_back(object);
}

void World::Destroy(GameObject& object, float delay) {
    if (delay <= 0) {
        Destroy(&object);
        return;
    }
    // If the object is gone when the delay ends, the reference yields null and Destroy ignores it.
    // The world owns the call, so stopping the object's own routines does not cancel it.
    _scheduler.Invoke([ref = ObjectRef(&object), this] { Destroy(ref.Get()); }, delay, this);
}

void World::markDestroying(GameObject& object) {
    object._destroying = true;
    for (auto& c : object._components) {
        // _enableCalled stays set, so that destroyComponent still knows to run OnDisable.
        c->_destroying = true;
        _scheduler.StopAll(c.get());
    }
    for (Transform* child : object._transform.Children())
        markDestroying(child->GetGameObject());
}

void World::Destroy(Component& component) {
    if (component._destroying)
        return;
    component._destroying = true;
    _scheduler.StopAll(&component);
    _pendingComponentDestroy.push_back(&component);
}

void World::DestroyImmediate(GameObject& object) {
    if (!object._destroying)
        markDestroying(object);
    // Callbacks run inside this call. Freeing waits if a phase is walking the lists; a later
    // collectDestroyed then does it.
    destroyTree(object);
    collectDestroyed();
}

void World::DontDestroyOnLoad(GameObject& object) {
    // The mark goes on the root, because a Single load looks at roots: the whole tree around the
    // object survives, not just its own branch.
    object._transform.Root().GetGameObject()._scene = PersistentSceneName;
}

// OnDisable and OnDestroy for one component, then its routines stop.
void World::destroyComponent(Component& c) {
    if (c._destroyed)
        return;
    if (c._enableCalled) {
        c._enableCalled = false;
        guarded(c, "OnDisable", [&] { c.OnDisable(); });
    }
    // Set before OnDestroy, so destroying the component again from its own callback returns at the
    // top.
    c._destroyed = true;
    if (c._awoken)
        guarded(c, "OnDestroy", [&] { c.OnDestroy(); });
    // Comes after the callbacks to catch routines they started.
    _scheduler.StopAll(&c);
    // The slot is set to null instead of erased, so indexes held by a running walk still point at
    // the right components.
    auto it = std::find(_components.begin(), _components.end(), &c);
    if (it != _components.end())
        *it = nullptr;
    _compactNeeded = true;
}

void World::destroyTree(GameObject& object) {
    // Presence in _byId is what marks an object as not yet destroyed.
    if (_byId.find(object.Id()) == _byId.end())
        return;  // already gone
    // Children first, so a parent's OnDestroy can still see nothing half-dismantled below it.
    while (!object._transform._children.empty())
        destroyTree(object._transform._children.back()->GetGameObject());
    // The size is read on each pass, so components added by OnDestroy are handled too.
    for (size_t i = 0; i < object._components.size(); ++i)
        destroyComponent(*object._components[i]);
    // The parent's loop above relies on this removing the object from its child list; otherwise
    // that list would never become empty.
    object._transform.detach();
    // From here FindById no longer returns the object, and collectDestroyed may free it.
    _byId.erase(object.Id());
    _compactNeeded = true;
}

void World::collectDestroyed() {
    // Never while a phase walks the lists: their entries must stay where they are until then.
    if (!_compactNeeded || _walking > 0)
        return;
    _compactNeeded = false;
    std::erase(_components, nullptr);
    // Must come before the objects are erased: the test reads each component, and erasing an
    // object frees its components.
    std::erase_if(_pendingStart, [](Component* c) { return c->_destroyed; });
    std::erase_if(_objects, [this](const std::unique_ptr<GameObject>& o) {
        return _byId.find(o->Id()) == _byId.end();
    });
    // Objects that live on lose just the components that were destroyed singly.
    for (auto& o : _objects)
        std::erase_if(o->_components,
                      [](const std::unique_ptr<Component>& c) { return c->_destroyed; });
}

// Linear search in creation order; the first active match wins when names repeat.
GameObject* World::Find(std::string_view name) const {
    for (const auto& o : _objects)
        if (o->Name() == name && !o->_destroying && o->ActiveInHierarchy())
            return o.get();
    return nullptr;
}

GameObject* World::FindById(uint64_t id) const {
    auto it = _byId.find(id);
    return it == _byId.end() ? nullptr : it->second;
}

std::vector<GameObject*> World::RootObjects() const {
    std::vector<GameObject*> roots;
    for (const auto& o : _objects)
        if (!o->_transform.Parent() && !o->_destroying)
            roots.push_back(o.get());
    return roots;
}

std::vector<GameObject*> World::SceneRoots(std::string_view scene) const {
    std::vector<GameObject*> roots;
    for (const auto& o : _objects)
        if (!o->_transform.Parent() && !o->_destroying && o->_scene == scene)
            roots.push_back(o.get());
    return roots;
}

void World::Clear() {
    if (_walking > 0) {
        Log::Error("World::Clear called from a component callback; ignored");
        return;
    }
    // Waiting scene requests are dropped, so their completion callbacks do not run.
    _pendingScenes.clear();
    // OnDestroy callbacks may create objects: index, and repeat until nothing is left.
    while (!_objects.empty()) {
        for (size_t i = 0; i < _objects.size(); ++i) {
            GameObject& o = *_objects[i];
            // Children are skipped because destroying their root takes them along.
            if (o._transform.Parent() || !_byId.count(o.Id()))
                continue;
            if (!o._destroying)
                markDestroying(o);
            destroyTree(o);
        }
        _compactNeeded = true;
        collectDestroyed();
    }
    // These pointers may refer to freed objects by now, so the lists are emptied without being
    // read.
    _pendingDestroy.clear();
    _pendingComponentDestroy.clear();
    collectDestroyed();
    _loadedScenes.clear();
}

// ---- scenes ----

void World::RegisterScene(std::string name, SceneBuilder builder) {
    _sceneBuilders[std::move(name)] = std::move(builder);
}

bool World::HasScene(std::string_view name) const {
    return _sceneBuilders.count(std::string(name)) > 0;
}

std::shared_ptr<SceneOperation> World::LoadScene(std::string_view name, LoadSceneMode mode) {
    auto op = std::make_shared<SceneOperation>();
    op->_scene = std::string(name);
    // Nothing is loaded yet: the frame number lets completeSceneOperations tell old requests from
    // new, and an unknown name shows up as a failure there.
    _pendingScenes.push_back({op, mode, false, _clock.FrameCount});
    return op;
}

std::shared_ptr<SceneOperation> World::UnloadScene(std::string_view name) {
    auto op = std::make_shared<SceneOperation>();
    op->_scene = std::string(name);
    _pendingScenes.push_back({op, LoadSceneMode::Additive, true, _clock.FrameCount});
    return op;
}

bool World::IsSceneLoaded(std::string_view name) const {
    return std::find(_loadedScenes.begin(), _loadedScenes.end(), name) != _loadedScenes.end();
}

void World::SetActiveScene(std::string_view name) {
    _activeScene = std::string(name);
}

int World::AddSceneLoadedListener(SceneLoadedListener listener) {
    _sceneListeners.push_back({_nextListenerId, std::move(listener)});
    return _nextListenerId++;
}

void World::RemoveSceneLoadedListener(int id) {
    std::erase_if(_sceneListeners, [id](const Listener& l) { return l.Id == id; });
}

void World::completeSceneOperations() {
    // Only requests from earlier frames complete now: a load never finishes in the frame that
    // asked for it. Requests made by the callbacks below wait for the next frame.
    std::vector<PendingScene> due;
    std::erase_if(_pendingScenes, [&](PendingScene& p) {
        // A request made in frame 5 is due in frame 6, as 5 is below 6. One made by a callback
        // during frame 6 has 6 >= 6 and stays until frame 7.
        if (p.RequestFrame >= _clock.FrameCount)
            return false;
        due.push_back(std::move(p));
        return true;
    });
    for (PendingScene& pending : due) {
        SceneOperation& op = *pending.Operation;
        if (pending.Unload) {
            op._failed = !IsSceneLoaded(op._scene);
            if (op._failed)
                Log::Warning("Cannot unload scene '" + op._scene + "': not loaded");
            unloadScene(op._scene);
        } else {
            loadScene(pending);
        }
        // Set on failure as well, so whoever waits goes on and can check the failure flag. A
        // callback added from here on runs at once.
        op._done = true;
        auto callbacks = std::move(op._callbacks);
        for (auto& callback : callbacks)
            callback();
    }
}

void World::loadScene(PendingScene& pending) {
    SceneOperation& op = *pending.Operation;
    auto it = _sceneBuilders.find(op._scene);
    // An unknown scene leaves the loaded ones untouched, and the scene listeners are not called.
    if (it == _sceneBuilders.end()) {
        Log::Error("Scene '" + op._scene + "' is not registered");
        op._failed = true;
        return;
    }
    // Old roots are destroyed before the builder runs, so their OnDestroy comes before the new
    // scene's Awake. Persistent roots stay.
    if (pending.Mode == LoadSceneMode::Single) {
        for (GameObject* root : RootObjects())
            if (root->_scene != PersistentSceneName) {
                markDestroying(*root);
                destroyTree(*root);
            }
        collectDestroyed();
        _loadedScenes.clear();
        _activeScene = op._scene;
    }
    // Loading a scene additively a second time builds it again but lists its name once.
    if (!IsSceneLoaded(op._scene))
        _loadedScenes.push_back(op._scene);
    const SceneBuilder builder = it->second;  // a copy: the builder may register scenes
    _buildingScene = op._scene;
    _buildingSceneSet = true;
    beginBuilding();
    try {
        builder(*this);
    } catch (const std::exception& e) {
        // Objects made before the exception stay and are awoken by endBuilding, and the listeners
        // are still told.
        Log::Error("Scene '" + op._scene + "' failed to build: " + e.what());
        op._failed = true;
    }
    // Reset before endBuilding, so objects created by Awake or OnEnable get the active scene, not
    // this one.
    _buildingSceneSet = false;
    endBuilding();
    // Listeners may add or remove listeners, so a copy is walked; such changes count from the next
    // load.
    const auto listeners = _sceneListeners;
    for (const Listener& l : listeners)
        l.Callback(op._scene, pending.Mode);
}

void World::unloadScene(const std::string& name) {
    for (GameObject* root : SceneRoots(name)) {
        markDestroying(*root);
        destroyTree(*root);
    }
    collectDestroyed();
    std::erase(_loadedScenes, name);
    // When the active scene goes, the earliest loaded of those left takes over, or no name if
    // there is none.
    if (_activeScene == name)
        _activeScene = _loadedScenes.empty() ? "" : _loadedScenes.front();
}

// ---- application notices ----

template <class Fn>
void World::forEachLive(Fn&& fn) {
    Walk walk(*this);
    // The count is fixed up front, so components added by a callback wait for the next walk. State
    // is tested just before each call: one disabled earlier in this walk is passed over.
    const size_t count = _components.size();
    for (size_t i = 0; i < count && i < _components.size(); ++i) {
        Component* c = _components[i];
        if (c && c->_enableCalled && !c->_destroying)
            fn(*c);
    }
}

void World::SendApplicationPause(bool paused) {
    forEachLive([paused](Component& c) {
        guarded(c, "OnApplicationPause", [&] { c.OnApplicationPause(paused); });
    });
}

void World::SendApplicationFocus(bool focused) {
    forEachLive([focused](Component& c) {
        guarded(c, "OnApplicationFocus", [&] { c.OnApplicationFocus(focused); });
    });
}

void World::SendApplicationQuit() {
    forEachLive(
        [](Component& c) { guarded(c, "OnApplicationQuit", [&] { c.OnApplicationQuit(); }); });
}

// ---- frame phases ----

void World::BeginFrame(double realDelta) {
    if (realDelta < 0)
        realDelta = 0;
    // The cap and the time scale affect game time, not real time. With a maximum of 0.1 and a
    // scale of 0.5, a frame of 0.4 s gives DeltaTime 0.05, while UnscaledDeltaTime and RealTime
    // take the full 0.4.
    const double clamped = std::min(realDelta, double(_clock.MaximumDeltaTime));
    const double gameDelta = clamped * _clock.TimeScale;
    ++_clock.FrameCount;
    _clock.UnscaledDeltaTime = float(realDelta);
    _clock.DeltaTime = float(gameDelta);
    _clock.RealTime += realDelta;
    _clock.GameTime += gameDelta;
    _clock.FixedAccumulator += gameDelta;
    _scheduler.BeginFrame(gameDelta, realDelta);
    // Needs the new FrameCount, or requests from the previous frame would not be due yet.
    completeSceneOperations();
}

void World::runStarts() {
    Walk walk(*this);
    // A Start that enables another component appends to this list, and that one starts in the same
    // pass.
    for (size_t i = 0; i < _pendingStart.size(); ++i) {
        Component* c = _pendingStart[i];
        // Cleared even when Start is skipped, so a component that is disabled now is queued again
        // at its next OnEnable.
        c->_startQueued = false;
        if (c->_destroyed || c->_started || !c->_enableCalled || c->_destroying)
            continue;
        c->_started = true;
        guarded(*c, "Start", [&] { c->Start(); });
    }
    _pendingStart.clear();
}

void World::FixedUpdates() {
    runStarts();
    const double step = _clock.FixedDeltaTime;
    if (step <= 0)
        return;
    const float frameDelta = _clock.DeltaTime;
    _clock.InFixedStep = true;
    // During fixed steps DeltaTime reads as the step length; the frame's value is put back for
    // Update.
    _clock.DeltaTime = float(step);
    // Time left over carries to the next frame: at a step of 0.02, a frame of 0.05 runs two steps
    // and leaves about 0.01. The small tolerance keeps rounding from delaying a step that is due.
    while (_clock.FixedAccumulator + 1e-9 >= step) {
        _clock.FixedAccumulator -= step;
        _clock.FixedTime += step;
        forEachLive([](Component& c) {
            if (c._started)
                guarded(c, "FixedUpdate", [&] { c.FixedUpdate(); });
        });
    }
    _clock.InFixedStep = false;
    _clock.DeltaTime = frameDelta;
}

void World::Update() {
    // Runs again because fixed steps may have enabled components since the last pass.
    runStarts();
    forEachLive([](Component& c) {
        if (c._started)
            guarded(c, "Update", [&] { c.Update(); });
    });
}

void World::RunRoutines() {
    _scheduler.Update();
}

void World::LateUpdate() {
    // There is no runStarts here: a component first enabled during Update gets its Start, and then
    // its first LateUpdate, in the next frame.
    forEachLive([](Component& c) {
        if (c._started)
            guarded(c, "LateUpdate", [&] { c.LateUpdate(); });
    });
}

void World::AdvanceTweens() {
    _tweens.Advance(_clock.DeltaTime, _clock.UnscaledDeltaTime);
}

void World::EndOfFrame() {
    // Runs first, so objects it destroys still go in this frame.
    _scheduler.EndOfFrame();
    // Destruction requested by the callbacks above is handled too: loop until none is left.
    while (!_pendingDestroy.empty() || !_pendingComponentDestroy.empty()) {
        std::vector<GameObject*> objects;
        // Callbacks queue into the emptied member list, which the outer loop picks up. A component
        // whose object has just been destroyed is recognised by _destroyed, its memory being kept
        // until collectDestroyed.
        objects.swap(_pendingDestroy);
        for (GameObject* o : objects)
            destroyTree(*o);
        std::vector<Component*> components;
        components.swap(_pendingComponentDestroy);
        for (Component* c : components)
            destroyComponent(*c);
    }
    collectDestroyed();
}

void World::Step(double realDelta) {
    BeginFrame(realDelta);
    FixedUpdates();
    Update();
    RunRoutines();
    LateUpdate();
    AdvanceTweens();
    EndOfFrame();
}

void World::Advance(double seconds, double frameDelta) {
    // Whole frames are run, so the end may be overshot: 1 s in frames of 0.3 takes four steps, to
    // 1.2. The tolerance avoids an extra step from rounding. frameDelta must be above zero, or
    // RealTime never reaches the target.
    const double target = _clock.RealTime + seconds - 1e-9;
    while (_clock.RealTime < target)
        Step(frameDelta);
}

// ---- Time ----

float Time::DeltaTime() {
    // Without a current world the times read 0, while the fixed step reads its default and the
    // time scale 1.
    return g_currentWorld ? g_currentWorld->Clock().DeltaTime : 0;
}
float Time::UnscaledDeltaTime() {
    return g_currentWorld ? g_currentWorld->Clock().UnscaledDeltaTime : 0;
}
float Time::FixedDeltaTime() {
    return g_currentWorld ? g_currentWorld->Clock().FixedDeltaTime
                          : FrameClock::DefaultFixedDeltaTime;
}
double Time::GameTime() {
    return g_currentWorld ? g_currentWorld->Clock().GameTime : 0;
}
double Time::RealTime() {
    return g_currentWorld ? g_currentWorld->Clock().RealTime : 0;
}
double Time::FixedTime() {
    return g_currentWorld ? g_currentWorld->Clock().FixedTime : 0;
}
uint64_t Time::FrameCount() {
    return g_currentWorld ? g_currentWorld->Clock().FrameCount : 0;
}
float Time::TimeScale() {
    return g_currentWorld ? g_currentWorld->Clock().TimeScale : 1;
}
void Time::SetTimeScale(float scale) {
    // A negative scale becomes 0, which halts game time while real time goes on. It takes effect
    // at the next BeginFrame.
    if (g_currentWorld)
        g_currentWorld->Clock().TimeScale = scale < 0 ? 0 : scale;
}

}  // namespace Engine
