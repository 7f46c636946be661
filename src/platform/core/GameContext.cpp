#include "platform/core/GameContext.h"

#include <algorithm>
#include <atomic>

namespace Engine {
namespace {

std::atomic<GameContext*> g_installed{nullptr};

}  // namespace

GameContext::~GameContext() {
    Clear();
}

GameContext& GameContext::Current() {
    GameContext* installed = g_installed.load(std::memory_order_acquire);
    return installed ? *installed : Process();
}

GameContext& GameContext::Process() {
    // Never destroyed: a slot may be reached from a static destructor at exit.
    static auto* process = new GameContext();
    return *process;
}

GameContext::Scope::Scope(GameContext& context)
    : _context(&context), _previous(g_installed.exchange(&context, std::memory_order_acq_rel)) {}

GameContext::Scope::~Scope() {
    // Scopes that end out of order leave the newer one installed.
    GameContext* expected = _context;
    g_installed.compare_exchange_strong(expected, _previous, std::memory_order_acq_rel);
}

void* GameContext::find(Key id) const {
    std::lock_guard<std::mutex> guard(_lock);
    for (const Slot& slot : _slots)
        if (slot.Id == id)
            return slot.Value;
    return nullptr;
}

void* GameContext::insert(Key id, void* value, Destroy free) {
    void* existing = nullptr;
    {
        std::lock_guard<std::mutex> guard(_lock);
        auto it = std::find_if(_slots.begin(), _slots.end(),
                               [id](const Slot& slot) { return slot.Id == id; });
        if (it == _slots.end()) {
            _slots.push_back({id, value, free});
            return value;
        }
        existing = it->Value;  // another thread (or the constructor itself) made it first
    }
    free(value);
    return existing;
}

void GameContext::drop(Key id) {
    Slot gone{};
    {
        std::lock_guard<std::mutex> guard(_lock);
        auto it = std::find_if(_slots.begin(), _slots.end(),
                               [id](const Slot& slot) { return slot.Id == id; });
        if (it == _slots.end())
            return;
        gone = *it;
        _slots.erase(it);
    }
    gone.Free(gone.Value);  // outside the lock: a destructor may reach other slots
}

void GameContext::Clear() {
    // One at a time, newest first; a destructor that reaches a slot again gets a new one, which
    // goes in a later round.
    for (;;) {
        Slot gone{};
        {
            std::lock_guard<std::mutex> guard(_lock);
            if (_slots.empty())
                return;
            gone = _slots.back();
            _slots.pop_back();
        }
        gone.Free(gone.Value);
    }
}

size_t GameContext::Size() const {
    std::lock_guard<std::mutex> guard(_lock);
    return _slots.size();
}

}  // namespace Engine
