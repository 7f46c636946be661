/*
 * Runs the asset manager against real files in a scratch resource folder. Both the resource root
 * and the asset cache are static, so the fixture swaps the root, clears the cache around each test
 * and puts the old root back. The tests then follow an asset from file to cache and check when a
 * result, even a failed one, is kept, when it is looked up again, and which requests are refused.
 */
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>  // getpid: one scratch folder per test process
#include <fstream>

#include "common/TempDir.h"
#include "platform/core/Log.h"
#include "platform/engine/render/Resources.h"
#include "support/ui/AssetManager.h"

using namespace Engine;

namespace {

// A resource folder of its own with two pictures and a text file.
class AssetManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The old root has to be read before SetRoot replaces it, or TearDown could not restore
        // it.
        previousRoot = Resources::Root();
        std::filesystem::create_directories(root / "Texts");
        savePicture("Texts/great.png", 6, 4, 0x20C040FFu);
        savePicture("GameOver/bg_neon_00.png", 2, 8, 0xFF0000FFu);
        std::ofstream(root / "weights.json") << R"({"a": 1})";
        // The name promises a picture but the content is plain text, so the file is found and
        // decoding fails.
        std::ofstream(root / "Texts/broken.png") << "not a png";
        Resources::SetRoot(root.string());
        // The cache may still hold results from an earlier test under the same names, so it is
        // emptied once the new root is set.
        AssetManager::ClearAllCachedAssets();
    }
    void TearDown() override {
        AssetManager::ClearAllCachedAssets();
        Resources::SetRoot(previousRoot);
    }
    void savePicture(const std::string& name, int w, int h, uint32_t rgba) {
        std::filesystem::create_directories((root / name).parent_path());
        auto picture = Texture::Solid(w, h, rgba, name);
        // A failed assertion here ends this helper, not the test that called it.
        ASSERT_EQ(IMG_SavePNG(picture->Surface(), (root / name).string().c_str()), 0);
    }
    Testing::TempDir _scratch{"tolvanis-assets"};
    // Initialised from _scratch, so it has to stay declared after it.
    std::filesystem::path root = _scratch.Dir();
    std::string previousRoot;
};

TEST_F(AssetManagerTest, PngPathsAreDecodedOnceAndServedFromTheCache) {
    auto sprite = AssetManager::GetSprite("GameOver/bg_neon_00.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->Width, 2);
    EXPECT_EQ(sprite->Height, 8);
    EXPECT_EQ(sprite->Pivot, Vector2(0.5f, 0.5f));
    // The comparison is between pointers: the same object must come back, not an equal copy.
    EXPECT_EQ(AssetManager::GetSprite("GameOver/bg_neon_00.png"), sprite);
    // Still the cached one after the file is gone.
    std::filesystem::remove(root / "GameOver/bg_neon_00.png");
    EXPECT_EQ(AssetManager::GetSprite("GameOver/bg_neon_00.png"), sprite);
    AssetManager::ClearAllCachedAssets();
    // With the cache empty the file is looked for again, and it was removed above.
    EXPECT_EQ(AssetManager::GetSprite("GameOver/bg_neon_00.png"), nullptr);
}

TEST_F(AssetManagerTest, NamesWithoutExtensionLoadTypedAndMissingOnesStayEmpty) {
    auto sprite = AssetManager::GetAsset<Sprite>("Texts/great");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->Picture->PixelAt(0, 0), 0x20C040FFu);
    // The untyped call finds the entry that the typed call made under the same name.
    EXPECT_EQ(AssetManager::GetSprite("Texts/great"), sprite);

    EXPECT_EQ(AssetManager::GetAsset<Sprite>("Texts/missing"), nullptr);
    EXPECT_TRUE(AssetManager::IsCached("Texts/missing"));  // looked for once
    // The file exists from here on, but the remembered miss still answers until that entry is
    // unloaded.
    savePicture("Texts/missing.png", 1, 1, 0xFFFFFFFFu);
    EXPECT_EQ(AssetManager::GetAsset<Sprite>("Texts/missing"), nullptr);  // until cleared
    AssetManager::UnloadAsset("Texts/missing");
    EXPECT_NE(AssetManager::GetAsset<Sprite>("Texts/missing"), nullptr);

    auto text = AssetManager::GetAsset<TextAsset>("weights");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Text, R"({"a": 1})");
}

TEST_F(AssetManagerTest, RawDataThatIsNotAPictureIsNotCached) {
    LogCapture log;
    // Unlike the missing name in the test above, a failed raw load leaves no entry, whether the
    // file is broken or absent.
    EXPECT_EQ(AssetManager::GetSpriteFromRawData("Texts/broken.png"), nullptr);
    EXPECT_EQ(AssetManager::GetSpriteFromRawData("Texts/nothing.png"), nullptr);
    EXPECT_FALSE(AssetManager::IsCached("Texts/broken.png"));
    EXPECT_FALSE(AssetManager::IsCached("Texts/nothing.png"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Texts/broken.png"));
}

TEST_F(AssetManagerTest, AnAssetCachedAsAnotherTypeIsRefusedWithAnError) {
    // The first request fixes the entry's type as text; a later request for a sprite under that
    // name gets null and one error instead of a wrongly typed object.
    ASSERT_NE(AssetManager::GetAsset<TextAsset>("weights"), nullptr);
    LogCapture log;
    EXPECT_EQ(AssetManager::GetAsset<Sprite>("weights"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_NE(AssetManager::GetAsset<TextAsset>("weights"), nullptr);  // the entry is intact
}

TEST_F(AssetManagerTest, NamesCannotLeaveTheResourceFolder) {
    LogCapture log;
    // Both ways out are covered, climbing with a parent step and naming an absolute path.
    EXPECT_EQ(AssetManager::GetSprite("../outside.png"), nullptr);
    EXPECT_EQ(AssetManager::GetAsset<TextAsset>("/etc/passwd"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "outside the resource folder"));
}

}  // namespace
