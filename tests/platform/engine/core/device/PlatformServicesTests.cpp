/*
 * Exercises the static device services: opening links, reachability and paths, screen measures,
 * and toasts. Their state belongs to the process and not to a test, so the tests set it up or
 * empty it themselves before reading it. OpenedLinks does this for the link opener, which it takes
 * out again when it goes out of scope.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/engine/core/device/Application.h"
#include "platform/engine/core/device/Display.h"
#include "platform/engine/core/device/Toast.h"

using namespace Engine;

namespace {

// Routes opened links into a list for the test's lifetime.
class OpenedLinks {
public:
    OpenedLinks() {
        Application::SetUrlOpener([this](const std::string& url) {
            Links.push_back(url);
            // Reports success for whatever arrives, so a false from OpenURL in these tests comes
            // from the check before the opener.
            return true;
        });
    }
    // The installed lambda holds `this`, so it must be gone before Links is destroyed.
    ~OpenedLinks() { Application::SetUrlOpener({}); }
    std::vector<std::string> Links;
};

TEST(Application, OnlySafeLinksReachTheOpener) {
    OpenedLinks opened;
    LogCapture log;
    struct Case {
        const char* Url;
        bool Opens;
    };
    // The scheme is matched without regard to case, and a line break is refused even behind an
    // accepted scheme.
    const Case cases[] = {
        {"https://example.org/tolvanis", true},
        {"HTTP://example.org", true},
        {"market://details?id=com.tolvanis.blocks", true},
        {"mailto:help@example.org", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"; rm -rf /", false},
        {"https://example.org/\nsecond line", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Application::OpenURL(c.Url), c.Opens) << c.Url;
    EXPECT_EQ(opened.Links.size(), 4u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Link not opened"));
}

TEST(Application, ReachabilityCanBeForcedAndDataPathLosesItsSeparator) {
    const NetworkReachability none = NetworkReachability::NotReachable;
    Application::SetReachabilityOverride(&none);
    EXPECT_EQ(Application::InternetReachability(), NetworkReachability::NotReachable);
    // Null takes the override away again, so the forced state does not reach later tests.
    Application::SetReachabilityOverride(nullptr);
    Application::SetPersistentDataPath("/tmp/tolvanis-data//");
    EXPECT_EQ(Application::PersistentDataPath(), "/tmp/tolvanis-data");
    EXPECT_EQ(Application::Version(), "0.1.0");
    EXPECT_EQ(Application::VSyncCount(), 0);
}

TEST(Display, DensityAndBadDpiFallBack) {
    Display::Set({1080, 1920}, 480, Rect(0, 60, 1080, 1800));
    // Density is counted against 160 dpi: 480 / 160 = 3. A dpi of 0, as set below, is replaced by
    // that same 160.
    EXPECT_FLOAT_EQ(Display::Density(), 3.0f);
    EXPECT_EQ(Display::Width(), 1080);
    EXPECT_FLOAT_EQ(Display::SafeArea().y, 60);
    Display::Set({540, 960}, 0, Rect(0, 0, 540, 960));
    EXPECT_FLOAT_EQ(Display::Dpi(), 160.0f);
}

TEST(Toast, QueuedLoggedAndTakenOnce) {
    LogCapture log;
    Toast::ClearHistory();
    // Called only to empty the queue; clearing the history is a separate step.
    Toast::TakePending();
    Toast::Show("Saved");
    Toast::Show("No connection", true);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Toast: Saved"));
    const auto pending = Toast::TakePending();
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_FLOAT_EQ(pending[1].Seconds, Toast::LongSeconds);
    EXPECT_TRUE(Toast::TakePending().empty());
    // Taking the pending toasts does not remove them from the history.
    EXPECT_EQ(Toast::History().size(), 2u);
}

}  // namespace
