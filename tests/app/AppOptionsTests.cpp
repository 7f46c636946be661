#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/AppOptions.h"

using App::ParseArguments;

namespace {

std::vector<std::string> argv(std::initializer_list<const char*> args) {
    std::vector<std::string> v{"tolvanis"};
    v.insert(v.end(), args.begin(), args.end());
    return v;
}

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
    EXPECT_FALSE(out.Options.Seed);
    EXPECT_FALSE(out.Options.Headless);
    EXPECT_EQ(out.Options.Level, Engine::LogLevel::Info);
}

TEST(AppOptions, HelpAndVersionEndWithZero) {
    auto help = ParseArguments(argv({"--help"}));
    ASSERT_TRUE(help.ExitCode);
    EXPECT_EQ(*help.ExitCode, 0);
    EXPECT_NE(help.Output.find("--data-dir"), std::string::npos);
    EXPECT_NE(help.Output.find("--screenshot"), std::string::npos);
    auto version = ParseArguments(argv({"--version"}));
    ASSERT_TRUE(version.ExitCode);
    EXPECT_EQ(*version.ExitCode, 0);
    EXPECT_EQ(version.Output, "tolvanis 0.1.0\n");
}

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
        {argv({"--frames", "0"}), "--frames"},
        {argv({"--frames", "ten"}), "--frames"},
        {argv({"--log-level", "loud"}), "--log-level"},
        {argv({"--data-dir"}), "--data-dir"},
        {argv({"--unknown"}), "--unknown"},
        {argv({"stray"}), "stray"},
    };
    for (const auto& c : cases) {
        auto out = ParseArguments(c.Args);
        ASSERT_TRUE(out.ExitCode) << c.Args.back();
        EXPECT_EQ(*out.ExitCode, 2) << c.Args.back();
        EXPECT_NE(out.Output.find(c.Mentions), std::string::npos)
            << c.Args.back() << ": " << out.Output;
        EXPECT_NE(out.Output.find("--help"), std::string::npos);
    }
}

// The program itself: a bad argument ends it with status 2 before any window opens.
TEST(AppOptions, ProgramExitsWithTwoOnBadArguments) {
    const std::string command = std::string(TOLVANIS_BINARY) + " --window 1x1 2>/dev/null";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
}

}  // namespace
