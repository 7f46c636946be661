/*
 * Follows pooled game objects from cloning to return and reuse. A template holds a function that
 * builds an instance, plus flags for pooling and for reparenting; the pool manager clones from it
 * and takes instances back through Destroy. Listeners on the instances write each notice to one
 * shared journal, so the tests can check which notices come and in what order. The fixture makes
 * its world current before a test clones anything.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/engine/core/objects/World.h"
#include "support/ui/AssetManager.h"
#include "support/ui/ObjectPool.h"

using namespace Engine;
using testing::ElementsAre;

namespace {

// Records pool notices of its object.
struct Listener : Component, ZPool::IPoolListener {
    // Keeps a reference rather than a copy, so that the listeners of different objects add to the
    // same list.
    explicit Listener(std::vector<std::string>& journal) : Journal(journal) {}
    void OnSpawn() override { Journal.push_back("spawn " + GetGameObject().Name()); }
    void OnRecycle() override { Journal.push_back("recycle " + GetGameObject().Name()); }
    std::vector<std::string>& Journal;
};

class PoolTest : public ::testing::Test {
protected:
    void SetUp() override { world.MakeCurrent(); }
    // Each call makes a new template with a pool of its own. An instance consists of two objects,
    // the root and its child, and both carry a listener.
    ZPool::PrefabPtr CellTemplate(bool poolable = true, bool dontReparent = false) {
        return ZPool::Prefab::Create(
            "Cell",
            [this](GameObject& root) {
                root.GetTransform().SetLocalPosition({1, 2, 3});
                root.AddComponent<Listener>(journal);
                // A child listener is not told: only the instance's own object is.
                world.CreateObject("Inner", &root.GetTransform()).AddComponent<Listener>(journal);
            },
            poolable, dontReparent);
    }
    World world;
    std::vector<std::string> journal;
};

TEST_F(PoolTest, PlainTemplatesBuildNewObjectsAndDestroyThem) {
    auto plain = CellTemplate(false);
    GameObject& a = ZPool::PoolManager::Clone(plain);
    GameObject& b = ZPool::PoolManager::Clone(plain);
    EXPECT_NE(&a, &b);
    EXPECT_EQ(a.GetComponent<ZPool::Poolable>(), nullptr);
    EXPECT_TRUE(journal.empty());  // no pool, no notices
    // Counted with both clones alive. Each clone is a root and one child, so removing the two
    // takes away 2 * 2 = 4 objects.
    const size_t before = world.ObjectCount();
    ZPool::PoolManager::Destroy(&a);
    ZPool::PoolManager::Destroy(&b);
    // Destruction takes effect during a step, so the count is compared after one.
    world.Step(1.0 / 60);
    EXPECT_EQ(world.ObjectCount(), before - 4);  // both objects with their children
}

TEST_F(PoolTest, AReturnedInstanceComesBackActiveWithRecycleThenSpawn) {
    auto cell = CellTemplate();
    GameObject& first = ZPool::PoolManager::Clone(cell);
    EXPECT_THAT(journal, ElementsAre("spawn Cell"));
    // The pool's object is named after the template and parents the instances.
    GameObject* pool = world.Find("Cell Pool");
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(first.GetTransform().Parent(), &pool->GetTransform());
    EXPECT_EQ(first.GetTransform().LocalPosition(), Vector3(1, 2, 3));

    ZPool::PoolManager::Destroy(&first);
    // For a pooled instance Destroy switches the object off and keeps it. The reference therefore
    // stays valid and can be compared with the next clone.
    EXPECT_FALSE(first.ActiveSelf());
    GameObject& again = ZPool::PoolManager::Clone(cell);
    EXPECT_EQ(&again, &first);
    EXPECT_TRUE(again.ActiveSelf());
    EXPECT_THAT(journal, ElementsAre("spawn Cell", "recycle Cell", "spawn Cell"));
}

TEST_F(PoolTest, TheLastReturnedIsHandedOutFirstAndReturningTwiceListsOnce) {
    auto cell = CellTemplate();
    GameObject& a = ZPool::PoolManager::Clone(cell);
    GameObject& b = ZPool::PoolManager::Clone(cell);
    GameObject& c = ZPool::PoolManager::Clone(cell);
    for (GameObject* o : {&a, &b, &c})
        ZPool::PoolManager::Destroy(o);
    // c is in the pool already. Listing it a second time would make the count 4 and later hand the
    // same object to two callers.
    ZPool::PoolManager::Destroy(&c);
    EXPECT_EQ(cell->PoolInstance()->AvailableCount(), 3u);
    // The pool works as a stack: returned in the order a, b, c, the instances come out as c, b, a.
    EXPECT_EQ(&ZPool::PoolManager::Clone(cell), &c);
    EXPECT_EQ(&ZPool::PoolManager::Clone(cell), &b);
    EXPECT_EQ(&ZPool::PoolManager::Clone(cell), &a);
    EXPECT_NE(&ZPool::PoolManager::Clone(cell), &a);  // empty again: a new one
}

TEST_F(PoolTest, ANewInstanceKeepsTheTemplatesActiveStateAndAReusedOneIsActivated) {
    auto hidden = ZPool::Prefab::Create("Spark", [this](GameObject& root) {
        root.AddComponent<Listener>(journal);
        // The template builds its root switched off, and a first clone must leave it that way.
        root.SetActive(false);
    });
    GameObject& first = ZPool::PoolManager::Clone(hidden);
    EXPECT_FALSE(first.ActiveSelf());
    EXPECT_THAT(journal, ElementsAre("spawn Spark"));  // told even while inactive
    ZPool::PoolManager::Destroy(&first);
    // The reused instance is on although its template builds it off: activation belongs to reuse,
    // not to building.
    EXPECT_TRUE(ZPool::PoolManager::Clone(hidden).ActiveSelf());
}

TEST_F(PoolTest, ReturnedInstancesMoveUnderThePoolUnlessTheTemplateSaysNot) {
    GameObject& block = world.CreateObject("Block");
    for (bool dontReparent : {false, true}) {
        auto cell = CellTemplate(true, dontReparent);
        GameObject& instance = ZPool::PoolManager::Clone(cell);
        // Moves the instance away from its pool, so that its parent after the return shows whether
        // the pool took it back.
        instance.GetTransform().SetParent(&block.GetTransform(), false);
        ZPool::PoolManager::Destroy(&instance);
        Transform* expected =
            dontReparent ? &block.GetTransform() : &cell->PoolInstance()->GetTransform();
        EXPECT_EQ(instance.GetTransform().Parent(), expected) << dontReparent;
    }
}

TEST_F(PoolTest, AnInstanceWhosePoolIsGoneIsDestroyedWithAWarning) {
    auto cell = CellTemplate();
    GameObject& instance = ZPool::PoolManager::Clone(cell);
    // Detached first because destroying an object takes its children along, and the instance would
    // vanish together with its pool.
    instance.GetTransform().SetParent(nullptr);
    world.Destroy(world.Find("Cell Pool"));
    world.Step(1.0 / 60);
    LogCapture log;
    ZPool::PoolManager::Destroy(&instance);
    // The text is matched letter for letter, including its spelling, so a change to the message
    // must be made in both places.
    EXPECT_TRUE(log.Contains(
        LogLevel::Warning, "XXXXWarrning: Object added poolable component, but cannot pool Cell"));
    // With no pool to go back to, the instance is destroyed like a plain object instead of being
    // kept.
    EXPECT_TRUE(instance.IsDestroying());
    // The template gets a fresh pool on its next clone.
    ZPool::PoolManager::Clone(cell);
    EXPECT_NE(world.Find("Cell Pool"), nullptr);
}

TEST_F(PoolTest, DelayedDestroyNeverPools) {
    auto cell = CellTemplate();
    GameObject& instance = ZPool::PoolManager::Clone(cell);
    // A delay bypasses the pool: after 0.6 seconds the 0.5 have passed, the instance is gone and
    // nothing has become available.
    ZPool::PoolManager::Destroy(&instance, 0.5f);
    world.Advance(0.6);
    EXPECT_EQ(cell->PoolInstance()->AvailableCount(), 0u);
    EXPECT_EQ(world.Find("Cell"), nullptr);
}

TEST_F(PoolTest, InstantiateByNameUsesTheRegisteredTemplate) {
    // The asset cache is static and may hold entries from earlier tests, so it is emptied before
    // the template is registered.
    AssetManager::ClearAllCachedAssets();
    AssetManager::RegisterPrefab("Effects/Explosion", CellTemplate());
    // The typed form clones the template and returns the component asked for; an unknown name
    // gives null and an error that contains the name.
    auto* listener = ZPool::PoolManager::Instantiate<Listener>("Effects/Explosion");
    ASSERT_NE(listener, nullptr);
    LogCapture log;
    EXPECT_EQ(ZPool::PoolManager::Instantiate("Effects/Unknown"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Effects/Unknown"));
}

}  // namespace
