/*
 * Shows the play statistics as captioned values and a bar chart of recent scores. Register builds
 * a fixed set of labels and bars; each OnActive then calls fill, which writes the texts and
 * resizes, recolours or hides the bars without creating new ones. The captions, the value labels
 * and the strings made in fill are matched by index alone, so a new figure must be added at the
 * same place in the captions and in fill.
 */
#include "screens/popups/StatisticsScreen.h"

#include <algorithm>
#include <cstdio>

#include "persistence/GameProfiles.h"
#include "platform/engine/render/Graphic.h"
#include "screens/framework/KeyFocus.h"
#include "screens/framework/SceneManager.h"
#include "screens/framework/ScreenBuilder.h"
#include "screens/popups/PopupBuild.h"

namespace Scenes::Popups {
namespace {

constexpr float ChartWidth = 860;
constexpr float ChartBottom = -520;  // the bars stand on this line of the body
constexpr Engine::Color BarColor = Engine::Color::FromHex(0x4FC3F7);
constexpr Engine::Color BestBarColor = PopupBuild::Gold;
constexpr Engine::Color LastBarColor = Engine::Color::FromHex(0x35C46A);

// The remainder keeps the text short enough for the buffer: 5 gives "05" and 123 gives "23".
std::string twoDigits(int32_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", static_cast<int>(value % 100));
    return text;
}

}  // namespace

// Built once, on the first call. Its size decides how many value labels Register creates.
const std::vector<std::string>& StatisticsScreen::Captions() {
    static const std::vector<std::string> captions = {
        "Games played",  "Best score", "Average score", "Last score",
        "Lines cleared", "Best combo", "Time played"};
    return captions;
}

std::string StatisticsScreen::FormatDuration(int32_t seconds) {
    // A negative duration counts as zero and reads "0 s".
    seconds = std::max(0, seconds);
    // For 3900 seconds this gives 1 hour, 65 % 60 = 5 minutes and 0 seconds, shown as "1 h 05
    // min". From one hour up the seconds are left out.
    const int32_t hours = seconds / 3600, minutes = seconds / 60 % 60, secs = seconds % 60;
    if (hours > 0)
        return std::to_string(hours) + " h " + twoDigits(minutes) + " min";
    if (minutes > 0)
        return std::to_string(minutes) + " min " + twoDigits(secs) + " s";
    return std::to_string(secs) + " s";
}

void StatisticsScreen::OnActive(ZZ::DataPtr data) {
    if (Focus)
        Focus->Open();
    (void)data;
    fill();
}

// Read when the screen opens: a game that has just ended shows at once.
void StatisticsScreen::fill() {
    const Profile::StatisticsService* service = Profile::GameProfiles::Statistics();
    // The service may be null; a default record then stands in and the screen still opens. The
    // record is held by value here, which keeps the reference to its scores below valid.
    const Profile::StatisticsData stats = service ? service->Data() : Profile::StatisticsData{};
    const int32_t average = service ? service->AverageScore() : 0;
    const std::vector<std::string> values = {std::to_string(stats.GamesPlayed),
                                             std::to_string(stats.BestScore),
                                             std::to_string(average),
                                             std::to_string(stats.LastScore),
                                             std::to_string(stats.LinesCleared),
                                             std::to_string(stats.BestCombo) + " lines",
                                             FormatDuration(stats.SecondsPlayed)};
    // Stops at the shorter list, so a label without a value keeps its text and a value without a
    // label is dropped.
    for (size_t i = 0; i < Values.size() && i < values.size(); ++i)
        Values[i]->SetValue(values[i]);

    const std::vector<int32_t>& scores = stats.RecentScores;
    // max_element returns the end of an empty list, which must not be dereferenced, hence the
    // check first.
    const int32_t top = scores.empty() ? 0 : *std::max_element(scores.begin(), scores.end());
    _shownBars = 0;
    // Walks the bars, not the scores, so bars without a score are switched off even if an earlier
    // opening had lit them.
    for (size_t i = 0; i < Bars.size(); ++i) {
        Engine::Image& bar = *Bars[i];
        const bool used = i < scores.size();
        bar.GetGameObject().SetActive(used);
        if (!used)
            continue;
        ++_shownBars;
        // A score of 0 still shows as a sliver, so every game has its bar.
        const float share = top > 0 ? static_cast<float>(scores[i]) / static_cast<float>(top) : 0;
        // With a top score of 800, a score of 200 gives 0.25 * 360 = 90 units, while a score of 5
        // gives 2.25 and is raised to 6.
        const float height = std::max(6.0f, share * ChartHeight);
        auto* rect = bar.GetGameObject().GetComponent<Engine::RectTransform>();
        // Only the height changes; the width stays as Register set it from the slot size.
        rect->SetSizeDelta({rect->SizeDelta().x, height});
        const bool last = i + 1 == scores.size();
        // The newest game keeps its own colour even when it is also the best. Other games that tie
        // for the best all get the best colour.
        bar.SetColor(last ? LastBarColor : scores[i] == top ? BestBarColor : BarColor);
    }
    if (EmptyNote)
        EmptyNote->SetActive(scores.empty());
}

void StatisticsScreen::OnShown() {
    if (CloseBtn)
        CloseBtn->AddOnClicked([](XButton&) { ZZ::SceneManager::Close(true); });
}

void StatisticsScreen::OnHidden() {
    if (Focus)
        Focus->Close();
    // Pairs with OnShown, which adds the listener anew each time; otherwise one press would ask to
    // close more than once.
    if (CloseBtn)
        CloseBtn->RemoveAllListeners();
}

void StatisticsScreen::OnKeyBack() {
    ZZ::SceneManager::Close(true);
}

void StatisticsScreen::Register(Engine::World& world) {
    ZZ::RegisterScreen<
        StatisticsScreen>(world, Scene, [](ZZ::ScreenBuilder& screen, StatisticsScreen& self) {
        Engine::GameObject& canvas = screen.AddCanvas("Canvas", PopupBuild::DialogLayer);
        PopupBuild::Dimmer(canvas.GetTransform(), 0.7f);
        Engine::GameObject& slide = screen.AddPanel(canvas);
        screen.UseSlideAnimation(slide, ZZ::SceneCanvasAnimation::AnimationDirection::FROM_BOTTOM);
        Engine::GameObject& body =
            PopupBuild::Body(slide.GetTransform(), {960, 1640}, "STATISTICS");
        Engine::Transform& content = body.GetTransform();
        using UiBuild::Centered;
        using UiBuild::Label;
        const Engine::Color caption = PopupBuild::White.WithAlpha(0.75f);
        for (size_t i = 0; i < Captions().size(); ++i) {
            // Seven rows run from 560 down to 560 - 6 * 84 = 56, which leaves room for the chart
            // caption at -100.
            const float y = 560 - static_cast<float>(i) * 84;
            Label(content, "Caption" + std::to_string(i), Centered({-190, y}, {480, 72}),
                  Captions()[i], 44, caption, false);
            // Appended in caption order, which is what lets fill address the labels by index.
            self.Values.push_back(&Label(content, "Value" + std::to_string(i),
                                         Centered({250, y}, {360, 72}), "", 48, PopupBuild::White));
        }
        Label(content, "ChartCaption", Centered({0, -100}, {860, 60}), "LAST SCORES", 40, caption);
        // The plate is centred at -520 + 180 + 10 = -330 and is 400 high, so it reaches from -530
        // to -130: 10 units below the base line and 30 above the tallest bar.
        PopupBuild::Plate(
            content, "Chart",
            Centered({0, ChartBottom + ChartHeight / 2 + 10}, {ChartWidth + 20, ChartHeight + 40}),
            "", Engine::Color::FromBytes(0x14, 0x18, 0x36, 0xB0), 20);
        const float slot = ChartWidth / static_cast<float>(Profile::StatisticsService::RecentLimit);
        for (size_t i = 0; i < Profile::StatisticsService::RecentLimit; ++i) {
            // The added half slot puts each bar in the middle of its slot, so the whole row is
            // centred on the chart.
            const float x = -ChartWidth / 2 + slot * (static_cast<float>(i) + 0.5f);
            // Bottom-anchored pivot: a bar grows upwards from the chart's base line.
            UiBuild::Layout layout{
                {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0}, {x, ChartBottom}, {slot * 0.7f, 6}};
            // Built at the minimum height; fill gives each bar its real height, colour and
            // visibility.
            self.Bars.push_back(&UiBuild::Picture(content, "Bar" + std::to_string(i), layout,
                                                  BarColor, Engine::ImageStyle::Rounded, 4));
        }
        // The label's game object is kept rather than the label, since fill only switches it on or
        // off.
        self.EmptyNote = &Label(content, "Empty", Centered({0, ChartBottom + 180}, {800, 120}),
                                "Finish a game to see its score here.", 40, PopupBuild::White)
                              .GetGameObject();
        self.CloseBtn =
            &PopupBuild::WideButton(content, "CloseBtn", Centered({0, -680}, {440, 140}),
                                    "UI/button_blue", Engine::Color::FromHex(0x3C8CE6), "CLOSE");
        self.Focus = &ZZ::AddKeyFocus(self.GetGameObject(), {self.CloseBtn});
    });
}

}  // namespace Scenes::Popups
