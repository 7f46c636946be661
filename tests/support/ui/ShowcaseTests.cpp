// The showcase scene drawn headless with the software renderer, checked against what it must
// show: the button in its colour, the labels' letters, the panel, the background elsewhere.
#include <gtest/gtest.h>

#include "app/Showcase.h"
#include "platform/core/PreferenceStore.h"
#include "platform/engine/core/input/Input.h"
#include "platform/engine/render/RenderFixture.h"
#include "support/ui/AudioPlayer.h"

using namespace Engine;
using RenderTest::Near;
using RenderTest::Rgb;

namespace {

Rgb rgbOf(Color c) {
    return {Color::ToByte(c.r), Color::ToByte(c.g), Color::ToByte(c.b)};
}

class ShowcaseTest : public RenderTest::RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();  // 540x960: half the reference size
        input.MakeCurrent();
        Showcase::Build(world, prefs);
        for (int i = 0; i < 3; ++i)
            world.Step(1.0 / 60);
        Draw();
    }
    // Pixel at a point given in reference pixels.
    Rgb AtReference(float x, float y) const { return AtScreen(x * 0.5f, y * 0.5f); }
    // Pixels in a reference rectangle much brighter than the panel and background.
    int BrightPixels(Rect r) const {
        int count = 0;
        for (float x = r.x; x < r.XMax(); x += 2)
            for (float y = r.y; y < r.YMax(); y += 2)
                if (AtReference(x, y).R > 180 && AtReference(x, y).B > 180)
                    ++count;
        return count;
    }
    InputSystem input;
    MemoryPreferenceStore prefs;
};

TEST_F(ShowcaseTest, ShowsTheButtonLabelsAndPanelOverTheBackground) {
    const Rect b = Showcase::ButtonRect;
    // Inside the button, clear of its caption and its rounded corners.
    EXPECT_TRUE(Near(AtReference(b.x + 50, b.y + b.height / 2), rgbOf(Showcase::ButtonColor)));
    EXPECT_TRUE(Near(AtReference(b.XMax() - 50, b.y + 30), rgbOf(Showcase::ButtonColor)));
    // The caption's dark letters sit in the middle of the button.
    int dark = 0;
    for (float x = b.x + 120; x < b.XMax() - 120; x += 2)
        if (AtReference(x, b.y + b.height / 2).R < 120)
            ++dark;
    EXPECT_GT(dark, 5);

    EXPECT_GT(BrightPixels(Showcase::TitleRect), 400);   // "TOLVANIS"
    EXPECT_GT(BrightPixels(Showcase::NoticeRect), 150);  // "NOTICE" from the text table
    EXPECT_TRUE(Near(AtReference(200, 560), rgbOf(Showcase::PanelColor)));
    EXPECT_TRUE(Near(AtReference(40, 1500), rgbOf(Showcase::BackgroundColor)));
    EXPECT_TRUE(Near(AtReference(1060, 20), rgbOf(Showcase::BackgroundColor)));
}

TEST_F(ShowcaseTest, CellsShowInTheirColoursOnTheRow) {
    // The first cell (red) sits left of the centre on the cell row.
    const Rgb first = AtReference(540 - 2.5f * 130, Showcase::CellRowY);
    EXPECT_GT(first.R, first.G + 60);
    const Rgb last = AtReference(540 + 2.5f * 130, Showcase::CellRowY);  // violet
    EXPECT_GT(last.B, last.G + 60);
}

TEST_F(ShowcaseTest, TappingTheButtonClicksCountsAndBursts) {
    AudioPlayer* audio = AudioPlayer::Instance();
    ASSERT_NE(audio, nullptr);
    const uint64_t sounds = audio->SoundSource().OneShotCount();
    const Rect b = Showcase::ButtonRect;
    const Vector2 centre{b.Center().x * 0.5f, b.Center().y * 0.5f};
    input.PointerDown(centre);
    input.Dispatch(0);
    world.Step(1.0 / 60);
    Draw();
    // Pressed: the plate darkens.
    const Rgb pressed = AtReference(b.x + 50, b.y + b.height / 2);
    EXPECT_LT(pressed.R, Color::ToByte(Showcase::ButtonColor.r) - 20);
    input.PointerUp(centre);
    input.Dispatch(0);
    world.Step(1.0 / 60);
    Draw();
    EXPECT_EQ(audio->SoundSource().OneShotCount(), sounds + 1);
    EXPECT_TRUE(Near(AtReference(b.x + 50, b.y + b.height / 2), rgbOf(Showcase::ButtonColor)));
    EXPECT_GT(System().LastFrame().WorldItems, 6);  // the cells and the burst
}

}  // namespace
