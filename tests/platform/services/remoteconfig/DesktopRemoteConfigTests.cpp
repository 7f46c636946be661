// The desktop remote configuration against a real HTTP server on 127.0.0.1 and a file:// URL:
// what a fetch activates, what a failed one keeps, and what is kept for the next run.
#include "platform/services/remoteconfig/DesktopRemoteConfig.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <optional>
#include <thread>

#include "common/TempDir.h"
#include "platform/core/Log.h"
#include "platform/services/common/MainThreadQueue.h"
#include "platform/services/remoteconfig/CurlLibrary.h"
#include "platform/services/remoteconfig/LocalHttpServer.h"

namespace {

using namespace Engine::RemoteConfig;
using Answer = Testing::LocalHttpServer::Answer;

// One default for each value type read back by the tests: text, integer and flag. The order
// counts, because a later test expects Keys() to start with the banner id. The values differ from
// the ones the servers and files below hand out (120 against 300, for example), so a read shows
// which side answered.
const Defaults defaults = {
    {"varnok_admob_banner_id", std::string("default-banner")},
    {"varnok_refresh_rate_inter", int64_t(120)},
    {"varnok_show_inter_at_nmm", false},
};

// Fetches and drains the main-thread queue until the continuation ran (bounded by `limit`).
std::optional<FetchStatus> fetch(DesktopRemoteConfig& config,
                                 std::chrono::milliseconds limit = std::chrono::seconds(15)) {
    std::optional<FetchStatus> status;
    config.FetchAndActivate([&](FetchStatus s) { status = s; });
    const auto end = std::chrono::steady_clock::now() + limit;
    // The status is tested before the first sleep, so a fetch that finishes inside
    // FetchAndActivate costs no wait. Otherwise the continuation runs from Drain() on this thread,
    // which is why a plain local can hold the result without a lock.
    while (!status && std::chrono::steady_clock::now() < end) {
        Engine::Services::MainThreadQueue::Instance().Drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Still empty when the limit ran out. An empty optional equals neither Success nor Failure, so
    // the caller's comparison fails instead of the test hanging.
    return status;
}

class DesktopRemoteConfigTest : public ::testing::Test {
protected:
    // The queue is one instance for the whole process. A continuation left over from an earlier
    // test would otherwise run in this test's first Drain().
    void SetUp() override { Engine::Services::MainThreadQueue::Instance().Clear(); }
    // Two configurations made from these settings within one test share a cache file, which is how
    // values pass from one "run" to the next. The 4096 byte limit is small enough for a 100000
    // byte answer to go well over it.
    DesktopRemoteConfigSettings settings(const std::string& url) const {
        DesktopRemoteConfigSettings s;
        s.Url = url;
        s.CachePath = _dir.File("remote_config.json");
        s.MaxBodyBytes = 4096;
        return s;
    }
    Testing::TempDir _dir;
};

struct FetchCase {
    const char* Name;
    Answer Served;
    FetchStatus Expected;
    const char* Banner;
    int64_t Refresh;
    bool Flag;
    // The exact number, so a missing warning fails as much as an extra one. "wrong types" expects
    // 3 for its three unusable values: a number for the banner, text for the refresh rate and a
    // nested object under "extra".
    size_t Warnings;
    const char* Why = "";  // what the warning says, when there is one to check
};

// A first run against one answer: the values read afterwards are the server's where it gave a
// value of the right type, else the defaults.
TEST_F(DesktopRemoteConfigTest, FetchActivatesOnlyWellTypedValuesAndFailsOnBadAnswers) {
    // The two huge bodies differ only in the last field of the answer, NoLength. With a
    // Content-Length the size is announced up front; without one the limit can only be noticed
    // while the bytes arrive. Both must fail with the same message and leave the defaults in
    // force.
    const FetchCase cases[] = {
        {"good",
         {200, R"({"varnok_admob_banner_id":"remote-banner","varnok_refresh_rate_inter":300,)"
               R"("varnok_show_inter_at_nmm":true})"},
         FetchStatus::Success,
         "remote-banner",
         300,
         true,
         0},
        {"wrong types",
         {200, R"({"varnok_admob_banner_id":7,"varnok_refresh_rate_inter":"fast",)"
               R"("varnok_show_inter_at_nmm":true,"extra":{"nested":1}})"},
         FetchStatus::Success,
         "default-banner",
         120,
         true,
         3},
        {"not found", {404, "{}"}, FetchStatus::Failure, "default-banner", 120, false, 1},
        {"not an object", {200, "[1,2,3]"}, FetchStatus::Failure, "default-banner", 120, false, 1},
        {"not json", {200, "<html>"}, FetchStatus::Failure, "default-banner", 120, false, 1},
        {"huge body",
         {200, R"({"varnok_admob_banner_id":")" + std::string(100000, 'x') + R"("})"},
         FetchStatus::Failure,
         "default-banner",
         120,
         false,
         1,
         "larger than 4096 bytes"},
        {"huge body without a length",
         {200, R"({"varnok_admob_banner_id":")" + std::string(100000, 'x') + R"("})", false, true},
         FetchStatus::Failure,
         "default-banner",
         120,
         false,
         1,
         "larger than 4096 bytes"},
    };
    for (const FetchCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A new folder for each case replaces the fixture's cache path. With a shared one, the
        // values cached by "good" would answer in the failing cases after it, where the defaults
        // are expected.
        Testing::TempDir dir;
        Testing::LocalHttpServer server({{"/config", c.Served}});
        auto s = settings(server.Url("/config"));
        s.CachePath = dir.File("remote_config.json");
        DesktopRemoteConfig config(s);
        config.SetDefaults(defaults);
        Engine::LogCapture log;
        EXPECT_EQ(fetch(config), c.Expected);
        EXPECT_EQ(config.GetString("varnok_admob_banner_id"), c.Banner);
        EXPECT_EQ(config.GetLong("varnok_refresh_rate_inter"), c.Refresh);
        EXPECT_EQ(config.GetBool("varnok_show_inter_at_nmm"), c.Flag);
        EXPECT_EQ(log.Count(Engine::LogLevel::Warning), c.Warnings);
        if (*c.Why) {
            EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, c.Why));
        }
        // A success must leave something in the cache file, and a failure must leave it absent or
        // empty, so a rejected answer can't come back in the next run.
        EXPECT_EQ(Testing::ReadFile(s.CachePath).empty(), c.Expected != FetchStatus::Success);
    }
}

// The values activated in one run answer in the next when its fetch fails, also after a
// server that never answers has run into the (shortened) timeout.
TEST_F(DesktopRemoteConfigTest, FailedFetchAnswersWithTheValuesActiveBefore) {
    // "/missing" is deliberately not a route, so it gets the server's 404, while "/silent" accepts
    // the connection and never replies.
    Testing::LocalHttpServer server(
        {{"/config", {200, R"({"varnok_refresh_rate_inter":300,"only_remote":"yes"})"}},
         {"/silent", {200, "", true}}});
    {
        // This object is gone before the next ones are built, so they have to take its values from
        // the cache file at the shared path.
        DesktopRemoteConfig first(settings(server.Url("/config")));
        first.SetDefaults(defaults);
        ASSERT_EQ(fetch(first), FetchStatus::Success);
    }
    // Both turns read the same cache file, so the second also shows that the failed fetch of the
    // first left it intact.
    for (const char* path : {"/missing", "/silent"}) {
        SCOPED_TRACE(path);
        auto s = settings(server.Url(path));
        s.TimeoutSeconds = 0.5;
        DesktopRemoteConfig next(s);
        next.SetDefaults(defaults);
        const auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(fetch(next), FetchStatus::Failure);
        // Ten times the 0.5 second timeout leaves room for a slow machine, yet stays below the 15
        // seconds after which fetch() gives up.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
        EXPECT_EQ(next.GetLong("varnok_refresh_rate_inter"), 300);
        EXPECT_EQ(next.GetString("only_remote"), "yes");
        const auto keys = next.Keys();
        // The refresh rate is both a default and a cached value but counts once: three defaults
        // plus "only_remote" make 4.
        EXPECT_EQ(keys.size(), defaults.size() + 1);
        EXPECT_EQ(keys.front(), "varnok_admob_banner_id");  // defaults first, in their order
    }
}

// The source and the cache file lie in the same folder under different names, so writing the cache
// has no reason to touch the source. The last check compares the source's full text.
TEST_F(DesktopRemoteConfigTest, ReadsAFileUrlAndNeverWritesThere) {
    const std::string source = _dir.File("served.json");
    Testing::WriteFile(source, R"({"varnok_admob_banner_id":"from-file"})");
    DesktopRemoteConfig config(settings("file://" + source));
    config.SetDefaults(defaults);
    EXPECT_EQ(fetch(config), FetchStatus::Success);
    EXPECT_EQ(config.GetString("varnok_admob_banner_id"), "from-file");
    EXPECT_EQ(Testing::ReadFile(source), R"({"varnok_admob_banner_id":"from-file"})");
}

TEST_F(DesktopRemoteConfigTest, WithoutAUrlTheFetchFinishesAtOnceWithTheDefaults) {
    DesktopRemoteConfig config(settings(""));
    config.SetDefaults(defaults);
    std::optional<FetchStatus> status;
    config.FetchAndActivate([&](FetchStatus s) { status = s; });
    // Nothing has drained the queue here, so the continuation must have run inside
    // FetchAndActivate itself.
    EXPECT_EQ(status, FetchStatus::Success);
    EXPECT_EQ(config.GetString("varnok_admob_banner_id"), "default-banner");
    EXPECT_EQ(config.Keys().size(), defaults.size());
}

// Most runs fetch nothing, so libcurl and the thirty libraries it brings stay out of the
// process until a fetch with an address starts.
TEST_F(DesktopRemoteConfigTest, LibcurlIsLoadedOnlyWhenAFetchWithAnAddressStarts) {
    // Loading counts for the whole process, so the "not loaded yet" half can be checked only if no
    // earlier test got there first. Run this test in a process of its own to get past the skip.
    if (CurlLibrary::Loaded())
        GTEST_SKIP() << "an earlier test in this process loaded libcurl";
    // Asks the kernel which files are mapped into the process, independently of what CurlLibrary
    // reports about itself.
    const auto mapped = [] {
        std::ifstream maps("/proc/self/maps");
        const std::string text((std::istreambuf_iterator<char>(maps)), {});
        return text.find("/libcurl") != std::string::npos;
    };
    DesktopRemoteConfig idle(settings(""));
    EXPECT_EQ(fetch(idle), FetchStatus::Success);
    EXPECT_FALSE(mapped());

    const std::string source = _dir.File("served.json");
    Testing::WriteFile(source, R"({"varnok_refresh_rate_inter":30})");
    DesktopRemoteConfig config(settings("file://" + source));
    config.SetDefaults(defaults);
    EXPECT_EQ(fetch(config), FetchStatus::Success);
    EXPECT_EQ(config.GetLong("varnok_refresh_rate_inter"), 30);
    EXPECT_TRUE(mapped());
    EXPECT_TRUE(CurlLibrary::Loaded());
}

// Quitting while a server keeps the download waiting ends it at once, within the timeout.
TEST_F(DesktopRemoteConfigTest, ShutdownEndsARunningDownload) {
    Testing::LocalHttpServer server({{"/silent", {200, "", true}}});
    DesktopRemoteConfig config(settings(server.Url("/silent")));
    config.FetchAndActivate([](FetchStatus) {});
    // Gives the download time to connect and start waiting, so that Shutdown() meets a running
    // transfer and not one that has yet to begin.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const auto started = std::chrono::steady_clock::now();
    config.Shutdown();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
}

}  // namespace
