/*
 * Checks how LocalPersistentService keeps one JSON record in one file, encrypted or plain
 * depending on its second constructor argument. The usual path is to construct a store, call Load,
 * then work through Get, Save or SetRaw, after which the tests decrypt the file and compare it
 * with what the store holds. RecordStoreTest covers that path and failing writes, while
 * DamagedRecordTest sends content through loadDamaged, which looks at the log, the file set aside
 * and the fresh record together. GoogleTest builds a new fixture for each test, so no files carry
 * over between tests.
 */
#include <gtest/gtest.h>

#include <mbedtls/base64.h>

#include <filesystem>
#include <fstream>

#include "persistence/EncryptionUtil.h"
#include "persistence/GameDataFormat.h"
#include "persistence/LocalPersistentService.h"
#include "persistence/ProfileData.h"
#include "platform/core/Log.h"
#include "platform/core/PreferenceStore.h"
#include "platform/storage/FilePreferenceStore.h"
#include "platform/storage/TestFiles.h"

using namespace ZUserData;
using Profile::ProfileData;
using Profile::TrackingData;
using TestFiles::TempDir;

namespace {

size_t base64Bytes(const std::string& text) {
    size_t length = 0;
    // With a null buffer of length 0, mbedtls only works out the decoded size and stores it in
    // length. It reports the missing buffer as an error in this mode, so the return value is of no
    // use here.
    mbedtls_base64_decode(nullptr, 0, &length, reinterpret_cast<const unsigned char*>(text.data()),
                          text.size());
    return length;
}

class RecordStoreTest : public ::testing::Test {
protected:
    std::string decryptFile(const std::string& path) {
        return EncryptionUtil::Decrypt(TestFiles::ReadFile(path));
    }
    std::vector<std::string> aside(const std::string& name) {
        return TestFiles::FilesStartingWith(_dir.Path(), name + ".damaged-");
    }

    // _dir must stay above _path: members are initialised in the order of their declaration, and
    // the initialiser of _path calls _dir.File.
    TempDir _dir;
    std::string _path = _dir.File("pa12ada");
};

}  // namespace

TEST_F(RecordStoreTest, LoadWithoutAFileCreatesItWithTheFilledDefault) {
    // The callback fills a record that is made for want of a file. FILLED must therefore reach
    // both memory and disk during Load, without a call to Save.
    LocalPersistentService<TrackingData> store(
        _path, true, [](TrackingData& data) { data.FirstActionMap["FILLED"] = true; });
    store.Load();
    ASSERT_TRUE(TestFiles::ReadFile(_path).size() > 0);
    EXPECT_TRUE(store.Get().FirstActionMap.at("FILLED"));
    EXPECT_EQ(decryptFile(_path), store.ToRaw());
    EXPECT_NE(store.ToRaw().find("\"FILLED\":true"), std::string::npos);
}

TEST_F(RecordStoreTest, GetBeforeLoadIsAnInvalidOperation) {
    LocalPersistentService<GameData> store(_path, true);
    EXPECT_THROW(store.Get(), InvalidOperationError);
    // Neither the constructor nor the refused Get may touch the disk; the file first appears with
    // Load.
    EXPECT_FALSE(TestFiles::FilesStartingWith(_dir.Path(), "pa12ada").size());
}

TEST_F(RecordStoreTest, SavingTwiceGivesDifferentFilesOfTheSameJson) {
    LocalPersistentService<GameData> store(_path, true);
    store.Load();
    store.Save();
    const std::string first = TestFiles::ReadFile(_path);
    store.Save();
    const std::string second = TestFiles::ReadFile(_path);
    // The record does not change between the two saves, so the files may differ only through the
    // encryption. The equal decrypted texts confirm it.
    EXPECT_NE(first, second);
    EXPECT_EQ(EncryptionUtil::Decrypt(first), EncryptionUtil::Decrypt(second));
    const size_t bytes = base64Bytes(second);
    EXPECT_GE(bytes, 32u);
    // The decoded bytes are a 16-byte IV followed by whole 16-byte cipher blocks. That makes 32
    // the least possible size, and a file of 48 bytes would hold the IV and two blocks.
    EXPECT_EQ((bytes - 16) % 16, 0u);
    EXPECT_EQ(second.find('\n'), std::string::npos);
}

TEST_F(RecordStoreTest, LoadWhileHoldingARecordIgnoresTheFile) {
    LocalPersistentService<ProfileData> store(_path, true);
    store.Load();
    store.Get().BestScore = 10;
    // The file now says 99 while memory says 10. A second Load that read the file would lose
    // changes not saved yet, so the record in memory has to win.
    TestFiles::WriteFile(_path, EncryptionUtil::Encrypt(R"({"BestScore":99})"));
    store.Load();
    EXPECT_EQ(store.Get().BestScore, 10);
}

TEST_F(RecordStoreTest, MissingMembersKeepTheConstructorValues) {
    // Only two members are in the file. TutorialPlayTimes must come from the constructor, and a
    // partial record must not count as damaged, or records that lack a newer member would be
    // thrown away.
    TestFiles::WriteFile(_path,
                         EncryptionUtil::Encrypt(R"({"BestScore":321,"NeedShowRating":false})"));
    LocalPersistentService<ProfileData> store(_path, true);
    store.Load();
    EXPECT_EQ(store.Get().BestScore, 321);
    EXPECT_FALSE(store.Get().NeedShowRating);
    EXPECT_EQ(store.Get().TutorialPlayTimes, 0);
    EXPECT_TRUE(aside("pa12ada").empty());
}

TEST_F(RecordStoreTest, UnencryptedFilesHoldThePlainJson) {
    LocalPersistentService<GameData> store(_path, false);
    store.Load();
    EXPECT_EQ(TestFiles::ReadFile(_path), store.ToRaw());
    // Three characters are compared because a UTF-8 byte order mark is three bytes long and would
    // fill exactly this space.
    EXPECT_EQ(TestFiles::ReadFile(_path).substr(0, 3), "{\"H");  // no byte order mark
}

TEST_F(RecordStoreTest, SetRawReplacesAndSavesButRefusesNonRecords) {
    LocalPersistentService<ProfileData> store(_path, true);
    store.Load();
    store.SetRaw(R"({"BestScore":77})");
    EXPECT_EQ(store.Get().BestScore, 77);
    EXPECT_NE(decryptFile(_path).find("\"BestScore\":77"), std::string::npos);
    // The text null is valid JSON but no record, and a lone brace does not parse at all. The score
    // of 77 that remains shows that a refused text leaves the old record in place.
    EXPECT_THROW(store.SetRaw("null"), Json::JsonError);
    EXPECT_THROW(store.SetRaw("{"), Json::JsonError);
    EXPECT_EQ(store.Get().BestScore, 77);
}

TEST_F(RecordStoreTest, NoBackupFlagLivesInThePreferenceStore) {
    auto memory = std::make_unique<Engine::MemoryPreferenceStore>();
    // The plain pointer is taken before the move, since memory is empty afterwards. It is good
    // only while the installed store lives, so the checks through it come before
    // SetPreferences(nullptr).
    auto* prefs = memory.get();
    Engine::Storage::SetPreferences(std::move(memory));
    LocalPersistentService<GameData> store(_path, true);
    EXPECT_FALSE(store.isSetNoBackupFlagInICloud());
    store.setNoBackupFlagInICloud();
    // The path of the record file itself is the preference key, and the single flush shows that
    // the flag is written out at once.
    EXPECT_EQ(prefs->GetInt(_path), 9999);
    EXPECT_EQ(prefs->FlushCount(), 1);
    EXPECT_TRUE(store.isSetNoBackupFlagInICloud());
    Engine::Storage::SetPreferences(nullptr);
}

TEST_F(RecordStoreTest, FailedWriteIsLoggedAndTheRecordStaysInMemory) {
    // The directory "missing" is not created, so no file can be opened there. The log capture
    // starts before Load, which also tries to write the new record, so the expected error may come
    // from Load or from Save.
    LocalPersistentService<ProfileData> store(_dir.File("missing/bad1e"), true);
    Engine::LogCapture log;
    store.Load();
    store.Get().BestScore = 5;
    store.Save();
    EXPECT_EQ(store.Get().BestScore, 5);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Cannot write the record file"));
}

// Every kind of damage: the load never throws, the damaged bytes are kept aside under one
// warning naming the file, and a fresh readable record replaces them.
class DamagedRecordTest : public RecordStoreTest {
protected:
    // Loads `content` as the saved-game file; returns whether it was treated as damaged.
    bool loadDamaged(const std::string& content) {
        TestFiles::WriteFile(_path, content);
        Engine::LogCapture log;
        // No fill callback is passed, so a replaced record must equal a plain GameData{}. The last
        // argument adds the shape check, which can refuse JSON that parses well.
        LocalPersistentService<GameData> store(_path, true, nullptr, CheckGameDataShape);
        store.Load();
        (void)store.Get();
        const auto kept = aside("pa12ada");
        // Having no file set aside is how a good load is recognised; it must then be silent as
        // well.
        if (kept.empty()) {
            EXPECT_EQ(log.Count(Engine::LogLevel::Warning), 0u);
            return false;
        }
        EXPECT_EQ(kept.size(), 1u);
        EXPECT_EQ(TestFiles::ReadFile(kept[0]), content);
        EXPECT_EQ(log.Count(Engine::LogLevel::Warning), 1u);
        EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, _path));
        EXPECT_EQ(decryptFile(_path), JsonService::ToJson(GameData{}, false));
        EXPECT_FALSE(store.Get().HasSaved);
        // Callers run this in loops on the same directory. Without the removal, the next call
        // would find two files and its check for exactly one would fail.
        for (const auto& file : kept) {
            std::filesystem::remove(file);
        }
        return true;
    }

    // Builds a game in progress that passes the shape check: an 8 x 8 grid of -1 with one coloured
    // cell in the last row, and three blocks. Block type 28 is used on purpose, as 29 is refused
    // in the shape test.
    std::string savedGameFile() {
        GameData data;
        data.HasSaved = true;
        data.Score = 480;
        data.Grid.emplace();
        data.Grid->Cells.assign(8, Row{std::vector<Cell>(8, Cell{-1})});
        data.Grid->Cells[7].Cells[0].ColorIndex = 2;
        data.Blocks = std::vector<Block>{{1, 2, false}, {5, 3, true}, {28, 0, false}};
        data.Duration = 31.5f;
        data.Moves = 9;
        return EncryptionUtil::Encrypt(JsonService::ToJson(data, false));
    }
};

TEST_F(DamagedRecordTest, TruncatedAtEveryLength) {
    const std::string good = savedGameFile();
    // A cut at a multiple of four characters can still be valid base64, so the decoding step alone
    // cannot catch all of these. The complete file is loaded last to show that the cuts, not the
    // content, cause the refusals.
    for (size_t length = 0; length < good.size(); ++length) {
        SCOPED_TRACE(length);
        EXPECT_TRUE(loadDamaged(good.substr(0, length)));
    }
    EXPECT_FALSE(loadDamaged(good));
}

TEST_F(DamagedRecordTest, SingleFlippedBits) {
    // A flip in the IV or a ciphertext block can leave valid JSON (there is no checksum in the
    // format); every other flip must be caught, and none may crash or stop the load.
    const std::string good = savedGameFile();
    int caught = 0, total = 0;
    // One bit per byte, cycling through the bit positions, keeps the run short.
    for (size_t byte = 0; byte < good.size(); ++byte) {
        std::string flipped = good;
        // Byte 10, for example, gets bit 10 % 8 = 2 flipped, a change of 4 in its value. Flips of
        // bit 7 leave the ASCII range and so can never be base64.
        flipped[byte] = static_cast<char>(flipped[byte] ^ (1 << (byte % 8)));
        caught += loadDamaged(flipped) ? 1 : 0;
        ++total;
    }
    // The bound is in whole numbers: for 1000 flips, more than 900 must be caught. It is not
    // total, because of the flips that leave valid JSON.
    EXPECT_GT(caught, total * 9 / 10);
    RecordProperty("flips", total);
    RecordProperty("caught", caught);
}

TEST_F(DamagedRecordTest, GarbageEmptyAndForeignContent) {
    // The cases stop at different stages. The 4096 letters A, for instance, are valid base64 for
    // 3072 bytes, a multiple of 16, so neither the alphabet nor the length gives them away.
    const std::string cases[] = {
        "",
        "\n",
        std::string(1000, '\0'),
        "not base64 at all!",
        std::string(4096, 'A'),
        "{\"HasSaved\":true}",                            // plain JSON, not encrypted
        EncryptionUtil::Encrypt("not json"),              // decrypts, does not parse
        EncryptionUtil::Encrypt("null"),                  // no record
        EncryptionUtil::Encrypt("[]"),                    // not an object
        EncryptionUtil::Encrypt("{\"Score\":\"lots\"}"),  // wrong kind of value
        EncryptionUtil::Encrypt("\xFF\xFE{}"),            // not UTF-8
    };
    for (const auto& content : cases) {
        EXPECT_TRUE(loadDamaged(content)) << content.substr(0, 40);
    }
}

TEST_F(DamagedRecordTest, SavedGamesOfTheWrongShapeCountAsNone) {
    // In order: an empty grid without blocks, a row without cells, no grid at all in a saved game,
    // a block type of 29, two blocks instead of three, and a 1 x 1 grid. The last three leave out
    // HasSaved, so the shape is checked even when no saved game is claimed.
    const char* shapes[] = {
        R"({"HasSaved":true,"Grid":{"Cells":[]},"Blocks":[]})",
        R"({"HasSaved":true,"Grid":{"Cells":[{"Cells":[]}]},"Blocks":[{},{},{}]})",
        R"({"HasSaved":true,"Blocks":[{"Type":0},{"Type":1},{"Type":2}]})",
        R"({"Blocks":[{"Type":29},{"Type":1},{"Type":2}]})",
        R"({"Blocks":[{"Type":1},{"Type":2}]})",
        R"({"Grid":{"Cells":[{"Cells":[{"ColorIndex":1}]}]}})",
    };
    for (const char* json : shapes) {
        EXPECT_TRUE(loadDamaged(EncryptionUtil::Encrypt(json))) << json;
    }
}

TEST_F(DamagedRecordTest, ValidRecordsAreNotTouched) {
    EXPECT_FALSE(loadDamaged(savedGameFile()));
    // An unknown member is skipped and the absent ones keep their defaults, so neither makes a
    // record damaged.
    EXPECT_FALSE(loadDamaged(EncryptionUtil::Encrypt(R"({"Unknown":1,"Score":3})")));
    EXPECT_FALSE(loadDamaged(EncryptionUtil::Encrypt(JsonService::ToJson(GameData{}, true))));
}

// A directory in the file's place is damage too: it is set aside (a write over it would fail
// for good) and a regular file takes its place.
TEST_F(DamagedRecordTest, ADirectoryInThePlaceOfTheFileIsSetAsideAndRenewed) {
    // The inner directory makes the outer one non-empty, so a plain remove could not clear it out
    // of the way.
    std::filesystem::create_directories(_path + "/inside");
    Engine::LogCapture log;
    LocalPersistentService<GameData> store(_path, true);
    store.Load();
    EXPECT_FALSE(store.Get().HasSaved);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "not a regular file"));
    EXPECT_TRUE(std::filesystem::is_regular_file(_path));
    EXPECT_EQ(TestFiles::FilesStartingWith(_dir.Path(), "pa12ada.damaged-").size(), 1u);
}

TEST_F(RecordStoreTest, SaveIntoAFullFilesystemKeepsThePreviousFile) {
    if (!TestFiles::Mount::IsRoot()) {
        GTEST_SKIP() << "mounting a tmpfs needs root";
    }
    // The small filesystem is mounted over the test's own directory, so _path, the filler and the
    // temporary file of a save compete for the same 256 KiB.
    auto mount = TestFiles::Mount::Tmpfs(_dir.Path(), 256 * 1024);
    if (!mount.Ok()) {
        GTEST_SKIP() << "cannot mount a tmpfs here";
    }
    LocalPersistentService<TrackingData> store(_path, true);
    store.Load();
    const std::string previous = TestFiles::ReadFile(_path);
    // Fill what is left of the filesystem.
    {
        // The inner scope closes the stream before the save, so whatever it still buffers has been
        // dealt with by then.
        std::ofstream filler(_dir.File("filler"), std::ios::binary);
        const std::string block(4096, 'f');
        while (filler.write(block.data(), block.size())) {
        }
    }
    // The record has to grow so that its new text differs from the previous file. The 201 entries
    // expected below are these 200 and one that the map already held.
    for (int i = 0; i < 200; ++i) {
        store.Get().FirstActionMap["EVENT_" + std::to_string(i)] = true;
    }
    Engine::LogCapture log;
    store.Save();
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Cannot write the record file"));
    // A save that wrote straight into _path would leave it cut short here. The old bytes must
    // survive, the new entries stay in memory, and no .tmp file may remain.
    EXPECT_EQ(TestFiles::ReadFile(_path), previous);
    EXPECT_EQ(store.Get().FirstActionMap.size(), 201u);
    EXPECT_FALSE(std::filesystem::exists(_path + ".tmp"));
}
