#pragma once
// The saves made while a game runs (at every turn end, and the cleared record when a game ends)
// without the frame waiting for the disk: the record is filled and encrypted on the main thread,
// writing, syncing and renaming the file run on a worker. Writes of the file land in the order
// they were asked for, so a later save at a pause or quit always wins over one still running.
#include <future>
#include <vector>

namespace ZUserData {
class GameDataService;
}

namespace Play {

class TurnSave {
public:
    TurnSave() = default;
    TurnSave(const TurnSave&) = delete;
    TurnSave& operator=(const TurnSave&) = delete;
    ~TurnSave() { Wait(); }

    // Writes the service's record as it stands.
    void Write(ZUserData::GameDataService& service);
    // Waits for every write still running.
    void Wait();
    // Writes still running (finished ones are forgotten).
    size_t Running();

private:
    std::vector<std::future<bool>> _jobs;
};

}  // namespace Play
