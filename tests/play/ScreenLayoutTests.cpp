// The popups in windows of every shape, through the play screen on the headless backend: opened
// as a player opens them, each shows inside the window, every label fits its element and sits
// inside the window, no two buttons overlap, and the screenshot shows every button where its
// element is (the picture there changed when the popup opened). TOLVANIS_KEEP_SHOT=<prefix>
// keeps the screenshots to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "PlayHarness.h"
#include "PopupDriving.h"
#include "platform/engine/render/Graphic.h"
#include "platform/engine/render/RectTransform.h"
#include "platform/engine/render/Screen.h"
#include "platform/engine/render/Texture.h"
#include "platform/storage/FilePreferenceStore.h"
#include "screens/framework/Controller.h"
#include "screens/popups/GameoverPopup.h"
#include "screens/popups/PausePopupMono.h"
#include "services/leaderboard/Leaderboard.h"
#include "support/core/PreferenceKeys.h"
#include "support/ui/Widgets.h"

using namespace PlayTest;

namespace {

// Runs each popup case in a freshly started game and judges it by geometry and pixels together. A
// case is an index into a shared table; its function opens the popup and returns the object
// holding what it shows. The order is fixed: boot, take a baseline picture, open the popup and
// wait out its animation, then check. Element boxes are in screen coordinates while pictures are
// sampled in window pixels, so a point is converted before a pixel is read.
struct ScreenBox {
    float X0, Y0, X1, Y1;
    // Edges that touch, or cross by up to half a unit, do not count: 0 to 100 and 99.6 to 200
    // pass, because 99.6 is not below 99.5.
    bool Overlaps(const ScreenBox& o) const {
        return X0 < o.X1 - 0.5f && o.X0 < X1 - 0.5f && Y0 < o.Y1 - 0.5f && o.Y0 < Y1 - 0.5f;
    }
    // The half unit works the other way here: a box may stick out by that much on each side, so
    // rounding in the layout does not fail a popup that fits exactly.
    bool Inside(const ScreenBox& o) const {
        return X0 >= o.X0 - 0.5f && Y0 >= o.Y0 - 0.5f && X1 <= o.X1 + 0.5f && Y1 <= o.Y1 + 0.5f;
    }
    Engine::Vector2 Centre() const { return {(X0 + X1) / 2, (Y0 + Y1) / 2}; }
};

ScreenBox boxOf(const Engine::RectTransform& rect) {
    Engine::Vector3 c[4];
    rect.GetWorldCorners(c);
    // Corners 0 and 2 are diagonal opposites; min and max keep X0 <= X1 and Y0 <= Y1 whichever of
    // the two comes first.
    return {std::min(c[0].x, c[2].x), std::min(c[0].y, c[2].y), std::max(c[0].x, c[2].x),
            std::max(c[0].y, c[2].y)};
}

std::string describe(const ScreenBox& b) {
    return "(" + std::to_string(int(b.X0)) + "," + std::to_string(int(b.Y0)) + ")-(" +
           std::to_string(int(b.X1)) + "," + std::to_string(int(b.Y1)) + ")";
}

std::shared_ptr<Engine::Texture> screenshot(Harness& game, const std::string& name) {
    const std::string path = game.DataDir() + "/" + name + ".png";
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
    // The callers stop on a null texture instead.
    EXPECT_TRUE(game.Runtime().GetBackend().SaveScreenshot(game.World(), path));
    // The prefix is joined to the name as it is, so a folder needs its trailing slash.
    if (const char* keep = std::getenv("TOLVANIS_KEEP_SHOT"))
        std::filesystem::copy_file(path, std::string(keep) + name + ".png",
                                   std::filesystem::copy_options::overwrite_existing);
    return Engine::Texture::Load(path);
}

uint32_t screenPixelAt(const Engine::Texture& picture, Engine::Vector2 screen) {
    const Engine::Vector2 w = Engine::Screen::ScreenToWindow(screen);
    return picture.PixelAt(int(w.x), int(w.y));
}

// What every popup must satisfy; `root` holds everything the popup shows.
void checkScreen(Harness& game, Engine::GameObject& root, const Engine::Texture& before,
                 const std::string& name) {
    const auto after = screenshot(game, name);
    ASSERT_TRUE(after);
    const Engine::Vector2 window = game.Runtime().GetBackend().PixelSize();
    const ScreenBox area{0, 0, float(Engine::Screen::Width()), float(Engine::Screen::Height())};
    // The area the boxes are held to must itself be no wider than the real window, or a popup
    // could pass while running off its edge.
    ASSERT_LE(area.X1, window.x + 0.5f);
    int labels = 0;
    for (Engine::Text* text : root.GetComponentsInChildren<Engine::Text>()) {
        if (text->Value().empty() || !text->Rect())
            continue;
        SCOPED_TRACE(text->Value());
        const Engine::Vector2 size = text->Rect()->GetRect().Size();
        // Zero width would mean that a label with text drew nothing, which the upper limits below
        // would let through.
        EXPECT_GT(text->DrawnSize().x, 0);
        EXPECT_LE(text->DrawnSize().x, size.x + 1.0f);
        // Height is given more slack than width: an element 40 high accepts text up to 40 * 1.35 +
        // 1 = 55.
        EXPECT_LE(text->DrawnSize().y, size.y * 1.35f + 1.0f);
        EXPECT_TRUE(boxOf(*text->Rect()).Inside(area)) << describe(boxOf(*text->Rect()));
        ++labels;
    }
    // Without this a popup with no labels would pass, as the loop would have checked nothing.
    EXPECT_GT(labels, 0);
    std::vector<std::pair<std::string, ScreenBox>> buttons;
    for (XButton* button : root.GetComponentsInChildren<XButton>()) {
        const auto* rect = button->GetGameObject().GetComponent<Engine::RectTransform>();
        ASSERT_TRUE(rect);
        const ScreenBox b = boxOf(*rect);
        const std::string label = button->GetGameObject().Name();
        EXPECT_TRUE(b.Inside(area)) << label << " " << describe(b);
        // Compared only with the buttons already collected, and added to them afterwards, so each
        // pair is tested once and no button meets itself.
        for (const auto& [other, o] : buttons)
            EXPECT_FALSE(b.Overlaps(o)) << label << " and " << other;
        // Only the centre pixel is compared, so a button must differ there from what the baseline
        // showed at the same spot.
        EXPECT_NE(screenPixelAt(*after, b.Centre()), screenPixelAt(before, b.Centre()))
            << label << " is not drawn where it is";
        buttons.emplace_back(label, b);
    }
    EXPECT_GT(buttons.size(), 0u);
    // A picture that fills the screen keeps its own shape: cut to the window, not stretched.
    for (Engine::Image* image : root.GetComponentsInChildren<Engine::Image>()) {
        const auto* rect = image->GetGameObject().GetComponent<Engine::RectTransform>();
        // An image without a rect gets an empty box, which the size test below skips.
        const ScreenBox b = rect ? boxOf(*rect) : ScreenBox{};
        if (!image->GetSprite() || image->PreserveAspect || b.X1 - b.X0 < area.X1 - 1 ||
            b.Y1 - b.Y0 < area.Y1 - 1)
            continue;
        const Engine::Vector2 pixels = image->GetSprite()->PixelSize();
        // A square sprite on a 1280x720 element fails (1 against 1.78); on a 1280x1280 element
        // that runs past the window it passes.
        EXPECT_NEAR(pixels.x / pixels.y, (b.X1 - b.X0) / (b.Y1 - b.Y0), 0.01f)
            << image->GetGameObject().Name() << " is stretched";
    }
}

Engine::GameObject& topRoot() {
    ZZ::Controller* top = ZZ::SceneManager::Top();
    EXPECT_TRUE(top);
    return top->GetGameObject();
}

void openPause(Harness& game) {
    BackKey(game);
    game.Seconds(0.9);
}

// A missing object ends only this helper; the failure is recorded, but the calling case still goes
// on to return whatever is on top.
void tapNamed(Harness& game, const char* name) {
    Engine::GameObject* object = game.World().Find(name);
    ASSERT_TRUE(object) << name;
    Tap(game, *object);
    game.Seconds(0.9);
}

void endTheGame(Harness& game) {
    // The one free cell is (0, 7) and no move is made: the loaded position itself has to end the
    // game.
    ZUserData::GameData record =
        Harness::Record({"1111111.", "11111111", "11111111", "11111111", "11111111", "11111111",
                         "11111111", "11111111"},
                        {{9, 0, false}, {9, 1, false}, {9, 2, false}}, 250);
    record.IsBreakBestScore = true;
    game.Load(record);
    // A fixed wait on the game's clock, long enough for the ending sequence and the popup after
    // it.
    game.Seconds(6.0);
}

struct ScreenCase {
    // Becomes part of the test name, so it may hold only letters, digits and underscores.
    const char* Name;
    // Opens the screen and returns what it shows.
    std::function<Engine::GameObject&(Harness&)> Open;
};

const std::vector<ScreenCase>& screens() {
    // Built on first use, so the test name generator can call it without depending on the order of
    // static initialisation.
    static const std::vector<ScreenCase> all = {
        {"pause",
         [](Harness& game) -> Engine::GameObject& {
             openPause(game);
             // The play screen holds this popup itself, so it is not looked up through the scene
             // manager.
             return game.Play()._pausePopupMono->GetGameObject();
         }},
        {"settings",
         [](Harness& game) -> Engine::GameObject& {
             openPause(game);
             tapNamed(game, "BtnSettings");
             return topRoot();
         }},
        {"statistics",
         [](Harness& game) -> Engine::GameObject& {
             openPause(game);
             tapNamed(game, "BtnStatistics");
             return topRoot();
         }},
        {"restart",
         [](Harness& game) -> Engine::GameObject& {
             openPause(game);
             tapNamed(game, "BtnRestart");
             return topRoot();
         }},
        {"leaderboard",
         [](Harness& game) -> Engine::GameObject& {
             // Signed in before the menu opens; the leaderboard is then reached through BtnHome.
             LeaderboardManager::Authenticate();
             openPause(game);
             tapNamed(game, "BtnHome");
             return topRoot();
         }},
        {"gameover",
         [](Harness& game) -> Engine::GameObject& {
             endTheGame(game);
             return game.Play().GameOverUI->GetGameObject();
         }},
        {"rating",
         [](Harness& game) -> Engine::GameObject& {
             // Set before the game ends, since the game over works on this count; the popup itself
             // appears only after the tap on replay.
             Prefs::Set(Engine::Storage::Preferences(), Prefs::GameCount, 6);
             endTheGame(game);
             Tap(game, game.Play().GameOverUI->BtnReplay);
             game.Seconds(0.9);
             return topRoot();
         }},
    };
    return all;
}

struct WindowSize {
    int Width, Height;
};

class PopupInWindow : public testing::TestWithParam<std::tuple<size_t, WindowSize>> {};

TEST_P(PopupInWindow, ShowsInsideTheWindowWithEveryLabelFittingAndNothingOverlapping) {
    const ScreenCase& screen = screens()[std::get<0>(GetParam())];
    const WindowSize w = std::get<1>(GetParam());
    HarnessOptions options;
    options.WindowWidth = w.Width;
    options.WindowHeight = w.Height;
    Harness game(options);
    ASSERT_TRUE(game.Booted());
    const std::string name =
        std::string(screen.Name) + "-" + std::to_string(w.Width) + "x" + std::to_string(w.Height);
    // Must come before Open. The suffix keeps the later picture from overwriting this one in the
    // data folder.
    const auto before = screenshot(game, name + "-before");
    ASSERT_TRUE(before);
    Engine::GameObject& root = screen.Open(game);
    checkScreen(game, root, *before, name);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, PopupInWindow,
    testing::Combine(testing::Range(size_t{0}, size_t{7}),
                     testing::Values(WindowSize{1280, 720}, WindowSize{1920, 1080},
                                     WindowSize{400, 960}, WindowSize{800, 800})),
    [](const testing::TestParamInfo<std::tuple<size_t, WindowSize>>& info) {
        const WindowSize w = std::get<1>(info.param);
        // Gives names such as pause_1280x720, joined by an underscore because googletest does not
        // accept the hyphen used in the picture names.
        return std::string(screens()[std::get<0>(info.param)].Name) + "_" +
               std::to_string(w.Width) + "x" + std::to_string(w.Height);
    });

}  // namespace
