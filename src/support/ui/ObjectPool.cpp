/*
 * Reuses objects built from templates by keeping returned ones in a list on a pool object in the
 * world. Clone asks the template for its pool, which is created when there is none alive, and the
 * pool hands out an idle instance or builds one. Each instance carries a Poolable that refers back
 * to its pool, and PoolManager::Destroy uses it to return the object. Templates, pools and
 * instances refer to each other's objects through ObjectRef, so each use checks that the object is
 * still there.
 */
#include "support/ui/ObjectPool.h"

#include "platform/core/Log.h"
#include "support/ui/AssetManager.h"

namespace ZPool {
namespace {

Engine::World& currentWorld() {
    Engine::World* world = Engine::World::Current();
    if (!world)
        throw std::logic_error("Object pools need a current World");
    return *world;
}

// Listener components of the object itself (not of its children), in component order.
template <class Call>
void tellListeners(Engine::GameObject& object, Call call) {
    // The count is read again on every pass, so components a listener appends during the call are
    // visited too.
    for (size_t i = 0; i < object.ComponentCount(); ++i) {
        if (auto* listener = dynamic_cast<IPoolListener*>(&object.ComponentAt(i)))
            call(*listener);
    }
}

}  // namespace

// ---- Prefab ----

Prefab::Prefab(std::string name, Engine::ObjectTemplate build, bool poolable, bool dontReparent)
    : _name(std::move(name)),
      _build(std::move(build)),
      _poolable(poolable),
      _dontReparent(dontReparent) {}

std::shared_ptr<Prefab> Prefab::Create(std::string name, Engine::ObjectTemplate build,
                                       bool poolable, bool dontReparent) {
    // The constructor is private, which rules out std::make_shared. The shared pointer is required
    // because GetPooledInstance calls shared_from_this.
    return std::shared_ptr<Prefab>(
        new Prefab(std::move(name), std::move(build), poolable, dontReparent));
}

ObjectPool* Prefab::PoolInstance() const {
    Engine::GameObject* object = _poolInstanceForTemplate.Get();
    // An object marked for destruction can still be reached through the reference, so it is ruled
    // out here; the next pooled clone then creates a new pool.
    return object && !object->IsDestroying() ? object->GetComponent<ObjectPool>() : nullptr;
}

Engine::GameObject& Prefab::GetPooledInstance() {
    ObjectPool* pool = PoolInstance();
    if (!pool)
        pool = &ObjectPool::CreatePool(shared_from_this());
    return pool->GetObject();
}

// ---- Poolable ----

ObjectPool* Poolable::Pool() const {
    Engine::GameObject* object = _pool.Get();
    return object && !object->IsDestroying() ? object->GetComponent<ObjectPool>() : nullptr;
}

void Poolable::ReturnToPool() {
    ObjectPool* pool = Pool();
    if (!pool) {
        Engine::Log::Warning("XXXXWarrning: Object added poolable component, but cannot pool " +
                             GetGameObject().Name());
        GetWorld().Destroy(GetGameObject());
        return;
    }
    pool->AddObject(*this);
}

// ---- ObjectPool ----

ObjectPool& ObjectPool::CreatePool(const PrefabPtr& objectTemplate) {
    Engine::GameObject& object = currentWorld().CreateObject(objectTemplate->Name() + " Pool");
    auto& pool = object.AddComponent<ObjectPool>();
    pool._template = objectTemplate;
    // From here on the template finds this pool. Instances of an earlier pool keep their own
    // reference to that one.
    objectTemplate->_poolInstanceForTemplate = Engine::ObjectRef(&object);
    return pool;
}

Engine::GameObject& ObjectPool::createInstance() {
    // Built under the pool's object with the template's own local values and active state.
    Engine::GameObject& instance =
        GetWorld().Instantiate(_template->Build(), &GetGameObject().GetTransform());
    instance.SetName(_template->Name());
    // A template may already add its own Poolable; it is reused so that the instance does not get
    // a second one.
    Poolable* poolable = instance.GetComponent<Poolable>();
    if (!poolable)
        poolable = &instance.AddComponent<Poolable>();
    poolable->DontReparent = _template->DontReparent();
    poolable->_pool = Engine::ObjectRef(&GetGameObject());
    return instance;
}

Engine::GameObject& ObjectPool::GetObject() {
    Engine::GameObject* instance = nullptr;
    // Idle instances destroyed by something else (their parent went with a scene) are skipped.
    while (!instance && !_availableObjects.empty()) {
        // Taken from the back: if A and then B were returned and B has since been destroyed, B is
        // dropped and A is handed out.
        Engine::GameObject* candidate = _availableObjects.back().Get();
        _availableObjects.pop_back();
        if (candidate && !candidate->IsDestroying())
            instance = candidate;
    }
    if (instance) {
        instance->SetActive(true);
    } else {
        instance = &createInstance();
    }
    // Listeners are told last, after a reused instance has been made active again.
    tellListeners(*instance, [](IPoolListener& l) { l.OnSpawn(); });
    return *instance;
}

void ObjectPool::AddObject(Poolable& poolable) {
    Engine::GameObject& object = poolable.GetGameObject();
    // Listeners hear of the return first, while the object still has its old parent and has not
    // yet been deactivated here.
    tellListeners(object, [](IPoolListener& l) { l.OnRecycle(); });
    if (!poolable.DontReparent)
        object.GetTransform().SetParent(&GetTransform(), false);
    object.SetActive(false);
    const Engine::ObjectRef ref(&object);
    // Listing an object twice would hand the same instance to two callers. A repeated return still
    // calls OnRecycle again.
    for (const auto& idle : _availableObjects) {
        if (idle == ref)
            return;  // returned twice: listed once
    }
    _availableObjects.push_back(ref);
}

// ---- PoolManager ----

Engine::GameObject& PoolManager::Clone(const PrefabPtr& objectTemplate, Engine::Transform* parent) {
    if (objectTemplate->IsPoolable())
        return objectTemplate->GetPooledInstance();
    Engine::GameObject& object = currentWorld().Instantiate(objectTemplate->Build(), parent);
    object.SetName(objectTemplate->Name());
    return object;
}

Engine::GameObject* PoolManager::Instantiate(const std::string& assetName) {
    const PrefabPtr objectTemplate = AssetManager::GetAsset<Prefab>(assetName);
    if (!objectTemplate) {
        Engine::Log::Error("No object template registered as " + assetName);
        return nullptr;
    }
    return &Clone(objectTemplate);
}

void PoolManager::Destroy(Engine::GameObject* object) {
    if (!object)
        return;
    // The component decides, not the template: any object carrying a Poolable takes this way, and
    // ReturnToPool destroys it if its pool is gone.
    if (auto* poolable = object->GetComponent<Poolable>()) {
        poolable->ReturnToPool();
        return;
    }
    object->GetWorld().Destroy(object);
}

void PoolManager::Destroy(Engine::GameObject* object, float delay) {
    // The pool needs no notice: an instance in use is not in its list, and GetObject skips idle
    // ones that have been destroyed.
    if (object)
        object->GetWorld().Destroy(*object, delay);
}

}  // namespace ZPool
