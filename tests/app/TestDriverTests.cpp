// The whole application booted headless by the test driver.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/TestDriver.h"
#include "platform/core/Random.h"
#include "platform/engine/core/device/Application.h"
#include "platform/engine/core/device/Toast.h"
#include "platform/engine/render/Graphic.h"
#include "platform/engine/render/ImageLibrary.h"
#include "platform/engine/render/Screen.h"
#include "platform/storage/Storage.h"

#include "app/Showcase.h"

using namespace Engine;

namespace {

// The start scene's button: where to tap it and the label that shows the effect.
struct ButtonFacts {
    // In reference coordinates, the space TapReference and ReferenceToScreen take, so it stays
    // valid whatever size the window has.
    Vector2 Centre;
    const char* Label;
    // The text the label holds until the first tap. Tests compare against this and never spell out
    // the text that follows a tap.
    const char* Before;
};

// The centre is computed from the showcase's own rectangle, so it follows a change of layout. The
// two strings must match the label's object name and starting text in the scene.
ButtonFacts button() {
    return {Showcase::ButtonRect.Center(), "Counter", "Tap the button"};
}

// These tests drive the engine's widget showcase, a scene of its own.
App::TestDriverOptions showcase() {
    // Most tests start here; the one about SDL_image uses default options instead, because it is
    // about the game's own start.
    App::TestDriverOptions o;
    o.StartScene = App::GameApp::ShowcaseScene;
    return o;
}

// An object that is not found, or one without a Text, gives "<missing>", so a comparison with the
// expected text fails with a readable value instead of following a null pointer.
std::string labelText(World& world, const char* name) {
    GameObject* o = world.Find(name);
    Text* text = o ? o->GetComponent<Text>() : nullptr;
    return text ? text->Value() : "<missing>";
}

TEST(TestDriver, BootsWithATemporaryDataDirectoryAndLoadsTheStartScene) {
    // Declared outside the inner block because the path is needed again after the driver has been
    // destroyed.
    std::string dir;
    {
        App::TestDriver game(showcase());
        ASSERT_TRUE(game.Booted());
        dir = game.DataDirectory();
        EXPECT_TRUE(std::filesystem::is_directory(dir));
        EXPECT_EQ(Storage::DataPath(), dir);
        EXPECT_EQ(Application::PersistentDataPath(), dir);
        EXPECT_TRUE(Application::IsHeadless());
        EXPECT_FALSE(game.World().IsSceneLoaded(App::GameApp::ShowcaseScene));
        game.Frames(1);  // the load asked for at boot completes in the first frame
        EXPECT_TRUE(game.World().IsSceneLoaded(App::GameApp::ShowcaseScene));
        EXPECT_EQ(labelText(game.World(), button().Label), button().Before);
    }
    EXPECT_FALSE(std::filesystem::exists(dir));  // cleaned up with the driver
}

TEST(TestDriver, TappingTheButtonChangesItsLabelAndAScreenshotIsWritten) {
    App::TestDriver game(showcase());
    ASSERT_TRUE(game.Booted());
    // The scene asked for at boot is loaded during the first frame, so the button exists by the
    // time the tap is sent.
    game.Frames(2);
    game.TapReference(button().Centre);
    game.Seconds(0.2);
    EXPECT_NE(labelText(game.World(), button().Label), button().Before);
    const std::string shot = game.DataDirectory() + "/shot.png";
    ASSERT_TRUE(game.Screenshot(shot));
    // A lower bound only: it rules out an empty or header-sized file without tying the test to the
    // exact picture.
    EXPECT_GT(std::filesystem::file_size(shot), 1000u);
}

// Asks the kernel rather than the engine: on Linux this file has a line for each mapping of the
// process, with the path of the library behind it. The answer covers the whole process, not one
// driver. If the file cannot be opened, the first getline fails and the result is false.
bool imageLibraryMapped() {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find("libSDL2_image") != std::string::npos)
            return true;
    return false;
}

// The game's own pictures are packed and unpacked by our codec: the start, the loading screen
// and the play screen never load SDL_image; the first screenshot does.
TEST(TestDriver, TheGameLoadsSdlImageOnlyForItsFirstPng) {
    App::TestDriverOptions options;
    options.RenderEveryFrame = true;
    App::TestDriver game(options);
    ASSERT_TRUE(game.Booted());
    game.Seconds(3.0);  // the play screen, its popups made ahead
    // Proves that the play screen was reached; without it the two checks below could pass on a
    // game that never got that far.
    ASSERT_NE(game.World().Find("Board"), nullptr);
    EXPECT_FALSE(ImageLibrary::Loaded());
    EXPECT_FALSE(imageLibraryMapped());
    const std::string shot = game.DataDirectory() + "/shot.png";
    ASSERT_TRUE(game.Screenshot(shot));
    EXPECT_GT(std::filesystem::file_size(shot), 1000u);
    // The engine's own flag and the process map must both change, so a flag set without a real
    // load, or a load behind the flag's back, is caught.
    EXPECT_TRUE(ImageLibrary::Loaded());
    EXPECT_TRUE(imageLibraryMapped());
}

TEST(TestDriver, TapObjectFindsTheButtonOnScreen) {
    App::TestDriver game(showcase());
    game.Frames(2);
    GameObject* label = game.World().Find(button().Label);
    ASSERT_NE(label, nullptr);
    // The expected spot comes from the showcase's rectangle and the actual one from the live
    // object, so the two routes to the screen must agree to within a pixel.
    const Vector2 centre = game.ReferenceToScreen(button().Centre);
    const char* name = "Play Button";
    GameObject* target = game.World().Find(name);
    ASSERT_NE(target, nullptr);
    EXPECT_NEAR(game.ScreenPositionOf(*target).x, centre.x, 1.0f);
    EXPECT_NEAR(game.ScreenPositionOf(*target).y, centre.y, 1.0f);
    EXPECT_TRUE(game.TapObject(name));
    game.Frames(1);
    EXPECT_NE(labelText(game.World(), button().Label), button().Before);
    // A name that matches nothing is reported through the return value.
    EXPECT_FALSE(game.TapObject("No Such Object"));
}

TEST(TestDriver, AResizedWindowLetterboxesAndTheButtonStillAnswers) {
    App::TestDriver game(showcase());
    game.Frames(2);
    ASSERT_TRUE(game.Backend().Resize(900, 900));  // wider than portrait: bars left and right
    game.Frames(1);
    // Screen describes the picture between the bars, not the window: it keeps the full 900 in
    // height and is narrower than the 900 of the window.
    EXPECT_EQ(Screen::Height(), 900);
    EXPECT_LT(Screen::Width(), 900);
    // The same reference point as before the resize, so the conversion has to allow for the new
    // scale and the left bar.
    game.TapReference(button().Centre);
    game.Frames(1);
    EXPECT_NE(labelText(game.World(), button().Label), button().Before);
}

TEST(TestDriver, TapOutsideTheButtonDoesNothing) {
    App::TestDriver game(showcase());
    game.Frames(2);
    // A reference point near the corner, away from the button. The frames after it give a wrong
    // reaction time to show in the label.
    game.TapReference({20, 20});
    game.Frames(2);
    EXPECT_EQ(labelText(game.World(), button().Label), button().Before);
}

TEST(TestDriver, SeedMakesRandomDrawsReproducible) {
    std::vector<int> first, second;
    // Each pass boots a new driver with the same seed. The first pass has already advanced the
    // global generator, so equal lists show that starting a driver seeds it again.
    for (auto* draws : {&first, &second}) {
        App::TestDriverOptions options = showcase();
        options.Seed = 77;
        App::TestDriver game(options);
        for (int i = 0; i < 8; ++i)
            draws->push_back(Random::Global().Range(0, 1000));
    }
    EXPECT_EQ(first, second);
}

TEST(TestDriver, QuitEndsTheFrames) {
    App::TestDriver game(showcase());
    game.Frames(1);
    // The request takes effect through the return value: Frames gives false once the application
    // is to end.
    Application::Quit();
    EXPECT_FALSE(game.Frames(1));
}

}  // namespace

namespace {

TEST(TestDriver, ToastsShowOneAtATimeAndSurviveSceneLoads) {
    App::TestDriver game(showcase());
    game.Frames(2);
    // Both are requested before any frame runs, so the second has to wait in the queue while the
    // first is shown.
    Toast::Show("First");
    Toast::Show("Second", true);
    game.Frames(1);
    GameObject* toast = game.World().Find("Toast");
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->GetTransform().Find("Text")->GetGameObject().GetComponent<Text>()->Value(),
              "First");
    game.World().LoadScene(App::GameApp::ShowcaseScene);  // a single load keeps the presenter
    // Long enough for the first toast to run out and the second to take its place, with the scene
    // load happening in between.
    game.Seconds(Toast::ShortSeconds + 0.5);
    // Looked up again rather than reusing the earlier pointer, which may not outlast the first
    // toast.
    toast = game.World().Find("Toast");
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->GetTransform().Find("Text")->GetGameObject().GetComponent<Text>()->Value(),
              "Second");
    game.Seconds(Toast::LongSeconds + 0.5);
    EXPECT_EQ(game.World().Find("Toast"), nullptr);  // hidden once the queue is empty
}

}  // namespace
