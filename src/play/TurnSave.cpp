/*
 * Keeps the futures of background saves in one list: each write first prunes the finished ones,
 * and waiting drains the rest.
 */
#include "play/TurnSave.h"

#include <chrono>

#include "persistence/GameDataService.h"

namespace Play {

void TurnSave::Write(ZUserData::GameDataService& service) {
    Running();
    _jobs.push_back(service.WriteInBackground());
}

void TurnSave::Wait() {
    for (auto& job : _jobs)
        if (job.valid())
            job.wait();
    _jobs.clear();
}

size_t TurnSave::Running() {
    std::erase_if(_jobs, [](std::future<bool>& job) {
        // A zero wait polls without blocking; only a timeout means still running.
        return !job.valid() || job.wait_for(std::chrono::seconds(0)) != std::future_status::timeout;
    });
    return _jobs.size();
}

}  // namespace Play
