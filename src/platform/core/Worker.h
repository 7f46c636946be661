#pragma once
// Work handed off so the frame that asks for it does not stall: on a worker thread where the
// platform has threads; where it has none (the browser build, whose threads would need
// cross-origin isolation) the work runs at once on the caller's thread. Either way the result,
// or the exception it threw, comes through the future.
#include <future>
#include <type_traits>
#include <utility>

namespace Engine {

template <class Work>
std::future<std::invoke_result_t<std::decay_t<Work>>> RunOnWorker(Work&& work) {
#ifdef __EMSCRIPTEN__
    std::packaged_task<std::invoke_result_t<std::decay_t<Work>>()> task(std::forward<Work>(work));
    auto result = task.get_future();
    task();
    return result;
#else
    return std::async(std::launch::async, std::forward<Work>(work));
#endif
}

}  // namespace Engine
