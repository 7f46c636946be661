// Saved games read from disk by the real play screen: numbers at the end of their range keep
// counting without overflow, and a restored game is back on disk as soon as it has been drawn.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "PlayHarness.h"
#include "board/BlockType.h"
#include "board/ScoreController.h"
#include "persistence/EncryptionUtil.h"
#include "persistence/GameDataFormat.h"
#include "persistence/GameProfiles.h"
#include "persistence/LocalPersistentService.h"
#include "platform/engine/core/backends/Backend.h"
#include "platform/storage/FilePreferenceStore.h"
#include "platform/storage/TestFiles.h"
#include "screens/popups/GameoverPopup.h"
#include "support/core/PreferenceKeys.h"

namespace fs = std::filesystem;
using PlayTest::Harness;

namespace {

void writeSavedGame(const std::string& dir, const ZUserData::GameData& record) {
    ZUserData::LocalPersistentService<ZUserData::GameData> store(dir + "/pa12ada", true);
    store.SetRaw(ZUserData::JsonService::ToJson(record, false));
}

nlohmann::json savedGameOnDisk(const std::string& dir) {
    return nlohmann::json::parse(
        ZUserData::EncryptionUtil::Decrypt(TestFiles::ReadFile(dir + "/pa12ada")));
}

// What a kill at this moment would leave: a copy of the folder as it is on disk now.
void copyAsIfKilled(const std::string& from, const std::string& to) {
    fs::create_directories(to);
    fs::copy(from, to, fs::copy_options::overwrite_existing | fs::copy_options::recursive);
}

const ZUserData::Block Single{static_cast<int>(BlockType::Block1x1), 2, false};

}  // namespace

// A score and a move count already at the int32 limit stay there when the next block lands;
// they used to overflow (undefined behaviour; a negative score in practice).
TEST(RestoreRobustness, CountsAtTheirLimitSaturateAtThePlacement) {
    TestFiles::TempDir dir;
    ZUserData::GameData record = Harness::Record({}, {Single, Single, Single}, INT32_MAX);
    record.Moves = INT32_MAX;
    writeSavedGame(dir.Path(), record);
    Harness game({.Seed = 7, .DataDir = dir.Path()});
    ASSERT_TRUE(game.Booted());
    ASSERT_EQ(game.Score().Score, INT32_MAX) << "the stored game was restored";
    game.DragTo(0, 3, 3);
    game.Seconds(1.0);
    EXPECT_EQ(game.Board().colorIndexBoard()[3 * 8 + 3], 2) << "the block landed";
    EXPECT_EQ(game.Score().Score, INT32_MAX);
    EXPECT_EQ(game.Play().BlockMoves(), INT32_MAX);
}

// A game over with a play time far past the int range and a finished-games counter at its
// limit: the analytics duration and the counter saturate instead of overflowing.
TEST(RestoreRobustness, AGameOverAtTheLimitsSaturatesItsFigures) {
    TestFiles::TempDir dir;
    TestFiles::WriteFile(dir.File("prefs.json"),
                         "{\"ints\":{\"completed_game_count\":2147483647}}");
    // A full board but for one cell: the three 3x3 blocks fit nowhere, so the restored game ends.
    const ZUserData::Block big{static_cast<int>(BlockType::Block3x3), 1, false};
    std::vector<std::string> rows(8, "11111111");
    rows[0][0] = '.';
    ZUserData::GameData record = Harness::Record(rows, {big, big, big}, 10);
    record.Duration = 3e38f;
    writeSavedGame(dir.Path(), record);
    const std::string log = dir.File("analytics.jsonl");
    {
        Harness game({.Seed = 7, .DataDir = dir.Path(), .AnalyticsLog = log});
        game.Seconds(6.0);
        auto* play = game.World().FindObjectOfType<Gameplay>();
        ASSERT_NE(play, nullptr);
        EXPECT_EQ(play->State(), Gameplay::GameState::Gameover);
        EXPECT_TRUE(play->GameOverUI->IsShown());
        EXPECT_EQ(Prefs::Get(Engine::Storage::Preferences(), Prefs::GameCount), INT32_MAX);
    }
    std::ifstream in(log);
    int gameOvers = 0;
    for (std::string line; std::getline(in, line);) {
        const auto entry = nlohmann::json::parse(line);
        if (entry["name"] != "GAMEOVER")
            continue;
        ++gameOvers;
        EXPECT_EQ(entry["parameters"]["DURATION"], INT32_MAX) << line;
    }
    EXPECT_EQ(gameOvers, 1);
}

// The record is cleared at the restore (a game that cannot be shown must not fail every start)
// and written back once the restored game has been drawn: a kill after that keeps the game.
TEST(RestoreRobustness, ARestoredGameIsBackOnDiskOnceDrawn) {
    TestFiles::TempDir root;
    const std::string first = root.File("first"), second = root.File("second"),
                      third = root.File("third");
    int score = 0, moves = 0;
    {
        Harness game({.Seed = 7, .DataDir = first + "/"});
        ASSERT_TRUE(game.Booted());
        game.DragTo(0, 0, 0);
        game.Seconds(1.0);
        score = game.Score().Score;
        moves = game.Play().BlockMoves();
        ASSERT_EQ(moves, 1);
        static_cast<Engine::HeadlessBackend&>(game.Runtime().GetBackend())
            .InjectNotice(Engine::AppNotice::Pause);
        game.Frames(2);
        copyAsIfKilled(first, second);
    }
    ASSERT_EQ(savedGameOnDisk(second)["HasSaved"], true);
    {
        Harness game({.Seed = 8, .DataDir = second});
        ASSERT_TRUE(game.Booted());
        ASSERT_EQ(game.Play().BlockMoves(), moves) << "restored";
        game.Frames(2);
        copyAsIfKilled(second, third);
        // The guard stays: the restore itself clears the record, and only the end of the frame
        // that drew the game writes it back.
        auto* service = Profile::GameProfiles::GameDataService();
        ASSERT_TRUE(service->HasSaved());
        game.Play().onReset();
        game.Play().loadGameData(service->GetGameData());
        EXPECT_FALSE(service->HasSaved());
        EXPECT_EQ(savedGameOnDisk(second)["HasSaved"], false);
        game.Frames(1);
        EXPECT_TRUE(service->HasSaved());
        EXPECT_EQ(savedGameOnDisk(second)["HasSaved"], true);
    }
    const auto saved = savedGameOnDisk(third);
    EXPECT_EQ(saved["HasSaved"], true);
    EXPECT_EQ(saved["Score"], score);
    EXPECT_EQ(saved["Moves"], moves);
}
