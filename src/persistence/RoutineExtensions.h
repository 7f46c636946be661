#pragma once
// Runs a routine and keeps how it ended: its error, or the value it produced. The start-up
// screen runs the data-service initialisation this way and goes on when it has ended, whatever
// happened inside.
#include <exception>
#include <memory>
#include <variant>

#include "platform/core/Routine.h"

namespace ZUserData {

template <class T>
class RoutineResult {
public:
    T returnVal{};
    std::exception_ptr e;
    Engine::RoutineHandle Handle;

    bool IsDone() const { return _done; }
    // The value, or the stored error raised again.
    const T& Value() const {
        if (e) {
            std::rethrow_exception(e);
        }
        return returnVal;
    }
    // Awaitable from another routine: `co_await result->Wait();`.
    Engine::WaitUntil Wait() const {
        return Engine::WaitUntil{[this] { return _done; }};
    }

private:
    template <class U>
    friend class RoutineExtensions;
    bool _done = false;
};

template <class T = std::monostate>
class RoutineExtensions {
public:
    // Starts `routine` on `scheduler` under `owner`. The wrapper catches the routine's error and
    // stores it; the result object stays valid while the caller holds it.
    static std::shared_ptr<RoutineResult<T>> StartRoutine(Engine::Scheduler& scheduler,
                                                          const void* owner,
                                                          Engine::Routine routine) {
        auto result = std::make_shared<RoutineResult<T>>();
        result->Handle = scheduler.Start(wrap(std::move(routine), result), owner);
        return result;
    }

private:
    static Engine::Routine wrap(Engine::Routine routine, std::shared_ptr<RoutineResult<T>> result) {
        try {
            co_await routine;
        } catch (...) {
            result->e = std::current_exception();
        }
        result->_done = true;
    }
};

}  // namespace ZUserData
