/*
 * Runs the data services against real encrypted files in a temporary directory, with a host that
 * supplies frames, pause and quit notices and a virtual clock. A typical test runs the start-up
 * routine, changes a record through its service, then lets time pass, sends a notice or drops the
 * services without one, and decrypts the file to see what reached the disk. The services are
 * reached through static accessors of GameProfiles, so each fixture test resets them at its end.
 * The later groups drive the delayed saver and the routine wrapper on a bare scheduler, where
 * single frames can be counted.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "TestHost.h"
#include "persistence/EncryptionUtil.h"
#include "persistence/GameProfiles.h"
#include "persistence/JsonService.h"
#include "persistence/RoutineExtensions.h"
#include "platform/core/Log.h"
#include "platform/storage/Storage.h"
#include "platform/storage/TestFiles.h"

using namespace ZUserData;
using Engine::DateTime;
using Profile::GameProfiles;
using Profile::ProfileData;
using Profile::TrackingData;

namespace {

// Keeps the scores in the order they were announced, so a test can compare the whole sequence and
// notice a missing or an extra event.
class BusRecorder : public ZMBus::Subscriber {
public:
    void OnEvent(const ZMBus::Event& e) override {
        const int32_t* score = e.Get<int32_t>(ZMBus::PayloadKeys::BestScore);
        // An event without an int32_t score is kept as -1, which makes the later comparison fail
        // instead of dereferencing null.
        Scores.push_back(score ? *score : -1);
        EXPECT_EQ(e.Origin, nullptr);
    }
    std::vector<int32_t> Scores;
};

// The data services started the way the start-up screen starts them, in a fresh data directory.
class DataServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Init gets no path of its own, so the directory has to be set before any test starts the
        // services.
        Engine::Storage::SetDataDirectory(_dir.Path());
        GameProfiles::SetScoreReporter([this](int32_t score) { _reported.push_back(score); });
    }
    void TearDown() override {
        // The services are reset while _host still exists, because fixture members are destroyed
        // only after TearDown. The reporter is cleared as well, since its lambda holds a pointer
        // to this fixture.
        GameProfiles::Reset();
        GameProfiles::SetScoreReporter(nullptr);
    }

    // Runs GameProfiles.Init through the result wrapper until it has ended.
    void start() {
        _host = std::make_unique<TestHost>();
        auto result =
            RoutineExtensions<>::StartRoutine(_host->Scheduler, this, GameProfiles::Init(*_host));
        // The limit of ten frames turns a start-up that never ends into a failed assertion instead
        // of a hang.
        for (int frame = 0; frame < 10 && !result->IsDone(); ++frame) {
            _host->Frame();
        }
        // A failed ASSERT leaves only this helper; the test that called start() still carries on.
        ASSERT_TRUE(result->IsDone());
        ASSERT_FALSE(result->e);
    }
    // Ends the run without any notice (a killed process) and starts a new one.
    void restartAbruptly() {
        // No pause or quit notice is sent, so changes that were still waiting are not flushed. The
        // reset comes first because start() replaces the host the old services were built on.
        GameProfiles::Reset();
        start();
    }
    template <class T>
    T readRecord(const char* file) {
        // Reads the file itself and not the service's record in memory, so a test can tell a
        // change that was made from a change that was saved.
        return *JsonService::ToObject<T>(EncryptionUtil::Decrypt(TestFiles::ReadFile(path(file))));
    }
    // The names carry their own leading slash, as in "/bad1e", so plain concatenation gives a
    // valid path.
    std::string path(const char* file) { return _dir.Path() + file; }
    Profile::ProfileService& profile() { return *GameProfiles::ProfileService(); }

    // Declared before the host and therefore destroyed after it, so the directory object outlives
    // the host.
    TestFiles::TempDir _dir;
    std::unique_ptr<TestHost> _host;
    std::vector<int32_t> _reported;
};

}  // namespace

TEST_F(DataServicesTest, InitCreatesEverythingInItsOrder) {
    // Built by hand instead of through start(), because OnCreate must be in place before Init
    // creates its first object.
    _host = std::make_unique<TestHost>();
    std::vector<std::string> seen;
    _host->OnCreate = [&](const std::string& name) {
        // What exists at the moment each service object is created.
        seen.push_back(name + (Engine::Storage::Exists(path("/bad1e")) ? " profile" : "") +
                       (Engine::Storage::Exists(path("/sda13")) ? " tracking" : "") +
                       (GameProfiles::MessageBus() ? " bus" : ""));
    };
    auto result =
        RoutineExtensions<>::StartRoutine(_host->Scheduler, this, GameProfiles::Init(*_host));
    // Construction happens in one go when the routine first runs.
    EXPECT_EQ(seen, (std::vector<std::string>{"ZDelaySaver_ProfileData",
                                              "ZDelaySaver_TrackingData profile",
                                              "GameDataService profile tracking bus"}));
    EXPECT_TRUE(GameProfiles::ProfileService() && GameProfiles::TrackingService() &&
                GameProfiles::DataService() && GameProfiles::GameDataService());
    // The saved-game file exists before any frame has run, while the routine itself is still
    // unfinished: only its waits remain.
    EXPECT_TRUE(Engine::Storage::Exists(path("/pa12ada")));
    EXPECT_FALSE(result->IsDone());
    int frames = 0;
    while (!result->IsDone() && frames < 10) {
        _host->Frame();
        ++frames;
    }
    // Three end-of-frame waits, one after the other.
    EXPECT_TRUE(result->IsDone());
    EXPECT_LE(frames, 3);
    EXPECT_EQ(profile().BestScore(), 0);
}

TEST_F(DataServicesTest, FirstLaunchRecords) {
    const auto before = DateTime::Now();
    start();
    const auto tracking = readRecord<TrackingData>("/sda13");
    EXPECT_TRUE(tracking.FirstActionMap.at("GAMEOVER"));
    EXPECT_GE(tracking.TimeFirstLaunchGame.Instant, before.Instant - std::chrono::seconds(1));
    EXPECT_LE(tracking.TimeFirstLaunchGame.Instant, DateTime::Now().Instant);
    // Equality with the value in memory shows that the time survives being written as text and
    // read back.
    EXPECT_EQ(GameProfiles::TrackingService()->TimeFirstLaunchGame(), tracking.TimeFirstLaunchGame);

    const auto stored = readRecord<ProfileData>("/bad1e");
    EXPECT_EQ(stored.BestScore, 0);
    EXPECT_TRUE(stored.NeedShowRating);
    EXPECT_TRUE(profile().NeedShowRating());
    EXPECT_FALSE(profile().HasPlayTutorial());

    // The exact compact text of both new records.
    EXPECT_EQ(EncryptionUtil::Decrypt(TestFiles::ReadFile(path("/bad1e"))),
              R"({"BestScore":0,"TutorialPlayTimes":0,"NeedShowRating":true,)"
              R"("ShowedRatingCount":0,"LastTimeShowRating":")" +
                  profile().LastTimeShowRating().ToIsoLocal() + "\"}");
    EXPECT_EQ(EncryptionUtil::Decrypt(TestFiles::ReadFile(path("/sda13"))),
              R"({"FirstActionMap":{"GAMEOVER":true},"TimeFirstLaunchGame":")" +
                  tracking.TimeFirstLaunchGame.ToIsoLocal() + "\"}");

    // Optional parts that are not set are written as null and not left out, and the float keeps
    // its decimal as 0.0. Comparing the whole text also fixes the order of the keys.
    EXPECT_EQ(EncryptionUtil::Decrypt(TestFiles::ReadFile(path("/pa12ada"))),
              R"({"HasSaved":false,"IsBreakBestScore":false,"UsedOneMoreChance":false,)"
              R"("Score":0,"Grid":null,"Blocks":null,"Duration":0.0,"Moves":0,)"
              R"("OMCBlockIDs":null,"LinesCleared":0,"BestCombo":0})");
    EXPECT_FALSE(GameProfiles::GameDataService()->HasSaved());
}

TEST_F(DataServicesTest, LaterLaunchesReadTheFiles) {
    start();
    profile().SetBestScore(4200);
    GameProfiles::TrackingService()->SetFirstAction("TUTORIAL_COMPLETE", true);
    _host->Quit();
    // Taken before the restart, which drops this service. The comparison at the end then shows
    // that a later launch keeps the first launch time and does not set a new one.
    const auto firstLaunch = GameProfiles::TrackingService()->TimeFirstLaunchGame();
    restartAbruptly();
    EXPECT_EQ(profile().BestScore(), 4200);
    EXPECT_TRUE(GameProfiles::TrackingService()->FirstActionMap().at("TUTORIAL_COMPLETE"));
    EXPECT_TRUE(GameProfiles::TrackingService()->FirstActionMap().at("GAMEOVER"));
    EXPECT_EQ(GameProfiles::TrackingService()->TimeFirstLaunchGame(), firstLaunch);
}

TEST_F(DataServicesTest, DamagedFilesAtStartUpAreKeptAsideAndRenewed) {
    for (const char* file : {"/bad1e", "/sda13", "/pa12ada"}) {
        SCOPED_TRACE(file);
        // Only one file is damaged per round, and the earlier ones have been renewed by then, so
        // exactly one warning is expected each time.
        TestFiles::WriteFile(path(file), "damaged\x01\x02");
        Engine::LogCapture log;
        restartAbruptly();
        EXPECT_EQ(log.Count(Engine::LogLevel::Warning), 1u);
        EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, path(file)));
        // file + 1 skips the leading slash, so the prefix is for example "bad1e.damaged-".
        const auto kept =
            TestFiles::FilesStartingWith(_dir.Path(), std::string(file + 1) + ".damaged-");
        // This has to be an ASSERT, since kept[0] is read next.
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(TestFiles::ReadFile(kept[0]), "damaged\x01\x02");
        EXPECT_NO_THROW(EncryptionUtil::Decrypt(TestFiles::ReadFile(path(file))));
    }
}

TEST_F(DataServicesTest, AReadOnlyDataDirectoryStillStartsEveryService) {
    if (!TestFiles::Mount::IsRoot()) {
        GTEST_SKIP() << "a read-only bind mount needs root";
    }
    // Written before the mount, because afterwards the directory takes no more writes.
    TestFiles::WriteFile(path("/bad1e"), "damaged");
    auto mount = TestFiles::Mount::ReadOnlyBind(_dir.Path(), _dir.Path());
    if (!mount.Ok()) {
        GTEST_SKIP() << "cannot make a read-only bind mount here";
    }
    Engine::LogCapture log;
    start();
    EXPECT_EQ(profile().BestScore(), 0);
    EXPECT_TRUE(GameProfiles::TrackingService()->FirstActionMap().at("GAMEOVER"));
    EXPECT_FALSE(GameProfiles::GameDataService()->HasSaved());
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Cannot write the record file"));
    // The game goes on with the records in memory.
    profile().SetBestScore(10);
    EXPECT_EQ(profile().BestScore(), 10);
    // The damaged file is still in place with its old content: it could be neither renewed nor
    // replaced by the new score.
    EXPECT_EQ(TestFiles::ReadFile(path("/bad1e")), "damaged");
}

TEST_F(DataServicesTest, BestScoreRules) {
    start();
    BusRecorder recorder;
    // The bus is created by Init, so subscribing is possible only after start().
    GameProfiles::MessageBus()->Subscribe(ZMBus::Topic::BEST_SCORE_UPDATED, &recorder);

    profile().SetBestScore(3000);
    profile().WaitForWrites();  // asked for at once, written on a worker
    EXPECT_EQ(readRecord<ProfileData>("/bad1e").BestScore, 3000);
    // The raw bytes serve as a write detector: encrypting the same record again gives different
    // bytes. Unchanged bytes therefore mean no write, and changed bytes mean one, even when the
    // score is equal.
    const std::string fileAfterFirst = TestFiles::ReadFile(path("/bad1e"));

    profile().SetBestScore(2999);  // lower: nothing at all
    profile().WaitForWrites();
    EXPECT_EQ(TestFiles::ReadFile(path("/bad1e")), fileAfterFirst);

    profile().SetBestScore(3000);  // equal: written, reported and announced again
    profile().WaitForWrites();
    EXPECT_NE(TestFiles::ReadFile(path("/bad1e")), fileAfterFirst);

    // Three calls leave two entries: 2999 was neither reported nor announced.
    EXPECT_EQ(_reported, (std::vector<int32_t>{3000, 3000}));
    EXPECT_EQ(recorder.Scores, (std::vector<int32_t>{3000, 3000}));
    EXPECT_EQ(profile().BestScore(), 3000);
}

TEST_F(DataServicesTest, TutorialCountAndAdsQuestions) {
    start();
    EXPECT_FALSE(profile().ShouldShowAds());
    EXPECT_FALSE(profile().ShouldInitAdsAfterTutorial());
    profile().PassTutorial();
    EXPECT_TRUE(profile().HasPlayTutorial());
    EXPECT_TRUE(profile().ShouldShowAds());
    EXPECT_TRUE(profile().ShouldInitAdsAfterTutorial());
    // After zero, one and two passes ShouldInitAdsAfterTutorial answers false, true, false, so it
    // singles out the first pass, while ShouldShowAds stays true from the first pass on.
    profile().PassTutorial();
    EXPECT_TRUE(profile().ShouldShowAds());
    EXPECT_FALSE(profile().ShouldInitAdsAfterTutorial());
}

TEST_F(DataServicesTest, RatingState) {
    start();
    const auto before = DateTime::Now();
    profile().OnRatingPopupShowed();
    profile().SetNeedShowRating(false);
    EXPECT_EQ(profile().ShowedRatingCount(), 1);
    EXPECT_GE(profile().LastTimeShowRating(), before);
    EXPECT_FALSE(profile().NeedShowRating());
    // Changing the rating flag only asks for a delayed save; this forced save puts the state on
    // the disk at once, so the file can be read without moving the clock.
    profile().SaveProfileData();
    const auto stored = readRecord<ProfileData>("/bad1e");
    EXPECT_EQ(stored.ShowedRatingCount, 1);
    EXPECT_FALSE(stored.NeedShowRating);
    EXPECT_EQ(stored.LastTimeShowRating, profile().LastTimeShowRating());
}

// Deferred saving, on the virtual clock.
TEST_F(DataServicesTest, ChangesReachTheDiskThirtySecondsAfterTheFirstOfABatch) {
    start();
    profile().PassTutorial();
    _host->Advance(20.0);
    EXPECT_EQ(readRecord<ProfileData>("/bad1e").TutorialPlayTimes, 0);
    profile().PassTutorial();  // joins the pending batch, does not restart the wait
    // 20.0 + 9.9 = 29.9 seconds since the first change, just short of the wait; the next 0.2 pass
    // 30. A wait restarted by the second change would end only at 50.
    _host->Advance(9.9);
    EXPECT_EQ(readRecord<ProfileData>("/bad1e").TutorialPlayTimes, 0);
    _host->Advance(0.2);
    // The count is 2 because the save writes the record as it is at that moment, not as it was
    // when the batch began.
    EXPECT_EQ(readRecord<ProfileData>("/bad1e").TutorialPlayTimes, 2);
    EXPECT_FALSE(profile().Saver().HasPendingSave());
    // Nothing further is written once the batch is out.
    const std::string written = TestFiles::ReadFile(path("/bad1e"));
    _host->Advance(60.0);
    EXPECT_EQ(TestFiles::ReadFile(path("/bad1e")), written);
}

TEST_F(DataServicesTest, PauseAndQuitFlushAPendingSave) {
    start();
    profile().PassTutorial();
    // The frame lets the saver turn the queued request into a running wait before the notice
    // comes.
    _host->Frame();
    _host->Pause(true);
    EXPECT_EQ(readRecord<ProfileData>("/bad1e").TutorialPlayTimes, 1);
    _host->Pause(false);  // resuming does nothing

    GameProfiles::TrackingService()->SetFirstAction("START", true);
    _host->Frame();
    _host->Quit();
    EXPECT_TRUE(readRecord<TrackingData>("/sda13").FirstActionMap.at("START"));
}

TEST_F(DataServicesTest, AChangeInTheSameFrameAsThePauseIsWritten) {
    start();
    profile().PassTutorial();
    // No frame has run since the change, so its request has had no ordinary update to turn it into
    // a wait; the pause must still get it to the disk.
    _host->Pause(true);
    EXPECT_EQ(readRecord<ProfileData>("/bad1e").TutorialPlayTimes, 1);
}

TEST_F(DataServicesTest, APauseWithNothingPendingWritesNothing) {
    start();
    const std::string before = TestFiles::ReadFile(path("/bad1e"));
    _host->Pause(true);
    _host->Quit();
    EXPECT_EQ(TestFiles::ReadFile(path("/bad1e")), before);
}

TEST_F(DataServicesTest, AnAbruptEndLosesTheDeferredChange) {
    start();
    profile().PassTutorial();
    // Ten of the thirty seconds have passed, so the change exists only in memory when the services
    // are dropped.
    _host->Advance(10.0);
    restartAbruptly();
    EXPECT_FALSE(profile().HasPlayTutorial());
}

TEST_F(DataServicesTest, ForcedSaveCancelsThePendingWaitAtTheNextFrame) {
    start();
    profile().PassTutorial();
    _host->Frame();
    EXPECT_TRUE(profile().Saver().HasPendingSave());
    profile().forceSave();
    EXPECT_EQ(readRecord<ProfileData>("/bad1e").TutorialPlayTimes, 1);
    EXPECT_TRUE(profile().Saver().HasPendingSave());  // the cancel is queued
    // The forced save wrote at once, but its cancel sits in the saver's queue, which is run by the
    // next update.
    _host->Frame();
    EXPECT_FALSE(profile().Saver().HasPendingSave());
}

TEST_F(DataServicesTest, ADelayedSaveRightAfterAForcedOneStartsANewWait) {
    start();
    profile().PassTutorial();
    _host->Advance(10.0);
    profile().SetBestScore(50);          // forced save, cancel queued
    profile().SetNeedShowRating(false);  // new request in the same frame
    // The queue runs in order: the cancel ends the old wait, then the new request starts its own.
    // Had the old wait survived, it would have fired 20 seconds from here and written the flag;
    // the new one needs 29.0 + 1.1 = 30.1.
    _host->Advance(29.0);
    EXPECT_TRUE(readRecord<ProfileData>("/bad1e").NeedShowRating);
    _host->Advance(1.1);
    EXPECT_FALSE(readRecord<ProfileData>("/bad1e").NeedShowRating);
}

TEST_F(DataServicesTest, ADestroyedSaverIgnoresRequests) {
    start();
    _host->Destroy("ZDelaySaver_ProfileData");
    profile().PassTutorial();
    _host->Advance(31.0);
    EXPECT_FALSE(profile().Saver().HasPendingSave());
    EXPECT_EQ(readRecord<ProfileData>("/bad1e").TutorialPlayTimes, 0);
    profile().SaveProfileData();  // a forced save still writes
    EXPECT_EQ(readRecord<ProfileData>("/bad1e").TutorialPlayTimes, 1);
}

// The saver alone, driven frame by frame as its object would be: its update, then the routines.
class DelaySaverTest : public ::testing::Test {
protected:
    DelaySaverTest() {
        // As the owners' forced save: write, then queue a cancel.
        _saver.Save = [this] {
            ++_saves;
            _saver.CancelCurrentDelaySaveIfAny();
        };
    }
    void frame() {
        _saver.Update();
        _scheduler.Step(1.0 / 60.0);
    }
    void advance(double seconds) {
        // The small tolerance absorbs rounding in the summed 1/60 steps. 29.9 seconds are 1794
        // frames; a sum that ends a hair below the target could otherwise cost one frame more.
        const double end = _scheduler.GameTime() + seconds - 1e-9;
        while (_scheduler.GameTime() < end) {
            frame();
        }
    }

    // Declared before the saver, which is constructed with it, so it is also destroyed after the
    // saver.
    Engine::Scheduler _scheduler;
    DelaySaver _saver{_scheduler};
    int _saves = 0;
};

TEST_F(DelaySaverTest, RequestsQueuedWhileTheQueueRunsRunInTheSameFrame) {
    std::vector<int> ran;
    _saver.ExecuteOnMainThread.push_back([&] {
        ran.push_back(1);
        // The queue grows while it is being run, so running it must allow for appends. The new
        // entry goes to the end, which is why 2 still comes before 3.
        _saver.ExecuteOnMainThread.push_back([&] { ran.push_back(3); });
    });
    _saver.ExecuteOnMainThread.push_back([&] { ran.push_back(2); });
    _saver.Update();
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(_saver.ExecuteOnMainThread.empty());
}

TEST_F(DelaySaverTest, ARequestRightAfterTheTimedSaveStartsTheNextBatch) {
    _saver.DelaySave();
    EXPECT_FALSE(_saver.HasPendingSave());  // queued until the next update
    advance(29.9);
    EXPECT_EQ(_saves, 0);
    // Steps single frames to stop in the very frame of the save, which the request below depends
    // on. The 31-second limit ends the loop if no save comes.
    while (_saves == 0 && _scheduler.GameTime() < 31.0) {
        frame();
    }
    EXPECT_EQ(_saves, 1);
    EXPECT_NEAR(_scheduler.GameTime(), 30.0, 2.0 / 60.0);
    EXPECT_FALSE(_saver.HasPendingSave());
    // Same frame as the save: the cancel it queued runs first and finds nothing, so this new
    // request's wait survives.
    _saver.DelaySave();
    // Again 29.9 and then 0.2 seconds, now counted from the new request: a full wait runs, not the
    // rest of an earlier one.
    advance(29.9);
    EXPECT_EQ(_saves, 1);
    advance(0.2);
    EXPECT_EQ(_saves, 2);
}

TEST_F(DelaySaverTest, PauseAndQuitSaveOnlyWithAWaitPending) {
    const struct {
        const char* Name;
        bool Pending;
        void (*Notice)(DelaySaver&);
        int SavesAtNotice;
        int SavesAfterTheWait;  // a flushed wait is cancelled at the next update
    } cases[] = {
        {"pause, pending", true, [](DelaySaver& s) { s.OnApplicationPause(true); }, 1, 1},
        {"resume, pending", true, [](DelaySaver& s) { s.OnApplicationPause(false); }, 0, 1},
        {"quit, pending", true, [](DelaySaver& s) { s.OnApplicationQuit(); }, 1, 1},
        {"pause, idle", false, [](DelaySaver& s) { s.OnApplicationPause(true); }, 0, 0},
        {"quit, idle", false, [](DelaySaver& s) { s.OnApplicationQuit(); }, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Engine::Scheduler scheduler;
        DelaySaver saver(scheduler);
        int saves = 0;
        // Unlike the fixture's callback, this one only counts and queues no cancel. The rows that
        // stay at 1 after the wait therefore show that the saver itself cancels a wait it has
        // flushed.
        saver.Save = [&] { ++saves; };
        if (c.Pending) {
            saver.DelaySave();
            saver.Update();
            ASSERT_TRUE(saver.HasPendingSave());
        }
        c.Notice(saver);
        EXPECT_EQ(saves, c.SavesAtNotice);
        // Runs a queued cancel before the clock moves. For "resume, pending" there is none, so the
        // wait ends within the 31 seconds and the count goes from 0 to 1.
        saver.Update();
        scheduler.Advance(31.0);
        EXPECT_EQ(saves, c.SavesAfterTheWait);
    }
}

// The saved game.
TEST_F(DataServicesTest, SavedGameIsFilledOnPauseAndRestoredAfterARestart) {
    start();
    auto* games = GameProfiles::GameDataService();
    // The filler is called during the pause, before the record is written, so the play state is
    // collected only when it is needed.
    games->OnSaving = [](GameData& data) {
        data.Score = 640;
        data.Grid.emplace();
        data.Grid->Cells.assign(8, Row{std::vector<Cell>(8, Cell{-1})});
        // Colour index 0 differs from the -1 in the other cells; the check after the restart makes
        // sure it is not lost as a default.
        data.Grid->Cells[2].Cells[5].ColorIndex = 0;
        data.Blocks = std::vector<Block>{{4, 1, false}, {9, 2, true}, {17, 3, false}};
        data.Duration = 42.5f;
        data.Moves = 12;
        data.HasSaved = true;
    };
    _host->Pause(true);
    const std::string first = TestFiles::ReadFile(path("/pa12ada"));
    // A second pause with nothing changed writes the file again: the saved game does not depend on
    // a pending wait as the profile does.
    _host->Pause(true);
    const std::string second = TestFiles::ReadFile(path("/pa12ada"));
    EXPECT_NE(first, second);
    EXPECT_EQ(EncryptionUtil::Decrypt(first), EncryptionUtil::Decrypt(second));

    restartAbruptly();
    games = GameProfiles::GameDataService();
    // Must hold before the grid and the blocks are read below, since both are optional and empty
    // in a new record.
    ASSERT_TRUE(games->HasSaved());
    GameData& restored = games->GetGameData();
    // Both calls give the same object, so a caller can change the record in place through the
    // reference.
    EXPECT_EQ(&restored, &games->GetGameData());
    EXPECT_EQ(restored.Score, 640);
    EXPECT_EQ(restored.Grid->Cells[2].Cells[5].ColorIndex, 0);
    EXPECT_EQ((*restored.Blocks)[1].Type, 9);
    EXPECT_TRUE((*restored.Blocks)[1].IsEmpty);
    EXPECT_EQ(restored.Duration, 42.5f);
    EXPECT_EQ(restored.Moves, 12);

    games->ClearGameData();
    // Read with no frame in between, so clearing has to write at once.
    const auto onDisk = readRecord<GameData>("/pa12ada");
    EXPECT_FALSE(onDisk.HasSaved);
    EXPECT_EQ(onDisk.Score, 640);  // the other fields keep their values
    restartAbruptly();
    EXPECT_FALSE(GameProfiles::GameDataService()->HasSaved());
}

TEST_F(DataServicesTest, QuitWithoutAFillerWritesTheRecordAsItIs) {
    start();
    auto* games = GameProfiles::GameDataService();
    // Changed directly through the reference, without asking for a save; the quit writes the
    // record anyway.
    games->GetGameData().Moves = 3;
    _host->Quit();
    EXPECT_EQ(readRecord<GameData>("/pa12ada").Moves, 3);
}

TEST_F(DataServicesTest, ASavedGameOfTheWrongShapeCountsAsNone) {
    start();
    GameProfiles::GameDataService()->OnSaving = [](GameData& data) {
        data.HasSaved = true;
        data.Grid.emplace();
        // Seven rows where the shape check wants eight, with a valid count of three blocks, so the
        // grid alone is at fault. The quit still writes this record; it is turned down when it is
        // loaded.
        data.Grid->Cells.resize(7);
        data.Blocks = std::vector<Block>(3);
    };
    _host->Quit();
    // Capturing starts after the quit, so the warning found below comes from the restart.
    Engine::LogCapture log;
    restartAbruptly();
    EXPECT_FALSE(GameProfiles::GameDataService()->HasSaved());
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "the grid has 7 rows"));
}

TEST(GameDataServiceTest, WithoutAStoreSavingOnlyLogs) {
    GameDataService service;
    Engine::LogCapture log;
    // Each of the two calls logs one error and returns, which makes the count of 2.
    service.SaveGame();
    service.ClearGameData();
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 2u);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "_localPersistentService is null"));
    EXPECT_FALSE(service.HasSaved());
}

// The wrapper the start-up screen uses.
TEST(RoutineExtensionsTest, KeepsTheErrorAndEndsTheWrapper) {
    Engine::Scheduler scheduler;
    auto failing = []() -> Engine::Routine {
        co_await Engine::NextFrame{};
        throw std::runtime_error("broken record");
    };
    // The routine runs at once up to its first wait, so it has not failed yet when the wrapper is
    // returned.
    auto result = RoutineExtensions<int>::StartRoutine(scheduler, nullptr, failing());
    EXPECT_FALSE(result->IsDone());
    // The routine throws inside this step, but the error does not come out here: the wrapper keeps
    // it, counts as done, and rethrows it from Value().
    scheduler.Step(1.0 / 60.0);
    EXPECT_TRUE(result->IsDone());
    EXPECT_THROW((void)result->Value(), std::runtime_error);
}

TEST(RoutineExtensionsTest, AwaitingTheResultWaitsForTheEnd) {
    Engine::Scheduler scheduler;
    auto slow = []() -> Engine::Routine { co_await Engine::WaitForSeconds{1.0f}; };
    auto result = RoutineExtensions<>::StartRoutine(scheduler, nullptr, slow());
    bool after = false;
    // The result is passed by value, so the waiting coroutine shares its ownership. The flag is a
    // reference, so the variable must outlive the coroutine.
    auto waiter = [](std::shared_ptr<RoutineResult<std::monostate>> r,
                     bool& flag) -> Engine::Routine {
        co_await r->Wait();
        flag = true;
    };
    scheduler.Start(waiter(result, after));
    scheduler.Advance(0.5);
    EXPECT_FALSE(after);
    // 0.5 + 0.6 = 1.1 seconds, past the one-second wait, so the slow routine ends and the waiter
    // goes on within this call.
    scheduler.Advance(0.6);
    EXPECT_TRUE(after);
    EXPECT_NO_THROW((void)result->Value());
}
