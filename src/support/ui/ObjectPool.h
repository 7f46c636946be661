#pragma once
// Object pools: instances of an object template are reused instead of being destroyed and built
// again (the cells of a tray block, explosion effects).
//
//     auto cell = ZPool::Prefab::Create("Cell", buildCell);          // poolable by default
//     GameObject& a = ZPool::PoolManager::Clone(cell);               // built, under "Cell Pool"
//     ZPool::PoolManager::Destroy(&a);                               // back to the pool, inactive
//     GameObject& b = ZPool::PoolManager::Clone(cell);               // the same object again
//
// Idle instances are inactive children of the pool's object; the last one returned is handed out
// first. Components implementing IPoolListener hear when their object leaves and re-enters.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/core/objects/World.h"

namespace ZPool {

class ObjectPool;

class IPoolListener {
public:
    virtual ~IPoolListener() = default;
    virtual void OnSpawn() = 0;
    virtual void OnRecycle() = 0;
};

// An object template with its pooling settings. Templates are shared and long-lived; a template
// remembers its pool (created on the first pooled clone).
class Prefab : public std::enable_shared_from_this<Prefab> {
public:
    static std::shared_ptr<Prefab> Create(std::string name, Engine::ObjectTemplate build,
                                          bool poolable = true, bool dontReparent = false);

    const std::string& Name() const { return _name; }
    bool IsPoolable() const { return _poolable; }
    // Returned instances stay under their current parent instead of moving under the pool.
    bool DontReparent() const { return _dontReparent; }
    const Engine::ObjectTemplate& Build() const { return _build; }

    // The template's pool while its object lives, else null.
    ObjectPool* PoolInstance() const;
    // An instance from the template's pool (creating the pool on first use), active, with its
    // listeners told. Poolable templates only.
    Engine::GameObject& GetPooledInstance();
    template <class T>
    T* GetPooledInstance() {
        return GetPooledInstance().GetComponent<T>();
    }

private:
    friend class ObjectPool;
    Prefab(std::string name, Engine::ObjectTemplate build, bool poolable, bool dontReparent);

    std::string _name;
    Engine::ObjectTemplate _build;
    bool _poolable;
    bool _dontReparent;
    Engine::ObjectRef _poolInstanceForTemplate;
};

using PrefabPtr = std::shared_ptr<Prefab>;

// On every pooled instance (added by its pool).
class Poolable : public Engine::Component {
public:
    bool DontReparent = false;

    ObjectPool* Pool() const;
    // Back to its pool; when the pool is gone the object is destroyed instead (with a warning).
    void ReturnToPool();

private:
    friend class ObjectPool;
    Engine::ObjectRef _pool;
};

class ObjectPool : public Engine::Component {
public:
    // A new object named after the template with " Pool", carrying the template's pool.
    static ObjectPool& CreatePool(const PrefabPtr& objectTemplate);

    Engine::GameObject& GetObject();
    void AddObject(Poolable& object);

    const PrefabPtr& Template() const { return _template; }
    size_t AvailableCount() const { return _availableObjects.size(); }

private:
    Engine::GameObject& createInstance();

    PrefabPtr _template;
    std::vector<Engine::ObjectRef> _availableObjects;
};

class PoolManager {
public:
    // A pooled instance of a poolable template (under its pool: `parent` is for plain templates),
    // else a freshly built object under `parent`.
    static Engine::GameObject& Clone(const PrefabPtr& objectTemplate,
                                     Engine::Transform* parent = nullptr);
    template <class T>
    static T* Clone(const PrefabPtr& objectTemplate) {
        return Clone(objectTemplate).GetComponent<T>();
    }
    // Clone of the template registered under that name in the asset cache; null (logged) when
    // unknown.
    static Engine::GameObject* Instantiate(const std::string& assetName);
    template <class T>
    static T* Instantiate(const std::string& assetName) {
        Engine::GameObject* object = Instantiate(assetName);
        return object ? object->GetComponent<T>() : nullptr;
    }
    // A pooled instance goes back to its pool; anything else is destroyed.
    static void Destroy(Engine::GameObject* object);
    // Destroyed after `delay` seconds; never pooled.
    static void Destroy(Engine::GameObject* object, float delay);
};

}  // namespace ZPool
