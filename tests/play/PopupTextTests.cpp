// The popups' texts fit their panels: every label of the game over popup is drawn no wider than
// its element, with the long "NEW BEST SCORE!" title and a long score, at window sizes from
// portrait to narrow.
#include <gtest/gtest.h>

#include "PlayHarness.h"
#include "platform/engine/core/backends/HeadlessBackend.h"
#include "platform/engine/render/Graphic.h"
#include "platform/engine/render/RectTransform.h"
#include "screens/popups/GameoverPopup.h"

using PlayTest::Harness;

TEST(PopupText, EveryGameOverLabelFitsItsElement) {
    struct Case {
        int Width, Height, Score;
    };
    for (const Case c : {Case{540, 960, 300}, Case{400, 960, 123456789}, Case{720, 1280, 99999}}) {
        SCOPED_TRACE(std::to_string(c.Width) + "x" + std::to_string(c.Height));
        Harness game;
        ASSERT_TRUE(game.Booted());
        auto& backend = static_cast<Engine::HeadlessBackend&>(game.Runtime().GetBackend());
        ASSERT_TRUE(backend.Resize(c.Width, c.Height));
        game.Frames(2);
        auto& popup = *game.Play().GameOverUI;
        auto data = std::make_shared<Scenes::Popups::GameOverData>();
        data->Score = c.Score;
        data->IsBreakBestScore = true;
        popup.Show(data);
        game.Seconds(1.2);
        ASSERT_TRUE(popup.PanelScoreHighScore->ActiveSelf());
        ASSERT_TRUE(backend.SaveScreenshot(game.World(), game.DataDir() + "/shot.png"));
        int checked = 0;
        for (Engine::Text* text :
             popup.PanelScoreHighScore->GetComponentsInChildren<Engine::Text>()) {
            const Engine::RectTransform* rect = text->Rect();
            ASSERT_TRUE(rect);
            if (text->Value().empty())
                continue;
            EXPECT_GT(text->DrawnSize().x, 0) << text->Value();
            EXPECT_LE(text->DrawnSize().x, rect->GetRect().width + 1.0f) << text->Value();
            ++checked;
        }
        EXPECT_GE(checked, 5);
    }
}
