/*
 * Checks the command line at two levels. Most cases pass an argument list to ParseArguments and
 * look at the parsed options, the optional exit code and the output text. The last three run the
 * built program and check its exit status: 2 for bad arguments, 1 for a screenshot that cannot be
 * written, 0 after SIGTERM. An empty ExitCode means the run should go on, so tests assert on it
 * before reading the options.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/AppOptions.h"
#include "platform/storage/TestFiles.h"

using App::ParseArguments;

namespace {

// Puts a program name first, as in a real argv. The parser does not treat that entry as an
// argument, while a bare word after it, such as "stray", is refused.
std::vector<std::string> argv(std::initializer_list<const char*> args) {
    std::vector<std::string> v{"tolvanis"};
    v.insert(v.end(), args.begin(), args.end());
    return v;
}

// The window size and log level differ from the defaults checked in the next test, so an option
// that was ignored would show up.
TEST(AppOptions, EveryOptionIsRead) {
    auto out = ParseArguments(
        argv({"--data-dir", "/tmp/d/", "--window", "720x1280", "--seed", "42", "--headless",
              "--frames", "30", "--screenshot", "shot.png", "--log-level", "error"}));
    ASSERT_FALSE(out.ExitCode) << out.Output;
    EXPECT_EQ(out.Options.DataDir, "/tmp/d/");
    EXPECT_EQ(out.Options.WindowWidth, 720);
    EXPECT_EQ(out.Options.WindowHeight, 1280);
    ASSERT_TRUE(out.Options.Seed);
    EXPECT_EQ(*out.Options.Seed, 42u);
    EXPECT_TRUE(out.Options.Headless);
    EXPECT_EQ(out.Options.Frames, 30u);
    EXPECT_EQ(out.Options.Screenshot, "shot.png");
    EXPECT_EQ(out.Options.Level, Engine::LogLevel::Error);
}

TEST(AppOptions, DefaultsWithoutArguments) {
    auto out = ParseArguments(argv({}));
    ASSERT_FALSE(out.ExitCode);
    EXPECT_EQ(out.Options.WindowWidth, 540);
    EXPECT_EQ(out.Options.WindowHeight, 960);
    // A missing seed stays empty instead of becoming 0, which keeps it distinct from "--seed 0".
    EXPECT_FALSE(out.Options.Seed);
    EXPECT_FALSE(out.Options.Headless);
    EXPECT_EQ(out.Options.Level, Engine::LogLevel::Info);
}

TEST(AppOptions, HelpAndVersionEndWithZero) {
    auto help = ParseArguments(argv({"--help"}));
    // Tests that an exit code is present, not that it is non-zero; the value 0 is checked on the
    // next line.
    ASSERT_TRUE(help.ExitCode);
    EXPECT_EQ(*help.ExitCode, 0);
    EXPECT_NE(help.Output.find("--data-dir"), std::string::npos);
    EXPECT_NE(help.Output.find("--screenshot"), std::string::npos);
    auto version = ParseArguments(argv({"--version"}));
    ASSERT_TRUE(version.ExitCode);
    EXPECT_EQ(*version.ExitCode, 0);
    EXPECT_EQ(version.Output, "tolvanis 0.1.0\n");
}

// One refused command line and a piece of text its error output has to contain.
struct BadCase {
    std::vector<std::string> Args;
    const char* Mentions;
};

TEST(AppOptions, BadArgumentsExplainAndExitWithTwo) {
    const BadCase cases[] = {
        {argv({"--window", "540"}), "--window"},
        {argv({"--window", "540x"}), "--window"},
        {argv({"--window", "axb"}), "--window"},
        {argv({"--window", "50x50"}), "100 to 8192"},
        {argv({"--window", "-540x960"}), "--window"},
        {argv({"--seed", "many"}), "--seed"},
        {argv({"--seed", "-1"}), "--seed"},
        {argv({"--frames", "0"}), "--frames: expected a whole number from 1 to "},
        {argv({"--frames", "ten"}), "--frames"},
        // Past 64 bits: refused, never saturated; the range is given in whole numbers.
        {argv({"--seed", "18446744073709551616"}), "from 0 to 18446744073709551615"},
        {argv({"--frames", "99999999999999999999999"}), "from 1 to 18446744073709551615"},
        {argv({"--seed", "1e3"}), "--seed"},
        // An empty value is refused, not taken as "not given".
        {argv({"--window", ""}), "--window: a value is needed"},
        {argv({"--scene", ""}), "--scene: a value is needed"},
        {argv({"--data-dir", ""}), "--data-dir: a value is needed"},
        {argv({"--screenshot", ""}), "--screenshot"},
        {argv({"--log-level", "loud"}), "--log-level"},
        {argv({"--data-dir"}), "--data-dir"},
        {argv({"--unknown"}), "--unknown"},
        {argv({"stray"}), "stray"},
    };
    for (const auto& c : cases) {
        auto out = ParseArguments(c.Args);
        // The last argument labels the failing case. The list is never empty, since argv() puts
        // the program name in it.
        ASSERT_TRUE(out.ExitCode) << c.Args.back();
        EXPECT_EQ(*out.ExitCode, 2) << c.Args.back();
        EXPECT_NE(out.Output.find(c.Mentions), std::string::npos)
            << c.Args.back() << ": " << out.Output;
        EXPECT_NE(out.Output.find("--help"), std::string::npos);
        // Bounds printed through a floating-point type would look like 1.84467e+19.
        EXPECT_EQ(out.Output.find("e+"), std::string::npos) << out.Output;  // no float bounds
    }
}

// 18446744073709551615 is 2^64 - 1, the largest 64-bit value. Going through a double would round
// it to 2^64, so this fails unless the digits are read as an integer. One is the smallest frame
// count accepted.
TEST(AppOptions, LargestCountsAreTakenExactly) {
    auto out = ParseArguments(argv({"--seed", "18446744073709551615", "--frames", "1"}));
    ASSERT_FALSE(out.ExitCode) << out.Output;
    EXPECT_EQ(*out.Options.Seed, UINT64_MAX);
    EXPECT_EQ(out.Options.Frames, 1u);
}

// The program itself: a bad argument ends it with status 2 before any window opens.
TEST(AppOptions, ProgramExitsWithTwoOnBadArguments) {
    // 1x1 is well formed but below the minimum of 100, so the refusal comes from the range check.
    const std::string command = std::string(TOLVANIS_BINARY) + " --window 1x1 2>/dev/null";
    const int status = std::system(command.c_str());
    // std::system returns a wait status, not the exit code, so it is unpacked with the wait
    // macros. A binary the shell could not find would give 127, not 2.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
}

// A failed screenshot is a failed run.
TEST(AppOptions, ProgramExitsWithOneWhenTheScreenshotCannotBeWritten) {
    TestFiles::TempDir dir;
    // SDL's dummy drivers let the program run without a display or sound device. The arguments
    // themselves are valid, so the expected status is 1 and not the 2 of a refused command line.
    const std::string command = std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ") +
                                TOLVANIS_BINARY + " --headless --frames 3 --data-dir " +
                                dir.Path() + " --screenshot " + dir.Path() +
                                "/no/such/folder/shot.png >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
}

// SIGTERM ends a headless run as it ends a window: the loop stops, the game is saved on the way
// out (a fresh save has a new IV, so the file changes), and the exit status is 0.
TEST(AppOptions, HeadlessRunQuitsAndSavesOnSigterm) {
    TestFiles::TempDir dir;
    const std::string record = dir.File("pa12ada");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child only sets its environment, silences its output and becomes the program. If execl
    // fails, _exit ends it at once, so it never goes on to run the rest of the tests. The huge
    // frame count keeps the run from finishing before the signal arrives.
    if (child == 0) {
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        ::freopen("/dev/null", "w", stdout);
        ::freopen("/dev/null", "w", stderr);
        ::execl(TOLVANIS_BINARY, TOLVANIS_BINARY, "--headless", "--frames", "100000000",
                "--data-dir", dir.Path().c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    std::string first;
    // Waits for the first save, up to 600 polls of 50 ms, about 30 seconds.
    for (int i = 0; i < 600 && first.empty(); ++i) {
        ::usleep(50'000);
        first = TestFiles::ReadFile(record);
    }
    ::usleep(300'000);  // past the start: the play screen is up
    ASSERT_EQ(::kill(child, SIGTERM), 0);
    int status = 0;
    // Reaps the child and collects its status; the saved file is compared only after the process
    // has ended.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal instead of quitting";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // Checked only now, because failing before the kill and waitpid would leave the child running.
    ASSERT_FALSE(first.empty());
    EXPECT_NE(TestFiles::ReadFile(record), first) << "saved again at the quit";
}

}  // namespace
