// What a start does with folders and files a player, a failing disk or a hostile user left in
// the way: the whole start-up through the headless driver, on real files in a temporary folder.
// Nothing may stop the start, and nothing stored may be lost.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "app/TestDriver.h"
#include "persistence/EncryptionUtil.h"
#include "persistence/GameProfiles.h"
#include "platform/engine/core/device/Toast.h"
#include "platform/storage/FilePreferenceStore.h"
#include "platform/storage/Storage.h"
#include "platform/storage/TestFiles.h"
#include "screens/framework/Controller.h"
#include "screens/framework/SceneManager.h"
#include "support/core/Constants.h"

namespace fs = std::filesystem;
using TestFiles::ReadFile;
using TestFiles::WriteFile;

namespace {

std::string profileJson(int best, const std::string& needShowRating = "false",
                        const std::string& lastTime = "\"2026-01-02T03:04:05+00:00\"") {
    return "{\"BestScore\":" + std::to_string(best) +
           ",\"TutorialPlayTimes\":2,\"NeedShowRating\":" + needShowRating +
           ",\"ShowedRatingCount\":1,\"LastTimeShowRating\":" + lastTime + "}";
}

nlohmann::json decrypted(const std::string& path) {
    return nlohmann::json::parse(ZUserData::EncryptionUtil::Decrypt(ReadFile(path)));
}

class BadDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The per-user folder the game falls back to lives in the test's folder, not in $HOME.
        const char* xdg = std::getenv("XDG_DATA_HOME");
        _savedXdg = xdg ? std::optional<std::string>(xdg) : std::nullopt;
        ::setenv("XDG_DATA_HOME", (fs::path(_root.Path()) / "home").c_str(), 1);
        Engine::Toast::ClearHistory();
        Engine::Storage::SetPreferences(nullptr);
    }
    void TearDown() override {
        if (_savedXdg)
            ::setenv("XDG_DATA_HOME", _savedXdg->c_str(), 1);
        else
            ::unsetenv("XDG_DATA_HOME");
        Engine::Storage::SetPreferences(nullptr);
        // Whatever a case left unreadable must still be removable.
        std::error_code ignored;
        for (const auto& entry : fs::recursive_directory_iterator(
                 _root.Path(), fs::directory_options::skip_permission_denied, ignored))
            ::chmod(entry.path().c_str(), 0755);
        ::chmod(_root.Path().c_str(), 0755);
    }

    std::string data() const { return _root.File("data"); }
    std::string perUser() const { return _root.File("home") + "/Tolvanis"; }

    void writeProfile(const std::string& dir, const std::string& json) {
        fs::create_directories(dir);
        WriteFile(dir + "/bad1e", ZUserData::EncryptionUtil::Encrypt(json));
    }

    // Boots with that data folder and runs until the play screen has taken over.
    struct Started {
        bool Playing = false;
        std::string DataDir;
        int BestScore = -1;
    };
    Started start(const std::string& dir, int extraFrames = 0) {
        Engine::Storage::SetPreferences(nullptr);
        App::TestDriverOptions o;
        o.StartScene = Constants::Scenes::Entrance;
        o.DataDir = dir;
        App::TestDriver game(o);
        Started out;
        if (!game.Booted())
            return out;
        for (int i = 0; i < 600 && !playing(); ++i)
            game.Frames(1);
        game.Frames(extraFrames);
        out.Playing = playing();
        out.DataDir = game.App().DataDirectory();
        if (auto* profile = Profile::GameProfiles::ProfileService())
            out.BestScore = profile->BestScore();
        return out;
    }
    static bool playing() {
        ZZ::Controller* loading = ZZ::SceneManager::LoadingController();
        return ZZ::SceneManager::CurrentSceneName() == Constants::Scenes::Gameplay && loading &&
               !loading->GetGameObject().ActiveSelf();
    }
    static bool toastMentions(const std::string& words) {
        for (const std::string& text : Engine::Toast::History())
            if (text.find(words) != std::string::npos)
                return true;
        return false;
    }

    TestFiles::TempDir _root;
    std::optional<std::string> _savedXdg;
};

// A folder that cannot be used never stops the start: the game warns and keeps its files in
// the per-user folder instead, and says so on screen.
TEST_F(BadDataTest, AnUnusableDataFolderFallsBackToThePerUserFolder) {
    struct Case {
        const char* Name;
        std::string Dir;
    };
    const std::string file = _root.File("plain-file");
    WriteFile(file, "x");
    const std::string locked = _root.File("locked");
    fs::create_directories(locked + "/inner");
    ::chmod(locked.c_str(), 0);
    const std::string readOnly = _root.File("read-only");
    fs::create_directories(readOnly);
    ::chmod(readOnly.c_str(), 0555);
    fs::create_symlink(_root.File("loop-b"), _root.File("loop-a"));
    fs::create_symlink(_root.File("loop-a"), _root.File("loop-b"));
    const Case cases[] = {
        {"a file in its place", file},
        {"below a file", file + "/data"},
        {"inside a folder that may not be entered", locked + "/inner/data"},
        {"an existing folder that takes no files", readOnly},
        {"a name longer than the system allows", _root.File(std::string(300, 'n'))},
        {"a symbolic-link loop", _root.File("loop-a") + "/data"},
    };
    const TestFiles::PermissionsApply asAnOrdinaryUser;
    for (const Case& c : cases) {
        Engine::Toast::ClearHistory();
        const Started run = start(c.Dir);
        EXPECT_TRUE(run.Playing) << c.Name;
        EXPECT_EQ(run.DataDir, perUser()) << c.Name;
        EXPECT_TRUE(fs::is_regular_file(perUser() + "/bad1e")) << c.Name;
        EXPECT_TRUE(toastMentions("saving to " + perUser())) << c.Name;
    }
}

// Anything standing where a record or the preferences belong that is not a regular file is
// damage: it is set aside, and a regular file takes its place (before, a folder there failed
// every write for good, and a FIFO or a link was silently replaced).
TEST_F(BadDataTest, AnythingButARegularFileIsSetAsideAndRenewed) {
    const std::string target = _root.File("elsewhere");
    WriteFile(target, "not ours");
    for (const char* name : {"bad1e", "pa12ada", "sda13", "prefs.json"}) {
        for (const char* kind : {"folder", "fifo", "link"}) {
            const std::string dir = _root.File(std::string("data-") + name + "-" + kind);
            fs::create_directories(dir);
            const std::string path = dir + "/" + name;
            if (std::string(kind) == "folder")
                fs::create_directories(path + "/inside");
            else if (std::string(kind) == "fifo")
                ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
            else
                fs::create_symlink(target, path);
            const Started run = start(dir);
            const std::string what = std::string(name) + " as a " + kind;
            EXPECT_TRUE(run.Playing) << what;
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path))) << what;
            EXPECT_EQ(TestFiles::FilesStartingWith(dir, std::string(name) + ".damaged-").size(), 1u)
                << what;
        }
    }
    EXPECT_EQ(ReadFile(target), "not ours") << "a link's target is never written through";
}

// A record that may not be read is not damage: the file stays byte for byte, the run goes on
// with values in memory, and the player is told. Before, it was renewed and the best score lost.
TEST_F(BadDataTest, AnUnreadableProfileIsKeptAndNeverWrittenOver) {
    writeProfile(data(), profileJson(4321));
    const std::string path = data() + "/bad1e";
    const std::string before = ReadFile(path);
    ::chmod(path.c_str(), 0);
    {
        const TestFiles::PermissionsApply asAnOrdinaryUser;
        const Started run = start(data(), 120);
        EXPECT_TRUE(run.Playing);
        EXPECT_EQ(run.BestScore, 0) << "the values in memory are the defaults";
    }
    EXPECT_TRUE(toastMentions("cannot be read"));
    EXPECT_TRUE(TestFiles::FilesStartingWith(data(), "bad1e.damaged-").empty());
    ::chmod(path.c_str(), 0644);
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_EQ(start(data()).BestScore, 4321) << "readable again, the best score is all there";
}

// Settings that may not be read are kept too, and no flush replaces them.
TEST_F(BadDataTest, UnreadablePreferencesAreKeptAndNeverFlushedOver) {
    fs::create_directories(data());
    const std::string path = data() + "/prefs.json";
    WriteFile(path, "{\"ints\":{\"session_flag\":3,\"is_enable_sound\":0}}\n");
    ::chmod(path.c_str(), 0);
    {
        const TestFiles::PermissionsApply asAnOrdinaryUser;
        EXPECT_TRUE(start(data(), 60).Playing);
    }
    EXPECT_TRUE(toastMentions("settings cannot be read"));
    ::chmod(path.c_str(), 0644);
    EXPECT_EQ(ReadFile(path), "{\"ints\":{\"session_flag\":3,\"is_enable_sound\":0}}\n");
}

// One member of the wrong kind costs that member only: the best score stays, the original is
// kept aside, and the file is written back whole.
TEST_F(BadDataTest, AProfileMemberOfTheWrongKindCostsOnlyThatMember) {
    writeProfile(data(), profileJson(777, "1"));
    const Started run = start(data());
    EXPECT_TRUE(run.Playing);
    EXPECT_EQ(run.BestScore, 777);
    const auto saved = decrypted(data() + "/bad1e");
    EXPECT_EQ(saved["BestScore"], 777);
    EXPECT_EQ(saved["TutorialPlayTimes"], 2);
    EXPECT_EQ(saved["NeedShowRating"], true) << "the default for the odd member";
    EXPECT_EQ(TestFiles::FilesStartingWith(data(), "bad1e.damaged-").size(), 1u);
}

// Dates that read but whose moment falls outside years 1..9999 in some time zone were written
// back as text the next start refused, and that start set the whole profile aside.
TEST_F(BadDataTest, ADateAtTheEdgeOfTheCalendarSurvivesTwoStarts) {
    int n = 0;
    for (const char* date : {"\"0000-01-01T00:00:00+01:00\"", "\"9999-12-31T23:59:59-01:00\"",
                             "\"0001-01-01T00:00:00+00:00\""}) {
        const std::string dir = _root.File("data-" + std::to_string(++n));
        writeProfile(dir, profileJson(555, "false", date));
        EXPECT_EQ(start(dir).BestScore, 555) << date;
        EXPECT_EQ(start(dir).BestScore, 555) << date << ", second start";
        EXPECT_TRUE(TestFiles::FilesStartingWith(dir, "bad1e.damaged-").empty()) << date;
    }
}

}  // namespace
