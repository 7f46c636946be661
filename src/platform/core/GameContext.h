#pragma once
// The state of one run of the game. Managers that the game reaches through static calls (the
// scene manager, the data services, the analytics log, the single-instance managers, the service
// queue) keep what they hold in a slot of the current context rather than in a static of their
// own, so that the runtime owns all of it: a second boot in one process starts from nothing, and
// nobody has to reset globals by hand in the right order.
//
// A slot is any default-constructible type, made on first use and destroyed with its context,
// newest first. Each layer declares its own slot types; this low layer only stores them.
//
//     struct ManagerState { ... };
//     ManagerState& state() { return Engine::GameContext::Current().Get<ManagerState>(); }
//
// Without an installed context (engine-free tests, tools) the process's own context answers.
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

namespace Engine {

class GameContext {
public:
    GameContext() = default;
    ~GameContext();
    GameContext(const GameContext&) = delete;
    GameContext& operator=(const GameContext&) = delete;

    // The installed context, or the process's own one. Safe from any thread.
    static GameContext& Current();
    // The process's own context (the one answered while none is installed).
    static GameContext& Process();

    // Makes a context current for its lifetime; the one before comes back after.
    class Scope {
    public:
        explicit Scope(GameContext& context);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        GameContext* _context;
        GameContext* _previous;
    };

    // The slot of type T, made on first use. Safe from any thread.
    template <class T>
    T& Get() {
        if (void* found = find(key<T>()))
            return *static_cast<T*>(found);
        // Made outside the lock: a slot's constructor may reach other slots.
        auto made = std::make_unique<T>();
        return *static_cast<T*>(insert(key<T>(), made.release(), &destroy<T>));
    }
    // The slot of type T, or null when nothing has made it yet.
    template <class T>
    T* Find() const {
        return static_cast<T*>(find(key<T>()));
    }
    // Destroys the slot of type T, if any; the next Get makes a new one.
    template <class T>
    void Drop() {
        drop(key<T>());
    }
    // Destroys every slot, newest first.
    void Clear();
    size_t Size() const;

private:
    using Key = const void*;
    using Destroy = void (*)(void*);
    struct Slot {
        Key Id;
        void* Value;
        Destroy Free;
    };

    template <class T>
    struct SlotKey {
        static constexpr char Id = 0;
    };
    template <class T>
    static Key key() {
        return &SlotKey<T>::Id;
    }
    template <class T>
    static void destroy(void* value) {
        delete static_cast<T*>(value);
    }

    void* find(Key id) const;
    void* insert(Key id, void* value, Destroy free);
    void drop(Key id);

    mutable std::mutex _lock;
    std::vector<Slot> _slots;  // creation order
};

}  // namespace Engine
