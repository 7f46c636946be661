/*
 * Shows the local games service's top scores in a fixed set of rows. Register supplies a builder
 * that creates the rows once and tells the service how to open the scene; each activation then
 * refills those rows from the service's current list. Rows without an entry are switched off, and
 * one row at most is marked as the player's. The close handler is attached when the screen is
 * shown and removed when it is hidden.
 */
#include "screens/popups/LeaderboardScreen.h"

#include "platform/engine/render/Graphic.h"
#include "platform/services/games/LocalGamesService.h"
#include "screens/framework/KeyFocus.h"
#include "screens/framework/SceneManager.h"
#include "screens/framework/ScreenBuilder.h"
#include "screens/popups/PopupBuild.h"
#include "services/leaderboard/Leaderboard.h"

namespace Scenes::Popups {
namespace {

using Engine::Games::LocalGamesService;

constexpr Engine::Color RowColor = Engine::Color::FromBytes(0x14, 0x18, 0x36, 0xB0);
// A light gold tint that sets the player's row apart from the dark ones.
constexpr Engine::Color PlayerRowColor = Engine::Color::FromBytes(0xFF, 0xD2, 0x4A, 0x50);

}  // namespace

void LeaderboardScreen::OnActive(ZZ::DataPtr data) {
    if (Focus)
        Focus->Open();
    (void)data;
    fill();
}

// The scores are read when the screen opens: a score sent just before shows at once.
void LeaderboardScreen::fill() {
    const auto entries =
        LocalGamesService::Instance().TopScores(GamesServiceManager::LeaderboardId);
    const std::string me = LocalGamesService::Instance().UserId();
    // Both results are reset first, since the screen is refilled on each opening and the last
    // values must not carry over.
    _marked = -1;
    _shown = 0;
    for (size_t i = 0; i < Rows.size(); ++i) {
        Row& row = Rows[i];
        // Rows and entries are matched by index. Surplus rows are hidden, and entries beyond the
        // last row would not be shown.
        const bool used = i < entries.size();
        row.Root->SetActive(used);
        if (!used)
            continue;
        ++_shown;
        const auto& entry = entries[i];
        // The player's entry is their best score: the first of theirs, the list being sorted.
        const bool mine = _marked < 0 && entry.UserId == me;
        // From here on the test above fails for later entries. If the player holds places 2 and 4,
        // index 1 is stored, row 2 gets the mark and row 4 looks like anyone else's.
        if (mine)
            _marked = static_cast<int>(i);
        row.Rank->SetValue(std::to_string(i + 1));
        row.Score->SetValue(std::to_string(entry.Score));
        // An entry without a date shows a dash, so the column does not look broken.
        row.Date->SetValue(entry.Date.empty() ? "-" : entry.Date);
        // Colour and mark are set on each used row, also when it is not the player's, because the
        // row may have been the marked one last time.
        row.Plate->SetColor(mine ? PlayerRowColor : RowColor);
        row.Mark->SetActive(mine);
    }
    // The note appears only when no row was filled.
    if (EmptyNote)
        EmptyNote->SetActive(_shown == 0);
}

void LeaderboardScreen::OnShown() {
    if (CloseBtn)
        CloseBtn->AddOnClicked([](XButton&) { ZZ::SceneManager::Close(true); });
}

// Clears the listeners that OnShown added; otherwise each reopening would add another and one tap
// would ask to close several times.
void LeaderboardScreen::OnHidden() {
    if (Focus)
        Focus->Close();
    if (CloseBtn)
        CloseBtn->RemoveAllListeners();
}

void LeaderboardScreen::OnKeyBack() {
    ZZ::SceneManager::Close(true);
}

// Call this for the world that is to offer the screen. The layout is written as a callback that
// receives the screen and its controller, and it fills the controller's public fields that fill()
// later uses.
void LeaderboardScreen::Register(Engine::World& world) {
    ZZ::RegisterScreen<
        LeaderboardScreen>(world, Scene, [](ZZ::ScreenBuilder& screen, LeaderboardScreen& self) {
        Engine::GameObject& canvas = screen.AddCanvas("Canvas", PopupBuild::DialogLayer);
        PopupBuild::Dimmer(canvas.GetTransform(), 0.7f);
        Engine::GameObject& slide = screen.AddPanel(canvas);
        screen.UseSlideAnimation(slide, ZZ::SceneCanvasAnimation::AnimationDirection::FROM_BOTTOM);
        Engine::GameObject& body =
            PopupBuild::Body(slide.GetTransform(), {960, 1500}, "LEADERBOARD");
        Engine::Transform& content = body.GetTransform();
        using UiBuild::Centered;
        using UiBuild::Label;
        const Engine::Color caption = PopupBuild::White.WithAlpha(0.6f);
        Label(content, "RankCaption", Centered({-330, 520}, {160, 60}), "#", 40, caption);
        Label(content, "ScoreCaption", Centered({-60, 520}, {340, 60}), "SCORE", 40, caption);
        Label(content, "DateCaption", Centered({270, 520}, {300, 60}), "DATE", 40, caption);
        // One row for each entry the service can keep, so a full list fits without scrolling.
        for (size_t i = 0; i < LocalGamesService::MaxEntries; ++i) {
            // Rows go down in steps of 92 and are 80 high, which leaves a gap of 12: the first is
            // centred at 430, the second at 338.
            const float y = 430 - static_cast<float>(i) * 92;
            Row row;
            row.Plate =
                &PopupBuild::Plate(content, "Row" + std::to_string(i + 1),
                                   Centered({0, y}, {860, 80}), "UI/list_row", RowColor, 24);
            Engine::Transform& r = row.Plate->GetTransform();
            row.Root = &row.Plate->GetGameObject();
            row.Rank = &Label(r, "Rank", Centered({-330, 0}, {160, 70}), "", 48, PopupBuild::White);
            row.Score =
                &Label(r, "Score", Centered({-60, 0}, {340, 70}), "", 52, PopupBuild::White);
            row.Date = &Label(r, "Date", Centered({270, 0}, {300, 70}), "", 40, PopupBuild::White);
            auto& mark = PopupBuild::Plate(r, "Mark", Centered({-400, 0}, {64, 54}),
                                           "UI/icon_crown", PopupBuild::Gold, 12);
            mark.PreserveAspect = true;
            row.Mark = &mark.GetGameObject();
            // Stored in order from the top, as fill() relies on index 0 being rank 1.
            self.Rows.push_back(row);
        }
        self.EmptyNote =
            &Label(content, "Empty", Centered({0, 200}, {800, 160}),
                   "No scores yet.\nFinish a game to get on the board!", 48, PopupBuild::White)
                 .GetGameObject();
        self.CloseBtn =
            &PopupBuild::WideButton(content, "CloseBtn", Centered({0, -610}, {440, 150}),
                                    "UI/button_blue", Engine::Color::FromHex(0x3C8CE6), "CLOSE");
        self.Focus = &ZZ::AddKeyFocus(self.GetGameObject(), {self.CloseBtn});
    });
    // The function captures nothing, so the service can keep it after Register returns. The id it
    // is given is ignored, since there is a single leaderboard screen.
    LocalGamesService::Instance().SetLeaderboardScreen(
        [](const std::string&) { ZZ::SceneManager::View(Scene, false, true); });
}

}  // namespace Scenes::Popups
