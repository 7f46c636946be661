/*
 * Asks for a star rating and plays the answer out over three panels that share one body. OnActive
 * resets the dialog for each opening, OnShown attaches the button handlers and OnHidden takes them
 * off, so the same object can be opened again. A chosen star sets _rated and starts one of two
 * routines, which swap panels through hidePanel and showPanel and close the dialog once the last
 * panel has faded. From then on that routine owns the closing; before it, the close button and the
 * back key do.
 */
#include "screens/popups/RatingPopup.h"

#include "persistence/GameProfiles.h"
#include "platform/core/Log.h"
#include "platform/engine/core/animation/Tween.h"
#include "platform/engine/core/device/Application.h"
#include "screens/framework/KeyFocus.h"
#include "screens/framework/SceneManager.h"
#include "screens/framework/ScreenBuilder.h"
#include "screens/popups/PopupBuild.h"
#include "services/analytics/TrackingManager.h"
#include "support/core/Constants.h"

namespace Scenes::Popups {
namespace {

using Analytics::TrackingManager;

// May be null, so callers test the result before using it.
Profile::ProfileService* profile() {
    return Profile::GameProfiles::ProfileService();
}

Engine::CanvasGroup* groupOf(Engine::GameObject* panel) {
    return panel ? panel->GetComponent<Engine::CanvasGroup>() : nullptr;
}

// The fade is kept under the panel's id, the scale under its transform's.
void killPanelTweens(Engine::GameObject& panel) {
    Engine::Tweens::Kill(&panel);
    Engine::Tweens::Kill(&panel.GetTransform());
}

}  // namespace

std::string RatingPopup::SceneName() const {
    return Constants::Scenes::Rating;
}

std::string RatingPopup::StoreLink() {
    return std::string(Constants::DefaultConfig::StoreLinkPrefix) + Engine::Application::Identifier;
}

void RatingPopup::OnActive(ZZ::DataPtr data) {
    if (Focus)
        Focus->Open();
    (void)data;
    if (auto* p = profile())
        p->OnRatingPopupShowed();
    // The old routine is stopped before the panels are reset, or it could swap them again
    // afterwards.
    if (_sequence)
        StopRoutine(_sequence);
    _sequence = {};
    _rateValue = 0;
    _rated = false;
    for (Engine::GameObject* star : ListActiveStars)
        star->SetActive(false);
    // A finished hidePanel leaves its panel inactive at scale 0.5 and, with a group, alpha 0; full
    // size and opacity are put back here for the next use.
    for (Engine::GameObject* panel : {Rating, RateOnStore, ThankYou}) {
        if (!panel)
            continue;
        killPanelTweens(*panel);
        panel->GetTransform().SetLocalScale(Engine::Vector3::One());
        if (auto* group = groupOf(panel))
            group->Alpha = 1;
    }
    if (Rating)
        Rating->SetActive(true);
    if (RateOnStore)
        RateOnStore->SetActive(false);
    if (ThankYou)
        ThankYou->SetActive(false);
}

void RatingPopup::OnShown() {
    if (Rating) {
        Rating->SetActive(true);
        Rating->GetTransform().SetLocalScale(Engine::Vector3::One());
        if (auto* group = groupOf(Rating))
            group->Alpha = 1;
    }
    // The buttons get their handlers only here, so they do not answer earlier. OnHidden has to
    // remove them, or the next opening would add a second set.
    if (CloseBtn)
        CloseBtn->AddOnClicked([this](XButton&) { close(); });
    // The level is captured by value: index 0 reports 1, index 4 reports 5.
    for (size_t i = 0; i < StarButtons.size(); ++i)
        StarButtons[i]->AddOnClicked(
            [this, level = static_cast<int>(i) + 1](XButton&) { OnUserRateGame(level); });
}

void RatingPopup::OnHidden() {
    if (Focus)
        Focus->Close();
    if (CloseBtn)
        CloseBtn->RemoveAllListeners();
    for (XButton* star : StarButtons)
        star->RemoveAllListeners();
}

void RatingPopup::OnKeyBack() {
    close();
}

void RatingPopup::close() {
    // Once a rating is chosen its sequence closes the dialog; a second way out would close the
    // screen below it.
    if (_rated)
        return;
    CancelRate();
    (void)Analytics::Parameters{
        {Analytics::ParameterName::BUTTON_ID,
         TrackingManager::GetTapButtonId(Analytics::TapButtonId::btn_rating_close)}};
}

// Closes without looking at _rated; the guard against a second closing is in close().
void RatingPopup::CancelRate() {
    ZZ::SceneManager::Close(true);
}

void RatingPopup::OnUserRateGame(int starLevel) {
    // One rating per opening: the stars stop answering once the sequence has started.
    if (_rated)
        return;
    _rated = true;
    _rateValue = starLevel;
    for (XButton* star : StarButtons)
        star->RemoveAllListeners();
    if (starLevel <= 0) {
        _sequence = StartRoutine(crThankYou());
    } else {
        // Lights the stars up to the chosen one: level 3 lights indices 0 to 2 and leads to the
        // thanks, level 4 lights 0 to 3 and leads to the store. The size test keeps a level above
        // the list's length inside it.
        for (int i = 0; i < starLevel && i < static_cast<int>(ListActiveStars.size()); ++i)
            ListActiveStars[static_cast<size_t>(i)]->SetActive(true);
        _sequence = StartRoutine(starLevel <= 3 ? crThankYou() : crRateOnStore());
    }
    (void)Analytics::Parameters{{Analytics::ParameterName::RATE, _rateValue}};
}

// The lit stars stay in view for 0.5 s, then the two panels cross over in 0.2 s. The thanks start
// to fade 1.5 s after that swap begins, and the closing waits for the fade, about 2.2 s after the
// choice.
Engine::Routine RatingPopup::crThankYou() {
    co_await Engine::WaitForSeconds{0.5f};
    hidePanel(Rating);
    showPanel(ThankYou);
    co_await Engine::WaitForSeconds{1.5f};
    hidePanel(ThankYou, [] { ZZ::SceneManager::Close(false); });
}

Engine::Routine RatingPopup::crRateOnStore() {
    // Recorded before the first wait, so stopping the routine during a wait does not lose it.
    if (auto* p = profile())
        p->SetNeedShowRating(false);
    co_await Engine::WaitForSeconds{0.5f};
    hidePanel(Rating);
    showPanel(RateOnStore);
    co_await Engine::WaitForSeconds{1.0f};
    hidePanel(RateOnStore, [] { ZZ::SceneManager::Close(false); });
    // Runs as the fade starts, not when it ends; the closing comes from the tween and does not
    // depend on whether the page opens.
    if (!Engine::Application::OpenURL(StoreLink()))
        Engine::Log::Warning("The store page could not be opened");
}

// Grows the panel from half to full size while fading it in, and calls `then` when the fade ends.
// With a null panel nothing runs, `then` included.
void RatingPopup::showPanel(Engine::GameObject* panel, std::function<void()> then) {
    if (!panel)
        return;
    // A hide still running would switch the panel off at its end, so it is killed before the panel
    // is made active.
    killPanelTweens(*panel);
    panel->SetActive(true);
    panel->GetTransform().SetLocalScale({0.5f, 0.5f, 1});
    Engine::CanvasGroup* group = groupOf(panel);
    if (group)
        group->Alpha = 0;
    Engine::Tweens::Scale(panel->GetTransform(), 1.0f, PanelAnimationTime).SetLink(*panel);
    Engine::Tweens::Float(0, 1, PanelAnimationTime,
                          [group](float a) {
                              if (group)
                                  group->Alpha = a;
                          })
        .SetId(panel)
        .SetLink(*panel)
        .OnComplete([then = std::move(then)] {
            if (then)
                then();
        });
}

// Shrinks and fades the panel, then calls `then`. A null panel skips `then` too, so a closing
// passed in here depends on its panel being there.
void RatingPopup::hidePanel(Engine::GameObject* panel, std::function<void()> then) {
    if (!panel)
        return;
    killPanelTweens(*panel);
    Engine::CanvasGroup* group = groupOf(panel);
    Engine::Tweens::Scale(panel->GetTransform(), 0.5f, PanelAnimationTime).SetLink(*panel);
    // Starts from the present alpha, so a panel caught halfway through fading in does not jump to
    // full. Without a group the tween changes nothing but still times the switch-off and `then`.
    Engine::Tweens::Float(group ? group->Alpha : 1.0f, 0, PanelAnimationTime,
                          [group](float a) {
                              if (group)
                                  group->Alpha = a;
                          })
        .SetId(panel)
        .SetLink(*panel)
        .OnComplete([panel, then = std::move(then)] {
            panel->SetActive(false);
            if (then)
                then();
        });
}

}  // namespace Scenes::Popups

// ---- content ----

namespace Scenes::Popups {
namespace {

using UiBuild::Centered;
using UiBuild::Label;

// Each panel carries its own CanvasGroup, which groupOf looks up; without one only the scaling
// would show.
Engine::GameObject& panelOf(Engine::Transform& parent, const char* name) {
    auto& panel = UiBuild::Element(parent, name, UiBuild::Stretched());
    panel.AddComponent<Engine::CanvasGroup>();
    return panel;
}

void starsRow(Engine::Transform& parent, RatingPopup& self) {
    constexpr float pitch = 160;
    for (int i = 0; i < RatingPopup::StarCount; ++i) {
        // Centres the row: the five stars stand at x = -320, -160, 0, 160 and 320, with 10 units
        // between their 150-wide pictures. The 2 is the middle index, so it has to change along
        // with StarCount.
        const Engine::Vector2 at{(static_cast<float>(i) - 2) * pitch, -20};
        auto& empty =
            PopupBuild::Plate(parent, "Star" + std::to_string(i + 1), Centered(at, {150, 150}),
                              "UI/star_empty", Engine::Color::FromHex(0x4A5278), 75);
        empty.RaycastTarget = true;
        empty.PreserveAspect = true;
        // The lit star is a child stretched over the empty one, so lighting it only takes
        // SetActive, and the button stays on the empty star below.
        auto& lit = PopupBuild::Plate(empty.GetTransform(), "Lit", UiBuild::Stretched(),
                                      "UI/star_full", PopupBuild::Gold, 75);
        lit.PreserveAspect = true;
        lit.GetGameObject().SetActive(false);
        auto& button = empty.GetGameObject().AddComponent<XButton>();
        button._optImage = &empty;
        // Both lists grow together, so the same index means the same star in each.
        self.StarButtons.push_back(&button);
        self.ListActiveStars.push_back(&lit.GetGameObject());
    }
}

}  // namespace

void RatingPopup::Register(Engine::World& world) {
    ZZ::RegisterScreen<RatingPopup>(
        world, Constants::Scenes::Rating, [](ZZ::ScreenBuilder& screen, RatingPopup& self) {
            Engine::GameObject& canvas = screen.AddCanvas("Canvas", PopupBuild::DialogLayer);
            // The dimmer hangs on the canvas beside the sliding panel, so it is not part of what
            // slides.
            PopupBuild::Dimmer(canvas.GetTransform());
            Engine::GameObject& slide = screen.AddPanel(canvas);
            screen.UseSlideAnimation(slide,
                                     ZZ::SceneCanvasAnimation::AnimationDirection::FROM_BOTTOM);
            Engine::GameObject& body =
                PopupBuild::Body(slide.GetTransform(), {940, 820}, "RATE US");
            Engine::Transform& content = body.GetTransform();

            Engine::GameObject& rating = panelOf(content, "Rating");
            Label(rating.GetTransform(), "Question", Centered({0, 200}, {840, 180}),
                  "Enjoying the game?\nTap a star to rate it.", 54, PopupBuild::White);
            starsRow(rating.GetTransform(), self);
            self.Rating = &rating;

            // This panel and the store panel are built active; OnActive switches them off before
            // the question is used.
            Engine::GameObject& thanks = panelOf(content, "ThankYou");
            auto& heart =
                PopupBuild::Plate(thanks.GetTransform(), "Heart", Centered({0, 60}, {200, 200}),
                                  "UI/icon_heart", Engine::Color::FromHex(0xFF6F6F), 100);
            heart.PreserveAspect = true;
            Label(thanks.GetTransform(), "Text", Centered({0, -150}, {840, 160}),
                  "Thank you for\nyour feedback!", 60, PopupBuild::White);
            self.ThankYou = &thanks;

            Engine::GameObject& store = panelOf(content, "RateOnStore");
            auto& stars =
                PopupBuild::Plate(store.GetTransform(), "Stars", Centered({0, 60}, {200, 200}),
                                  "UI/star_full", PopupBuild::Gold, 100);
            stars.PreserveAspect = true;
            Label(store.GetTransform(), "Text", Centered({0, -150}, {840, 160}),
                  "Thank you! Please rate\nus on the store.", 56, PopupBuild::White);
            self.RateOnStore = &store;

            // Sits on the body's top right corner, 40 units in on both axes. As a child of the
            // body, not of the question panel, it stays in view while the panels swap.
            self.CloseBtn = &PopupBuild::IconButton(
                content, "CloseBtn", {{1, 1}, {1, 1}, {0.5f, 0.5f}, {-40, -40}, {120, 126}},
                "UI/btn_close", Engine::Color::FromHex(0xFF6F6F), "X");
            // The close button first: an Enter pressed on from the game over popup must not
            // rate the game by chance.
            self.Focus = &ZZ::AddKeyFocus(self.GetGameObject(), {self.CloseBtn}, self.CloseBtn);
            // Reads the list starsRow filled, so the row has to be built first; keys then meet the
            // stars in rising order.
            for (XButton* star : self.StarButtons)
                self.Focus->Items.push_back(&star->GetGameObject());
        });
}

}  // namespace Scenes::Popups
