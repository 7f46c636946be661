// The loading screen at the start in windows of every shape: its picture covers the whole
// window without being stretched out of shape, and the logo, the row of cells and the caption
// are whole, inside the window and apart. TOLVANIS_KEEP_SHOT=<prefix> keeps the screenshots.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "app/TestDriver.h"
#include "platform/engine/render/Graphic.h"
#include "platform/engine/render/RectTransform.h"
#include "platform/engine/render/Screen.h"
#include "platform/engine/render/Texture.h"
#include "platform/storage/FilePreferenceStore.h"
#include "screens/Loading.h"
#include "screens/framework/Controller.h"
#include "screens/framework/SceneManager.h"
#include "support/core/Constants.h"

namespace {

struct WindowSize {
    int Width, Height;
};

struct Box {
    float X0, Y0, X1, Y1;
    // The comparisons are strict, so boxes that merely share an edge do not overlap.
    bool Overlaps(const Box& o) const { return X0 < o.X1 && o.X0 < X1 && Y0 < o.Y1 && o.Y0 < Y1; }
    bool Inside(const Box& o) const {
        // Half a unit of slack on each side absorbs rounding in the layout.
        return X0 >= o.X0 - 0.5f && Y0 >= o.Y0 - 0.5f && X1 <= o.X1 + 0.5f && Y1 <= o.Y1 + 0.5f;
    }
    float Width() const { return X1 - X0; }
    float Height() const { return Y1 - Y0; }
};

Box boxOf(Engine::GameObject& object) {
    // Corners 0 and 2 are diagonal opposites, so their minimum and maximum give the box whichever
    // of them is lower. The object must have a RectTransform.
    Engine::Vector3 c[4];
    object.GetComponent<Engine::RectTransform>()->GetWorldCorners(c);
    return {std::min(c[0].x, c[2].x), std::min(c[0].y, c[2].y), std::max(c[0].x, c[2].x),
            std::max(c[0].y, c[2].y)};
}

// Compares red, green and blue, taken from the top three bytes of the pixel; the lowest byte is
// ignored. Adding 0.5 before the cut to int rounds to the nearest step: 0.353 * 255 = 90.0 becomes
// 90.
bool near(uint32_t rgba, Engine::Color c, int tolerance) {
    const int channels[] = {int(rgba >> 24), int((rgba >> 16) & 0xFF), int((rgba >> 8) & 0xFF)};
    const float want[] = {c.r, c.g, c.b};
    for (int i = 0; i < 3; ++i)
        if (std::abs(channels[i] - int(want[i] * 255 + 0.5f)) > tolerance)
            return false;
    return true;
}

class LoadingInWindow : public testing::TestWithParam<WindowSize> {};

TEST_P(LoadingInWindow, CoversTheWindowWithEverythingWholeAndApart) {
    const WindowSize w = GetParam();
    Engine::Storage::SetPreferences(nullptr);
    App::TestDriverOptions o;
    o.StartScene = Constants::Scenes::Entrance;
    o.Width = w.Width;
    o.Height = w.Height;
    App::TestDriver game(o);
    ASSERT_TRUE(game.Booted());
    game.Frames(3);
    ZZ::Controller* loading = ZZ::SceneManager::LoadingController();
    ASSERT_TRUE(loading && loading->GetGameObject().ActiveSelf());
    const std::string name = "loading-" + std::to_string(w.Width) + "x" + std::to_string(w.Height);
    const std::string path = game.DataDirectory() + "/" + name + ".png";
    ASSERT_TRUE(game.Screenshot(path));
    // The prefix is joined to the name as it stands, so a directory has to be given with its
    // trailing slash. An earlier shot of the same name is overwritten.
    if (const char* keep = std::getenv("TOLVANIS_KEEP_SHOT"))
        std::filesystem::copy_file(path, std::string(keep) + name + ".png",
                                   std::filesystem::copy_options::overwrite_existing);
    const Engine::Transform& root = loading->GetTransform();
    // ASSERT_* cannot be used in a lambda that returns a value, so a missing path is recorded with
    // EXPECT_TRUE and the loading screen's own object stands in, which lets the remaining checks
    // run.
    auto find = [&](const char* path) -> Engine::GameObject& {
        Engine::Transform* found = root.Find(path);
        EXPECT_TRUE(found) << path;
        return found ? found->GetGameObject() : loading->GetGameObject();
    };

    // The picture fills the game area in the picture's own shape.
    const Box area{0, 0, float(Engine::Screen::Width()), float(Engine::Screen::Height())};
    Engine::GameObject& background = find("Canvas/Background");
    const Box covered = boxOf(background);
    EXPECT_NEAR(covered.Width(), area.Width(), 1.0f);
    EXPECT_NEAR(covered.Height(), area.Height(), 1.0f);
    const auto* image = background.GetComponent<Engine::Image>();
    ASSERT_TRUE(image && image->GetSprite());
    const Engine::Vector2 pixels = image->GetSprite()->PixelSize();
    // The background's box was just shown to match the game area, so the picture keeps its shape
    // exactly when its own pixel ratio matches the area's. For an area of 540x960 that ratio is
    // 0.5625, give or take 0.01.
    EXPECT_NEAR(pixels.x / pixels.y, area.Width() / area.Height(), 0.01f) << "stretched";

    // Logo, cells and caption whole and apart; the picture shows the cells where they are.
    const Box logo = boxOf(find("Canvas/Logo")), cells = boxOf(find("Canvas/Loading/Cells")),
              caption = boxOf(find("Canvas/Loading/Caption"));
    for (const Box& b : {logo, cells, caption})
        EXPECT_TRUE(b.Inside(area));
    EXPECT_FALSE(logo.Overlaps(cells));
    EXPECT_FALSE(cells.Overlaps(caption));
    const auto shot = Engine::Texture::Load(path);
    ASSERT_TRUE(shot);
    const Box first = boxOf(find("Canvas/Loading/Cells/Cell0"));
    // The box is in screen units while the screenshot is read by window pixels, so the middle of
    // the first cell is converted before the lookup.
    const Engine::Vector2 cell0 =
        Engine::Screen::ScreenToWindow({(first.X0 + first.X1) / 2, (first.Y0 + first.Y1) / 2});
    // The wanted colour is 255, 90, 95 in bytes; with a tolerance of 40, green may lie between 50
    // and 130. This ties the layout boxes to what was really drawn.
    EXPECT_TRUE(near(shot->PixelAt(int(cell0.x), int(cell0.y)), {1.0f, 0.353f, 0.373f, 1}, 40))
        << std::hex << shot->PixelAt(int(cell0.x), int(cell0.y));
}

INSTANTIATE_TEST_SUITE_P(Windows, LoadingInWindow,
                         testing::Values(WindowSize{540, 960}, WindowSize{1280, 720},
                                         WindowSize{1920, 1080}, WindowSize{400, 960},
                                         WindowSize{800, 800}),
                         [](const testing::TestParamInfo<WindowSize>& info) {
                             // GoogleTest accepts letters, digits and underscores in these names,
                             // so the sizes are joined with an x, as in 540x960.
                             return std::to_string(info.param.Width) + "x" +
                                    std::to_string(info.param.Height);
                         });

}  // namespace

namespace {

// Gives null alike for a missing object, one without an image and an image without a sprite. The
// tests rely on that to see that a picture was let go, and comparing the returned addresses shows
// whether two images share one picture.
Engine::Texture* pictureOf(Engine::Transform& root, const char* path) {
    Engine::Transform* found = root.Find(path);
    const auto* image = found ? found->GetGameObject().GetComponent<Engine::Image>() : nullptr;
    return image && image->GetSprite() ? image->GetSprite()->Picture.get() : nullptr;
}

// The real start hands over from the loading screen to the play screen: the picture of it that
// fades out draws the loading screen's own pictures (already in the renderer, not loaded and
// uploaded again in the start's busiest frame), the hidden screen lets them go, and they leave
// memory with the curtain. Shown again, the screen has its pictures back.
TEST(LoadingHandOver, TheCurtainDrawsTheScreensOwnPicturesAndTheyGoWithIt) {
    Engine::Storage::SetPreferences(nullptr);
    App::TestDriver game;
    ASSERT_TRUE(game.Booted());
    game.Frames(3);
    ZZ::Controller* loading = ZZ::SceneManager::LoadingController();
    ASSERT_TRUE(loading && loading->GetGameObject().ActiveSelf());
    Engine::Transform& canvas = *loading->GetTransform().Find("Canvas");
    // Weak references, so that the test does not keep the sprites alive itself; expired() then
    // tells when their last owner has released them.
    std::weak_ptr<Engine::Sprite> background, logo;
    for (auto [path, kept] : {std::pair{"Background", &background}, std::pair{"Logo", &logo}}) {
        const auto* image = canvas.Find(path)->GetGameObject().GetComponent<Engine::Image>();
        ASSERT_TRUE(image && image->GetSprite()) << path;
        *kept = image->GetSprite();
    }

    Engine::GameObject* curtain = nullptr;
    // The moment of the hand-over is not fixed, so the curtain is looked for after each frame, for
    // 600 frames at most. Stepping one frame at a time catches it before its fade has ended.
    for (int frame = 0; frame < 600 && !curtain; ++frame) {
        game.Frames(1);
        curtain = game.World().Find(Scenes::Loading::CurtainName);
    }
    ASSERT_NE(curtain, nullptr) << "the loading screen never handed over";
    EXPECT_FALSE(loading->GetGameObject().ActiveSelf());
    // The sprites must still be alive here, or lock() would give null. As the hidden screen's
    // images are empty by now, this also shows that the curtain holds the pictures on its own.
    EXPECT_EQ(pictureOf(curtain->GetTransform(), "Background"), background.lock()->Picture.get());
    EXPECT_EQ(pictureOf(curtain->GetTransform(), "Logo"), logo.lock()->Picture.get());
    EXPECT_EQ(pictureOf(canvas, "Background"), nullptr);
    EXPECT_EQ(pictureOf(canvas, "Logo"), nullptr);
    EXPECT_EQ(pictureOf(canvas, "Loading/Cells/Cell0"), nullptr);

    // One second outlasts the curtain's fade. With the curtain gone nothing may hold the sprites
    // any longer.
    game.Seconds(1.0);
    EXPECT_EQ(game.World().Find(Scenes::Loading::CurtainName), nullptr);
    EXPECT_TRUE(background.expired());
    EXPECT_TRUE(logo.expired());

    // The old sprites have expired, so the screen has to obtain its pictures anew when it is
    // switched on.
    ZZ::SceneManager::Loading(true);
    EXPECT_NE(pictureOf(canvas, "Background"), nullptr);
    EXPECT_NE(pictureOf(canvas, "Logo"), nullptr);
    EXPECT_NE(pictureOf(canvas, "Loading/Cells/Cell0"), nullptr);
    ZZ::SceneManager::Loading(false);
}

}  // namespace
