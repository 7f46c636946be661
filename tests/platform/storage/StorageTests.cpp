/*
 * Checks that files are replaced whole or not at all, and that the preference store built on them
 * keeps its values through damage, failed writes and racing flushes. The first tests call the
 * Storage functions directly, two of them on a full or read-only mount that needs root. The
 * preference tests write through one store and read back through a fresh one, so they see what is
 * on the disk and not what is in memory. HeldWrites uses the change observer to stop the writing
 * thread at a known point. The observer, data directory and preferences are process-wide, so tests
 * that set an observer or preferences reset them.
 */
#include "platform/storage/Storage.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Log.h"
#include "platform/storage/FilePreferenceStore.h"
#include "platform/storage/TestFiles.h"

using namespace Engine;
using TestFiles::TempDir;

TEST(StorageTest, DataPathHasNoTrailingSeparatorAndIsCreated) {
    TempDir dir;
    // The doubled slash at the end must go completely, and both missing levels, "nested" and
    // "data", must be created.
    Storage::SetDataDirectory(dir.Path() + "/nested/data//");
    EXPECT_EQ(Storage::DataPath(), dir.Path() + "/nested/data");
    EXPECT_TRUE(std::filesystem::is_directory(Storage::DataPath()));
}

TEST(StorageTest, WriteCreatesReplacesAndLeavesNoTemporary) {
    TempDir dir;
    const std::string path = dir.File("record");
    EXPECT_FALSE(Storage::Exists(path));
    ASSERT_TRUE(Storage::WriteAllTextAtomic(path, "first"));
    // The explicit length of 7 keeps the zero byte in the middle. Built from the bare literal, the
    // string would stop after "se", and the test could not tell whether the zero survives writing
    // and reading.
    ASSERT_TRUE(Storage::WriteAllTextAtomic(path, std::string("se\0cond", 7)));
    const Storage::ReadResult read = Storage::ReadAllText(path);
    ASSERT_TRUE(read.Ok);
    EXPECT_EQ(read.Text, std::string("se\0cond", 7));
    EXPECT_FALSE(Storage::Exists(path + ".tmp"));
}

TEST(StorageTest, ExistsIsFalseForADirectory) {
    TempDir dir;
    EXPECT_FALSE(Storage::Exists(dir.Path()));
}

TEST(StorageTest, FailedWriteReportsAndKeepsNothingHalfDone) {
    TempDir dir;
    // The parent folder does not exist. The write must fail rather than create it, unlike
    // SetDataDirectory, which makes the folders it is given.
    const Storage::WriteResult result =
        Storage::WriteAllTextAtomic(dir.File("missing/record"), "x");
    EXPECT_FALSE(result.Ok);
    EXPECT_FALSE(result.Error.empty());
    const Storage::ReadResult read = Storage::ReadAllText(dir.File("missing/record"));
    EXPECT_FALSE(read.Ok);
}

// The observer sees each change once it is in place (the web build copies the folder then), and
// nothing for a write that failed or a file that could not be moved.
TEST(StorageTest, ChangeObserverRunsAfterEachChangeThatHappened) {
    TempDir dir;
    const std::string path = dir.File("record");
    std::vector<std::string> seen;
    // The observer reads the file at the moment it is called. Finding "one" there shows that the
    // new content was already under its final name.
    Storage::SetChangeObserver([&] { seen.push_back(TestFiles::ReadFile(path)); });
    ASSERT_TRUE(Storage::WriteAllTextAtomic(path, "one"));
    EXPECT_FALSE(Storage::WriteAllTextAtomic(dir.File("missing/record"), "x"));
    EXPECT_TRUE(Storage::MoveAside(dir.File("absent")).empty());
    EXPECT_EQ(seen, std::vector<std::string>{"one"});
    // Moving the file away is a change too, so this brings the second call. The failed write and
    // the absent file before it brought none.
    EXPECT_FALSE(Storage::MoveAside(path).empty());
    EXPECT_EQ(seen.size(), 2u);
    // The observer refers to locals of this test, so it must be taken out before they go. The
    // write after it shows that no further call comes.
    Storage::SetChangeObserver(nullptr);
    ASSERT_TRUE(Storage::WriteAllTextAtomic(path, "two"));
    EXPECT_EQ(seen.size(), 2u);
}

TEST(StorageTest, MoveAsideKeepsEveryDamagedCopy) {
    TempDir dir;
    const std::string path = dir.File("record");
    TestFiles::WriteFile(path, "one");
    const std::string first = Storage::MoveAside(path);
    TestFiles::WriteFile(path, "two");
    const std::string second = Storage::MoveAside(path);
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    // The two moves follow each other at once, so the names must differ even when no time passes
    // between them.
    EXPECT_NE(first, second);
    EXPECT_FALSE(Storage::Exists(path));
    EXPECT_EQ(TestFiles::ReadFile(first), "one");
    EXPECT_EQ(TestFiles::ReadFile(second), "two");
}

TEST(StorageTest, FullFilesystemKeepsThePreviousFileByteForByte) {
    if (!TestFiles::Mount::IsRoot()) {
        GTEST_SKIP() << "mounting a tmpfs needs root";
    }
    TempDir dir;
    // The sizes are chosen so that 60 KiB would fit into the 64 KiB alone, but not beside the 20
    // KiB already there. The write therefore fails only if the old file is kept until the new one
    // is complete. Declared after dir, the mount is also destroyed before it.
    auto mount = TestFiles::Mount::Tmpfs(dir.Path(), 64 * 1024);
    if (!mount.Ok()) {
        GTEST_SKIP() << "cannot mount a tmpfs here";
    }
    const std::string path = dir.File("record");
    const std::string previous(20 * 1024, 'p');
    ASSERT_TRUE(Storage::WriteAllTextAtomic(path, previous));
    const Storage::WriteResult result =
        Storage::WriteAllTextAtomic(path, std::string(60 * 1024, 'n'));
    EXPECT_FALSE(result.Ok);
    EXPECT_EQ(TestFiles::ReadFile(path), previous);
    // The half-written temporary must be gone as well, or it would go on filling a disk that is
    // already full.
    EXPECT_FALSE(Storage::Exists(path + ".tmp"));
}

TEST(StorageTest, ReadOnlyDirectoryKeepsThePreviousFile) {
    if (!TestFiles::Mount::IsRoot()) {
        GTEST_SKIP() << "a read-only bind mount needs root";
    }
    TempDir dir;
    const std::string path = dir.File("record");
    ASSERT_TRUE(Storage::WriteAllTextAtomic(path, "previous"));
    // Root ignores permission bits, so a chmod would not stop this write; a read-only mount does.
    // The first record has to be written before the mount is made.
    auto mount = TestFiles::Mount::ReadOnlyBind(dir.Path(), dir.Path());
    if (!mount.Ok()) {
        GTEST_SKIP() << "cannot make a read-only bind mount here";
    }
    EXPECT_FALSE(Storage::WriteAllTextAtomic(path, "next").Ok);
    EXPECT_EQ(TestFiles::ReadFile(path), "previous");
}

class FilePreferenceStoreTest : public ::testing::Test {
protected:
    // Members are initialised in the order they are declared, so _dir has to stay ahead of _path,
    // which is built from it.
    TempDir _dir;
    std::string _path = _dir.File("prefs.json");
};

TEST_F(FilePreferenceStoreTest, ValuesSurviveAFlushTyped) {
    {
        FilePreferenceStore store(_path);
        store.SetInt("session_flag", 5);
        // The extremes are here to catch a loss in the text form: the lowest int32, the largest
        // finite float, and 0.1f, which has no exact binary value and must still come back as the
        // same float. The "AdIds" text holds quotes that need escaping inside the JSON file.
        store.SetInt("min", INT32_MIN);
        store.SetFloat("noti_lifetime_score", 0.1f);
        store.SetFloat("big", 3.4028235e38f);
        store.SetString("JoinDate", "20261222");
        store.SetString("AdIds", "{\"BannerId\":\"a\"}");
        store.Flush();
        EXPECT_TRUE(store.LastFlushSucceeded());
    }
    FilePreferenceStore store(_path);
    EXPECT_EQ(store.GetInt("session_flag"), 5);
    EXPECT_EQ(store.GetInt("min"), INT32_MIN);
    EXPECT_EQ(store.GetFloat("noti_lifetime_score"), 0.1f);
    EXPECT_EQ(store.GetFloat("big"), 3.4028235e38f);
    EXPECT_EQ(store.GetString("JoinDate"), "20261222");
    EXPECT_EQ(store.GetString("AdIds"), "{\"BannerId\":\"a\"}");
    // Typed: a text key read as an integer gives the default.
    EXPECT_EQ(store.GetInt("JoinDate", 7), 7);
}

TEST_F(FilePreferenceStoreTest, WritesReachTheDiskOnlyAtFlush) {
    FilePreferenceStore store(_path);
    store.SetInt("is_enable_sound", 0);
    // A second store on the same path sees only what the file holds. The default passed is the
    // opposite of the value just set, so getting 1 here means the 0 has not been written yet. The
    // later checks work the same way.
    EXPECT_EQ(FilePreferenceStore(_path).GetInt("is_enable_sound", 1), 1);
    store.Flush();
    EXPECT_TRUE(store.WaitForWrites());
    EXPECT_EQ(FilePreferenceStore(_path).GetInt("is_enable_sound", 1), 0);
    store.SetInt("is_enable_sound", 1);
    store.FlushNow();  // on the disk when it returns, with nothing to wait for
    EXPECT_EQ(FilePreferenceStore(_path).GetInt("is_enable_sound", 0), 1);
}

TEST_F(FilePreferenceStoreTest, DamagedFileIsKeptAsideAndDefaultsApply) {
    // Covers an empty file, one that is cut off, bytes that are no JSON, and two texts that are
    // valid JSON but not an object, which must count as damaged too.
    for (const std::string damaged : {"", "{", "[1,2]", "\x01\x02garbage", "null"}) {
        SCOPED_TRACE(damaged);
        TestFiles::WriteFile(_path, damaged);
        // Set up before the store, so that a warning given while the file is loaded is caught.
        LogCapture log;
        FilePreferenceStore store(_path);
        EXPECT_EQ(store.GetInt("session_flag"), 0);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "damaged"));
        const auto aside = TestFiles::FilesStartingWith(_dir.Path(), "prefs.json.damaged-");
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(TestFiles::ReadFile(aside[0]), damaged);
        // Clears the way for the next round, which again expects exactly one file set aside.
        std::filesystem::remove(aside[0]);
    }
}

TEST_F(FilePreferenceStoreTest, OddValuesAreSkippedOthersKept) {
    // Each entry stands for one rule: "c" is beyond int32, "d" and "e" are beyond int64, and "f"
    // is a whole number that is still accepted as a float.
    TestFiles::WriteFile(_path, R"({"ints":{"a":1,"b":"x","c":99999999999,"d":9223372036854775808,)"
                                R"("e":18446744073709551611},"floats":{"f":2,"g":1e300},)"
                                R"("strings":{"s":3,"t":"ok"},"other":1})");
    LogCapture log;
    FilePreferenceStore store(_path);
    EXPECT_EQ(store.GetInt("a"), 1);
    EXPECT_FALSE(store.HasKey("b"));
    EXPECT_FALSE(store.HasKey("c"));
    // 2^63 and 2^64 - 5 are refused; read as int64 they wrapped (to -5 for the second).
    EXPECT_FALSE(store.HasKey("d"));
    EXPECT_FALSE(store.HasKey("e"));
    EXPECT_EQ(store.GetFloat("f"), 2.0f);
    EXPECT_FALSE(store.HasKey("g"));  // beyond the float range
    EXPECT_FALSE(store.HasKey("s"));
    EXPECT_EQ(store.GetString("t"), "ok");
    // One for each refused entry: b, c, d, e, g and s. The unknown top-level "other" adds none.
    EXPECT_EQ(log.Count(LogLevel::Warning), 6u);
}

TEST_F(FilePreferenceStoreTest, FailedFlushIsLoggedAndTheNextFlushWritesItAgain) {
    const std::string path = _dir.File("missing/prefs.json");
    FilePreferenceStore store(path);
    store.SetInt("k", 3);
    LogCapture log;
    store.Flush();
    // Flush() itself gives no result. The failure shows only after waiting for the write, while
    // the value stays readable in memory.
    EXPECT_FALSE(store.WaitForWrites());
    EXPECT_FALSE(store.LastFlushSucceeded());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "preference file"));
    EXPECT_EQ(store.GetInt("k"), 3);

    // Nothing changed since, but the file still lacks the value: the next flush retries.
    std::filesystem::create_directory(_dir.File("missing"));
    store.Flush();
    EXPECT_TRUE(store.WaitForWrites());
    EXPECT_TRUE(store.LastFlushSucceeded());
    EXPECT_EQ(FilePreferenceStore(path).GetInt("k"), 3);
}

namespace {

// Holds the first file write in the data folder (the change observer runs on the writing thread
// after each rename) until the test lets it go, and keeps the file's text after every write.
class HeldWrites {
public:
    explicit HeldWrites(std::string path) : _path(std::move(path)) {
        // The observer keeps a pointer to this object, so tests that write while it is in place
        // declare it before the store. The store is then destroyed first, while the object its
        // writes report to still exists.
        Storage::SetChangeObserver([this] { onWritten(); });
    }
    ~HeldWrites() {
        // Lets go of a writer that may still be stopped in onWritten() before the observer is
        // taken out.
        Release();
        Storage::SetChangeObserver(nullptr);
    }
    void WaitUntilHeld() {
        std::unique_lock guard(_lock);
        // Returns once the first write is in place and its thread is stopped. What the test does
        // next is then certain to happen during a write.
        _changed.wait(guard, [this] { return _held; });
    }
    void Release() {
        const std::lock_guard guard(_lock);
        _released = true;
        _changed.notify_all();
    }
    std::vector<std::string> Texts() {
        const std::lock_guard guard(_lock);
        return _texts;
    }

private:
    void onWritten() {
        std::unique_lock guard(_lock);
        _texts.push_back(TestFiles::ReadFile(_path));
        // Only the first write is stopped; later ones just add their text. If Release() came
        // earlier, the wait ends at once and nothing is stopped, because _released never goes back
        // to false.
        if (_texts.size() == 1) {
            _held = true;
            _changed.notify_all();
            // Waiting gives up the lock, so Release() and Texts() can still be called while the
            // writer is stopped.
            _changed.wait(guard, [this] { return _released; });
        }
    }

    std::string _path;
    std::mutex _lock;
    std::condition_variable _changed;
    bool _held = false, _released = false;
    std::vector<std::string> _texts;
};

// Reads the score from the file's own layout, where integers lie under "ints". A text that is not
// complete JSON throws and fails the test, so each recorded write is also checked for being whole.
int32_t scoreIn(const std::string& text) {
    return nlohmann::json::parse(text)["ints"]["noti_current_score"].get<int32_t>();
}

}  // namespace

// Turns end faster than the disk: the flushes asked for while a write is on the disk do not
// wait for it, and collapse into one write of the newest values.
TEST_F(FilePreferenceStoreTest, FlushesDuringAWriteCollapseIntoOneOfTheNewestValues) {
    HeldWrites held(_path);
    FilePreferenceStore store(_path);
    store.SetInt("noti_current_score", 1);
    store.Flush();
    held.WaitUntilHeld();
    for (int32_t score = 2; score <= 5; ++score) {
        store.SetInt("noti_current_score", score);
        store.Flush();  // returns although the write ahead is held
    }
    held.Release();
    EXPECT_TRUE(store.WaitForWrites());
    const std::vector<std::string> texts = held.Texts();
    // Five flushes, two writes: the held one with 1, then a single one with 5. The scores 2 to 4
    // were replaced in memory before the writer was free again.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(scoreIn(texts[0]), 1);
    EXPECT_EQ(scoreIn(texts[1]), 5);
}

// Going to the background writes at once while an older snapshot still waits for the worker:
// whichever reaches the file first, it ends on the newest values and never steps back.
TEST_F(FilePreferenceStoreTest, AnOlderSnapshotNeverLandsOverAWriteNow) {
    // Which thread gets to the file first is up to the scheduler, so the race is run many times to
    // meet both orders.
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        // Each round starts without a file, so the score left by the round before cannot pass for
        // this round's result.
        std::filesystem::remove(_path);
        HeldWrites held(_path);
        FilePreferenceStore store(_path);
        store.SetInt("noti_current_score", 1);
        store.Flush();
        held.WaitUntilHeld();
        store.SetInt("noti_current_score", 2);
        store.Flush();  // waits behind the held write
        store.SetInt("noti_current_score", 3);
        // Runs on its own thread so that this one stays free to release the held write, which
        // FlushNow() may have to wait for.
        std::thread background([&store] { store.FlushNow(); });
        // From here the waiting snapshot with 2 and the immediate write of 3 compete. The file may
        // go through 1, 2, 3 or skip straight from 1 to 3, but 1, 3, 2 would be a step back.
        held.Release();
        background.join();
        EXPECT_TRUE(store.WaitForWrites());
        EXPECT_EQ(FilePreferenceStore(_path).GetInt("noti_current_score"), 3);
        int32_t newest = 0;
        for (const std::string& text : held.Texts()) {
            EXPECT_GE(scoreIn(text), newest) << "the file went back to an older snapshot";
            newest = std::max(newest, scoreIn(text));
        }
    }
}

// Storing what a key already holds changes nothing, so a flush after it writes nothing.
TEST_F(FilePreferenceStoreTest, StoringTheSameValueAgainWritesNothing) {
    FilePreferenceStore store(_path);
    store.SetInt("noti_current_score", 7);
    store.SetFloat("noti_lifetime_score", 0.5f);
    store.SetString("JoinDate", "20261225");
    store.FlushNow();
    HeldWrites held(_path);
    // Released in advance, so this observer only records. Otherwise the write of 8 further down
    // would be stopped with no one to let it go, and WaitForWrites() would not return.
    held.Release();
    store.SetInt("noti_current_score", 7);
    store.SetFloat("noti_lifetime_score", 0.5f);
    store.SetString("JoinDate", "20261225");
    store.Flush();
    store.FlushNow();
    EXPECT_TRUE(store.WaitForWrites());
    EXPECT_TRUE(held.Texts().empty());
    // A real change must still be written, once. This also shows that the empty list above was not
    // due to an observer that never ran.
    store.SetInt("noti_current_score", 8);
    store.Flush();
    EXPECT_TRUE(store.WaitForWrites());
    EXPECT_EQ(held.Texts().size(), 1u);
}

TEST(GamePreferencesTest, FollowTheDataDirectoryAndKeepEarlierReferencesValid) {
    TempDir first, second;
    Storage::SetPreferences(nullptr);
    Storage::SetDataDirectory(first.Path());
    PreferenceStore& held = Storage::Preferences();  // as a long-lived component keeps it
    held.SetInt("probe", 1);
    held.Flush();

    Storage::SetDataDirectory(second.Path());
    PreferenceStore& now = Storage::Preferences();
    // The object behind the reference stays the same and only its content changes with the
    // directory, so a component that kept the reference needs no notice of the switch.
    EXPECT_EQ(&now, &held);
    EXPECT_EQ(held.GetInt("probe", 0), 0) << "the second directory's file has no value yet";
    held.SetInt("probe", 2);
    held.Flush();

    Storage::SetDataDirectory(first.Path());
    // The 2 was set through the same object, so reading 1 here shows that it went to the second
    // directory's file and that the first file was read again.
    EXPECT_EQ(Storage::Preferences().GetInt("probe", 0), 1) << "the first file is untouched";
    Storage::SetPreferences(nullptr);
}
