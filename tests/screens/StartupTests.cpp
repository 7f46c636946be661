// The whole start of the application on the headless driver: Bootstrap, the loading screen, the
// clear-all change to the play screen, and what a start leaves in the data directory and reports
// to analytics.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/AppOptions.h"
#include "app/GameApp.h"
#include "app/TestDriver.h"
#include "common/TempDir.h"
#include "persistence/GameProfiles.h"
#include "platform/core/DateTime.h"
#include "platform/core/Log.h"
#include "platform/engine/core/input/Input.h"
#include "platform/storage/FilePreferenceStore.h"
#include "screens/Bootstrap.h"
#include "screens/framework/Controller.h"
#include "screens/framework/ControllerSupporter.h"
#include "screens/framework/SceneManager.h"
#include "screens/framework/SceneTransition.h"
#include "services/analytics/TrackingManager.h"
#include "support/core/Constants.h"
#include "support/ui/UIAdjuster.h"

namespace fs = std::filesystem;
using Analytics::TrackingManager;

namespace {

struct Report {
    std::string Kind;
    std::string Name;
};

class StartupTest : public ::testing::Test {
protected:
    // The log sits beside the data directory, not in it, so a test can wipe the data between
    // starts and still go on reading the same log.
    void SetUp() override {
        fs::create_directories(_dir / "data");
        _log = _dir / "analytics.jsonl";
    }
    // These settings are static and outlive the fixture. The wrapped hooks also hold a pointer to
    // it, so they have to be cleared before it is destroyed.
    void TearDown() override {
        TrackingManager::SetFirstLaunchSource({});
        ZZ::ControllerSupporter::OnSceneShowed = nullptr;
        ZZ::ControllerSupporter::OnSceneHid = nullptr;
        Engine::Storage::SetPreferences(nullptr);
    }

    // Once start-up has installed its screen hooks, records every name passed to them (and
    // still hands it on).
    void recordHooksOnceInstalled() {
        using Hooks = ZZ::ControllerSupporter;
        // Waits until both hooks exist, since wrapping an empty one would leave nothing to hand
        // the name on to. The flag stops a second wrapping, which would record each name twice.
        if (_recording || !Hooks::OnSceneShowed || !Hooks::OnSceneHid)
            return;
        _recording = true;
        // The capture copies the installed hook before the assignment replaces it. Reading the
        // static inside the lambda instead would make the lambda call itself without end.
        Hooks::OnSceneShowed = [this, installed = Hooks::OnSceneShowed](const std::string& name) {
            _hookShown.push_back(name);
            installed(name);
        };
        Hooks::OnSceneHid = [this, installed = Hooks::OnSceneHid](const std::string& name) {
            _hookHidden.push_back(name);
            installed(name);
        };
    }

    // Each boot reads the preference file afresh, as a new process would.
    App::TestDriverOptions options(int width = 540, int height = 960) const {
        Engine::Storage::SetPreferences(nullptr);
        App::TestDriverOptions o;
        o.StartScene = Constants::Scenes::Entrance;
        o.Width = width;
        o.Height = height;
        o.DataDir = (_dir / "data").string();
        o.AnalyticsLog = _log.string();  // each start appends to the same log
        return o;
    }

    // Runs frames until the play screen is the current scene and the loading screen is gone.
    static int runUntilPlaying(App::TestDriver& game, int limit = 600) {
        int frames = 0;
        while (frames < limit && !playing()) {
            game.Frames(1);
            ++frames;
        }
        return frames;
    }
    // The play screen becomes current while the loading screen still covers it, so the scene name
    // alone is not enough: the loading screen has to be inactive and the shield down as well.
    static bool playing() {
        ZZ::Controller* loading = ZZ::SceneManager::LoadingController();
        return ZZ::SceneManager::CurrentSceneName() == Constants::Scenes::Gameplay && loading &&
               !loading->GetGameObject().ActiveSelf() && !ZZ::SceneManager::ActiveShield();
    }

    // One full start with the data directory kept; returns what it reported.
    std::vector<Report> startOnce() {
        // The log is shared by the starts of a test, so the entries already there are counted
        // first and skipped in the result.
        const size_t before = reports().size();
        {
            // The inner scope destroys the driver before the log is read again, so the run is over
            // by then and the next one starts from the files it left.
            App::TestDriver game(options());
            EXPECT_TRUE(game.Booted());
            EXPECT_LT(runUntilPlaying(game), 600);
        }
        const auto all = reports();
        return {all.begin() + static_cast<std::ptrdiff_t>(before), all.end()};
    }

    std::vector<Report> reports() const {
        std::vector<Report> out;
        // Before the first start there may be no log; the stream then fails to open, the loop does
        // not run and the result is empty.
        std::ifstream file(_log);
        for (std::string line; std::getline(file, line);) {
            const auto entry = nlohmann::json::parse(line);
            out.push_back({entry["kind"], entry["name"]});
        }
        return out;
    }
    // Picks the names of one kind and keeps them in the order of the log.
    static std::vector<std::string> names(const std::vector<Report>& reports,
                                          const std::string& kind) {
        std::vector<std::string> out;
        for (const Report& r : reports)
            if (r.Kind == kind)
                out.push_back(r.Name);
        return out;
    }
    // Opens a second store on the file, so the value is the one that reached the disk. The default
    // of -1 tells a missing key from a count of zero.
    int sessionFlag() const {
        Engine::FilePreferenceStore prefs((_dir / "data").string() +
                                          Engine::FilePreferenceStore::FileName);
        return prefs.GetInt("session_flag", -1);
    }

    Testing::TempDir _scratch{"tolvanis-startup"};
    fs::path _dir = _scratch.Dir();
    fs::path _log;
    bool _recording = false;
    std::vector<std::string> _hookShown;
    std::vector<std::string> _hookHidden;
};

}  // namespace

TEST_F(StartupTest, StartRunsThroughTheLoadingScreenIntoThePlayScreen) {
    App::TestDriver game(options());
    ASSERT_TRUE(game.Booted());
    game.Frames(2);
    EXPECT_EQ(ZZ::SceneManager::CurrentSceneName(), "Bootstrap");
    ZZ::Controller* loading = ZZ::SceneManager::LoadingController();
    ASSERT_NE(loading, nullptr) << "the loading screen is up within the first frames";
    EXPECT_TRUE(loading->GetGameObject().ActiveSelf());
    EXPECT_TRUE(ZZ::SceneManager::ActiveShield()) << "the back key is ignored during the start";
    EXPECT_FLOAT_EQ(ZZ::SceneManager::SceneFadeTime(), 0.25f);
    EXPECT_FLOAT_EQ(ZZ::SceneManager::SceneAnimationTime(), 0.25f);
    EXPECT_EQ(ZZ::SceneManager::ShieldColor(), Engine::Color(0, 0, 0, 0.6f));

    // The loading screen stays up through the whole change and goes in the very frame in which
    // the play screen's fade-in ends (its shown notification hides it).
    int frames = 0;
    // Set once the play screen is seen as current with its transition still running. Without this,
    // a start that skipped the fade would pass the loop's check unnoticed.
    bool sawPlayActivated = false;
    while (frames < 600 && !playing()) {
        game.Frames(1);
        ++frames;
        // Start-up installs its hooks during one of these frames, so wrapping is tried after each
        // of them until it succeeds.
        recordHooksOnceInstalled();
        const bool playShown =
            ZZ::SceneManager::CurrentSceneName() == Constants::Scenes::Gameplay &&
            !ZZ::SceneManager::Transition()->Active();
        sawPlayActivated |=
            ZZ::SceneManager::CurrentSceneName() == Constants::Scenes::Gameplay && !playShown;
        // An equality, so it fails both when the loading screen goes too early and when it stays
        // one frame too long.
        EXPECT_EQ(loading->GetGameObject().ActiveSelf(), !playShown) << "frame " << frames;
    }
    ASSERT_LT(frames, 600) << "the play screen never took over";
    EXPECT_TRUE(sawPlayActivated) << "the play screen fades in under the loading screen";
    EXPECT_EQ(ZZ::SceneManager::LoadingController(), loading) << "kept across the clear-all change";
    EXPECT_FALSE(game.World().IsSceneLoaded("Bootstrap"));
    // The search includes inactive objects and can still meet ones marked for destruction, so
    // those are left out; each remaining dispatcher adds 1.
    size_t dispatchers = 0;
    for (auto* events : game.World().FindObjectsOfType<Engine::EventSystem>(true))
        dispatchers += !events->GetGameObject().IsDestroying();
    EXPECT_EQ(dispatchers, 1u) << "the start-up screen's dispatcher went with its scene";
    ASSERT_NE(Engine::EventSystem::Current(), nullptr);
    EXPECT_NE(Profile::GameProfiles::ProfileService(), nullptr);

    // The hooks hear the start-up screen hidden by the scene change and the play screen shown;
    // the log has the first launch, the start-up screen hidden and the play screen shown: never
    // the loading screen, and not the start-up screen's own shown notification.
    EXPECT_EQ(_hookHidden, (std::vector<std::string>{"Bootstrap"}));
    EXPECT_EQ(_hookShown, (std::vector<std::string>{"Gameplay"}));
    const auto all = reports();
    const auto events = names(all, "event");
    // Counts this one name, since the start may report other events too, but a first launch must
    // appear exactly once.
    EXPECT_EQ(std::count(events.begin(), events.end(), "FIRST_LAUNCH"), 1);
    const auto hidden = names(all, "screen_hidden");
    ASSERT_FALSE(hidden.empty());
    EXPECT_EQ(hidden.front(), "Bootstrap");
    EXPECT_EQ(names(all, "screen_shown"), (std::vector<std::string>{"Gameplay"}));

    // The start leaves the three record files and the preferences in the data directory.
    Engine::Storage::WaitForPreferenceWrites();
    // The wait above lets pending preference writes finish; without it prefs.json might not be
    // there yet.
    for (const char* file : {"bad1e", "pa12ada", "sda13", "prefs.json"})
        EXPECT_TRUE(fs::exists(_dir / "data" / file)) << file;
}

TEST_F(StartupTest, ResolutionClassComesFromTheWindowsAspectRatio) {
    struct Case {
        int Width, Height;
        ResolutionType Expected;
    };
    // 1000/500 = 2.0 is an iPhoneX shape, and 870/600 = 1.45 lies right on the lower edge of
    // iPhone.
    const Case cases[] = {{500, 1000, ResolutionType::iPhoneX}, {600, 870, ResolutionType::iPhone}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.Width) + "x" + std::to_string(c.Height));
        // Neither case expects iPad, so a start that never sets the class fails instead of passing
        // on a value left from before.
        UIAdjuster::currentResolutionType = ResolutionType::iPad;
        App::TestDriver game(options(c.Width, c.Height));
        ASSERT_TRUE(game.Booted());
        game.Frames(3);
        EXPECT_EQ(UIAdjuster::currentResolutionType, c.Expected);
    }
}

// The data directory is kept between the six starts, so the count travels through the preference
// file. The first launch is reported in run 1 alone, and run 6 leaves the count at 5.
TEST_F(StartupTest, SessionFlagCountsSixStartsUpToFive) {
    for (int run = 1; run <= 6; ++run) {
        SCOPED_TRACE(run);
        const auto reported = names(startOnce(), "event");
        const bool firstLaunch =
            std::find(reported.begin(), reported.end(), "FIRST_LAUNCH") != reported.end();
        EXPECT_EQ(firstLaunch, run == 1);
        EXPECT_EQ(sessionFlag(), std::min(run, 5));
    }
}

TEST_F(StartupTest, SecondStartReportsTheSecondSessionByDaysSinceTheFirst) {
    using V = std::vector<std::string>;
    struct Case {
        int Days;
        V Expected;
    };
    const Case cases[] = {{1, {"open_2nd_session_d1", "open_2nd_session_d2"}},
                          {2, {"open_2nd_session_d2"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Days);
        // Wiping the data makes the next start a first one again. The analytics log is outside
        // this directory and keeps growing, which startOnce() allows for.
        fs::remove_all(_dir / "data");
        fs::create_directories(_dir / "data");
        EXPECT_TRUE(names(startOnce(), "attribution").empty()) << "nothing on the first start";
        // The second start happens `Days` days and an hour after the first.
        const auto later = Engine::DateTime::Now().Instant + std::chrono::hours(24 * c.Days + 1);
        // One day becomes 25 hours and two days 49, so the whole-day count is surely reached. The
        // clock is local to the loop body, so the next case's first start is not run under it.
        const Engine::PinnedClock clock(Engine::DateTime{later});
        EXPECT_EQ(names(startOnce(), "attribution"), c.Expected);
        EXPECT_EQ(sessionFlag(), 2);
    }
}

TEST_F(StartupTest, AnalyticsLogOptionWritesWhatTheStartReports) {
    const fs::path log = _dir / "option.jsonl";
    const App::ParseOutcome parsed = App::ParseArguments(
        std::vector<std::string>{"tolvanis", "--headless", "--frames", "90", "--data-dir",
                                 (_dir / "data").string(), "--analytics-log", log.string()});
    // ExitCode is filled when the arguments end the program at once; empty means the run should go
    // on.
    ASSERT_FALSE(parsed.ExitCode) << parsed.Output;
    EXPECT_EQ(parsed.Options.AnalyticsLog, log.string());
    Engine::Storage::SetPreferences(nullptr);
    {
        // The application is destroyed at the end of this scope, before its log is read.
        App::GameApp app(parsed.Options);
        ASSERT_TRUE(app.Boot());
        testing::internal::CaptureStdout();  // the frame report
        EXPECT_EQ(app.Run(), 0);
        testing::internal::GetCapturedStdout();
    }
    std::vector<std::string> lines;
    std::ifstream file(log);
    for (std::string line; std::getline(file, line);)
        lines.push_back(nlohmann::json::parse(line)["name"]);
    // The names are searched whatever their kind. Finding the play screen's name also means that
    // the 90 frames sufficed to reach it.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "FIRST_LAUNCH"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Gameplay"), lines.end());
}

TEST(StartupOptions, AnalyticsLogAndSceneNeedAValue) {
    // The option comes last on the command line, so there is nothing after it to take as its value
    // and parsing ends with exit code 2.
    for (const char* option : {"--analytics-log", "--scene"}) {
        SCOPED_TRACE(option);
        const auto parsed = App::ParseArguments(std::vector<std::string>{"tolvanis", option});
        ASSERT_TRUE(parsed.ExitCode);
        EXPECT_EQ(*parsed.ExitCode, 2);
    }
    const auto parsed =
        App::ParseArguments(std::vector<std::string>{"tolvanis", "--scene", "Showcase"});
    EXPECT_FALSE(parsed.ExitCode);
    EXPECT_EQ(parsed.Options.StartScene, "Showcase");
    EXPECT_TRUE(parsed.Options.AnalyticsLog.empty()) << "off by default";
}

TEST_F(StartupTest, UnknownStartSceneEndsTheBoot) {
    App::AppOptions o;
    o.Headless = true;
    o.DataDir = (_dir / "data").string();
    o.StartScene = "NoSuchScene";
    // In place before the boot, so that the error logged by it is caught.
    Engine::LogCapture capture;
    App::GameApp app(o);
    EXPECT_FALSE(app.Boot());
    EXPECT_TRUE(capture.Contains(Engine::LogLevel::Error, "No scene 'NoSuchScene'"));
}

TEST_F(StartupTest, AfterInitStepsRunOnceWithTheDataServicesUp) {
    // The flags start at the opposite of what is expected, so a step that never runs cannot pass.
    // They are declared outside the driver's scope because the step refers to them until the run
    // ends.
    int runs = 0;
    bool servicesUp = false;
    bool playOpened = true;
    {
        App::TestDriver game(options());
        ASSERT_TRUE(game.Booted());
        // A step of this run's start-up (the steps go with the run), added before its first frame.
        Scenes::Bootstrap::AddAfterInitStep([&] {
            ++runs;
            servicesUp =
                Profile::GameProfiles::ProfileService() && Profile::GameProfiles::MessageBus();
            // Asks whether an opening of the play screen is already pending at the moment the step
            // runs.
            playOpened = ZZ::SceneManager::HasCommand(Constants::Scenes::Gameplay);
        });
        EXPECT_LT(runUntilPlaying(game), 600);
    }
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(servicesUp);
    EXPECT_FALSE(playOpened) << "before the play screen is asked for";
}

TEST_F(StartupTest, DamagedRecordFilesDoNotStopTheStart) {
    // Written before the boot, so the start meets unreadable records and preferences the first
    // time it loads them.
    for (const char* file : {"bad1e", "sda13", "pa12ada"}) {
        std::ofstream out(_dir / "data" / file);
        out << "not a record";
    }
    {
        std::ofstream prefs(_dir / "data" / "prefs.json");
        prefs << "{ broken";
    }
    Engine::LogCapture capture;
    App::TestDriver game(options());
    ASSERT_TRUE(game.Booted());
    EXPECT_LT(runUntilPlaying(game), 600) << "the play screen opens on fresh records";
    // The number of warnings is left open; at least one must be there, and the services must still
    // have been created.
    EXPECT_GT(capture.Count(Engine::LogLevel::Warning), 0u) << "the damage is reported";
    EXPECT_NE(Profile::GameProfiles::TrackingService(), nullptr);
}
