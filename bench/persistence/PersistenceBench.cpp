// The steps of saving and loading a full saved game (8x8 board, three blocks): JSON text,
// encryption, the atomic write with its two flushes to disk, and the whole load.
#include <benchmark/benchmark.h>

#include "persistence/EncryptionUtil.h"
#include "persistence/GameDataFormat.h"
#include "persistence/LocalPersistentService.h"
#include "platform/storage/Storage.h"
#include "platform/storage/TestFiles.h"

using namespace ZUserData;

namespace {

// Every benchmark here starts from this one game, so the costs of the separate steps can be set
// against each other and against the whole save and load.
GameData fullGame() {
    GameData data;
    data.HasSaved = true;
    data.Score = 123456;
    // Grid starts without a value and must be given one before rows can be added through it.
    data.Grid.emplace();
    for (int r = 0; r < 8; ++r) {
        Row row;
        for (int c = 0; c < 8; ++c) {
            // Each row gets two cells of -1, 16 on the board, and the others a value from 0 to 6.
            // In row 1, column 1 gives 4 % 4 = 0 and so -1, while column 2 gives 5 % 4 = 1 and so
            // 3 % 7 = 3.
            row.Cells.push_back(Cell{(r * 3 + c) % 4 == 0 ? -1 : (r + c) % 7});
        }
        data.Grid->Cells.push_back(row);
    }
    data.Blocks = std::vector<Block>{{3, 1, false}, {17, 4, true}, {28, 6, false}};
    data.Duration = 1234.5f;
    data.Moves = 321;
    return data;
}

void BM_ToJson(benchmark::State& state) {
    const GameData data = fullGame();
    for (auto _ : state) {
        benchmark::DoNotOptimize(JsonService::ToJson(data, false));
    }
}
BENCHMARK(BM_ToJson);

void BM_ToObject(benchmark::State& state) {
    // Written once outside the loop, so only the parsing is timed.
    const std::string json = JsonService::ToJson(fullGame(), false);
    for (auto _ : state) {
        benchmark::DoNotOptimize(JsonService::ToObject<GameData>(json));
    }
}
BENCHMARK(BM_ToObject);

void BM_Encrypt(benchmark::State& state) {
    const std::string json = JsonService::ToJson(fullGame(), false);
    for (auto _ : state) {
        benchmark::DoNotOptimize(EncryptionUtil::Encrypt(json));
    }
}
BENCHMARK(BM_Encrypt);

void BM_Decrypt(benchmark::State& state) {
    // Decrypt needs text that Encrypt produced; both preparing steps run before timing starts.
    const std::string cipher = EncryptionUtil::Encrypt(JsonService::ToJson(fullGame(), false));
    for (auto _ : state) {
        benchmark::DoNotOptimize(EncryptionUtil::Decrypt(cipher));
    }
}
BENCHMARK(BM_Decrypt);

// The whole save as the pause notice runs it, including the flushes to disk.
void BM_SaveToDisk(benchmark::State& state) {
    // Declared before the store, so it is destroyed after it and the directory outlasts its user.
    TestFiles::TempDir dir;
    LocalPersistentService<GameData> store(dir.File("pa12ada"), true);
    store.Load();
    store.Get() = fullGame();
    for (auto _ : state) {
        store.Save();
    }
}
BENCHMARK(BM_SaveToDisk)->Unit(benchmark::kMicrosecond);

void BM_LoadFromDisk(benchmark::State& state) {
    TestFiles::TempDir dir;
    {
        // This store lives only in the inner block: it leaves the saved file behind and is gone
        // before the timed loads begin.
        LocalPersistentService<GameData> store(dir.File("pa12ada"), true);
        store.Load();
        store.Get() = fullGame();
        store.Save();
    }
    for (auto _ : state) {
        // A new store each time makes every load start from the file and not from data already in
        // memory; its construction and destruction are therefore timed as well. The file name and
        // the flag after it match those used for writing.
        LocalPersistentService<GameData> store(dir.File("pa12ada"), true, nullptr,
                                               CheckGameDataShape);
        store.Load();
        benchmark::DoNotOptimize(store.Get().Score);
    }
}
BENCHMARK(BM_LoadFromDisk)->Unit(benchmark::kMicrosecond);

}  // namespace
