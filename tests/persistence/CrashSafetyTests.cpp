// A process killed at any moment while it saves never leaves an unreadable record: children
// save the saved-game record in a loop and are killed with SIGKILL at random moments; after each
// kill the file must load as it is, with a score no lower than the one before.
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <random>

#include "persistence/GameDataFormat.h"
#include "persistence/LocalPersistentService.h"
#include "platform/storage/TestFiles.h"

using namespace ZUserData;

namespace {

struct SharedCounters {
    std::atomic<uint64_t> SavesStarted;
    std::atomic<uint64_t> SavesFinished;
};

[[noreturn]] void saveForever(const std::string& path, SharedCounters& counters) {
    LocalPersistentService<GameData> store(path, true, nullptr, CheckGameDataShape);
    store.Load();
    GameData& data = store.Get();
    data.HasSaved = true;
    data.Grid.emplace();
    data.Grid->Cells.assign(8, Row{std::vector<Cell>(8, Cell{-1})});
    data.Blocks = std::vector<Block>{{1, 1, false}, {2, 2, false}, {3, 3, true}};
    for (;;) {
        data.Score += 1;
        data.Grid->Cells[data.Score % 8].Cells[data.Score % 7].ColorIndex = data.Score % 5;
        counters.SavesStarted.fetch_add(1);
        store.Save();
        counters.SavesFinished.fetch_add(1);
    }
}

// The record as the next start would see it, or nothing when it would have to be set aside.
std::optional<GameData> readAsAtStartUp(const std::string& path) {
    try {
        auto record = JsonService::ToObject<GameData>(RecordFile::ReadJson(path, true));
        if (record && !CheckGameDataShape(*record)) {
            return *record;
        }
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

}  // namespace

TEST(CrashSafetyTest, KilledWhileSavingNeverLeavesAnUnreadableRecord) {
    TestFiles::TempDir dir;
    const std::string path = dir.File("pa12ada");
    {
        LocalPersistentService<GameData> store(path, true);
        store.Load();
    }
    void* memory = ::mmap(nullptr, sizeof(SharedCounters), PROT_READ | PROT_WRITE,
                          MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(memory, MAP_FAILED);
    auto* counters = new (memory) SharedCounters{};

    std::mt19937 random(2026);
    constexpr int Kills = 300;
    int unreadable = 0;
    int32_t lastScore = 0;
    for (int round = 0; round < Kills; ++round) {
        const uint64_t before = counters->SavesStarted.load();
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            saveForever(path, *counters);
        }
        // Kill only once the child is in its save loop, at a random moment within it.
        for (int wait = 0; wait < 100000 && counters->SavesStarted.load() == before; ++wait) {
            ::usleep(50);
        }
        ::usleep(static_cast<useconds_t>(random() % 4000));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));

        const auto record = readAsAtStartUp(path);
        if (!record) {
            ++unreadable;
            continue;
        }
        EXPECT_GE(record->Score, lastScore) << "an older record came back";
        lastScore = record->Score;
    }
    const uint64_t attempted = counters->SavesStarted.load();
    const uint64_t finished = counters->SavesFinished.load();
    std::printf("saves attempted %llu, completed %llu, kills %d, unreadable files %d\n",
                static_cast<unsigned long long>(attempted),
                static_cast<unsigned long long>(finished), Kills, unreadable);
    RecordProperty("saves_attempted", static_cast<int>(attempted));
    RecordProperty("kills", Kills);
    RecordProperty("unreadable", unreadable);
    ::munmap(memory, sizeof(SharedCounters));

    EXPECT_EQ(unreadable, 0);
    EXPECT_GE(attempted, static_cast<uint64_t>(Kills));  // the kills did land during saves
    EXPECT_GT(lastScore, 0);
}
