/*
 * Runs a confirmation dialog whose wording and analytics name depend on the type in its payload.
 * OnActive stores that payload, and the later steps read the type back from it, so OnActive has to
 * come before OnShown for the show report to name the right question. Button handlers live from
 * OnShown to OnHidden, and Register builds the widgets that these methods fill and listen to.
 */
#include "screens/popups/YesNoPopup.h"

#include "platform/engine/render/Graphic.h"
#include "screens/framework/KeyFocus.h"
#include "screens/framework/SceneManager.h"
#include "screens/framework/ScreenBuilder.h"
#include "screens/popups/PopupBuild.h"
#include "services/analytics/TrackingManager.h"
#include "support/core/Constants.h"
#include "support/core/TextUtils.h"

namespace Scenes::Popups {
namespace {

using Analytics::TrackingManager;
namespace Keys = Constants::TextKeys;

// Built but not reported: the question's answers are not part of the analytics vocabulary yet.
Analytics::Parameters answerParameters(Analytics::TapButtonId id) {
    return {{Analytics::ParameterName::BUTTON_ID, TrackingManager::GetTapButtonId(id)}};
}

}  // namespace

std::string YesNoPopup::SceneName() const {
    return Constants::Scenes::YesNo;
}

void YesNoPopup::OnActive(ZZ::DataPtr data) {
    if (Focus)
        Focus->Open();
    // The cast gives null for an empty payload and for one of another class. The dialog then keeps
    // the payload and texts it had before.
    auto payload = std::dynamic_pointer_cast<YesNoPopupData>(data);
    if (!payload)
        return;
    _data = std::move(payload);
    // A payload of another type is still stored, but the texts stay as they are.
    if (_data->PopupType != YesNoPopupType::Restart)
        return;
    if (Title)
        Title->SetValue(TextUtils::GetTextByKey(Keys::Restart::Title));
    if (Message)
        Message->SetValue(TextUtils::GetTextByKey(Keys::Restart::Message));
    if (NoBtn)
        NoBtn->SetText(TextUtils::GetTextByKey(Keys::Restart::No));
}

// An empty name means that nothing is reported. OnShown and OnHidden both ask here, so the same
// test decides both reports.
std::string YesNoPopup::questionName() const {
    return PopupType() == YesNoPopupType::Restart ? Constants::Scenes::Restart : "";
}

void YesNoPopup::OnShown() {
    if (YesBtn)
        YesBtn->AddOnClicked([this](XButton&) { onYes(); });
    if (NoBtn)
        NoBtn->AddOnClicked([this](XButton&) { onNo(); });
    if (const std::string name = questionName(); !name.empty())
        TrackingManager::OnSceneShowed(name);
}

void YesNoPopup::OnHidden() {
    if (Focus)
        Focus->Close();
    // Each showing adds its own handlers; without this removal a second showing would run the yes
    // action twice for one press.
    if (YesBtn)
        YesBtn->RemoveAllListeners();
    if (NoBtn)
        NoBtn->RemoveAllListeners();
    // The payload is not cleared on hiding, so this report can still name the question that was
    // shown.
    if (const std::string name = questionName(); !name.empty())
        TrackingManager::OnSceneHid(name);
}

void YesNoPopup::OnKeyBack() {
    ZZ::SceneManager::Close(true);
}

void YesNoPopup::onYes() {
    // With no action set, pressing yes leaves the dialog open.
    if (OnYes)
        OnYes();
    if (PopupType() == YesNoPopupType::Restart)
        (void)answerParameters(Analytics::TapButtonId::btn_restart_yes);
}

void YesNoPopup::onNo() {
    ZZ::SceneManager::Close(true);
    if (PopupType() == YesNoPopupType::Restart)
        (void)answerParameters(Analytics::TapButtonId::btn_restart_no);
}

void YesNoPopup::Register(Engine::World& world) {
    ZZ::RegisterScreen<YesNoPopup>(
        world, Constants::Scenes::YesNo, [](ZZ::ScreenBuilder& screen, YesNoPopup& self) {
            Engine::GameObject& canvas = screen.AddCanvas("Canvas", PopupBuild::DialogLayer);
            PopupBuild::Dimmer(canvas.GetTransform());
            Engine::GameObject& panel = screen.AddPanel(canvas);
            screen.UseSlideAnimation(panel,
                                     ZZ::SceneCanvasAnimation::AnimationDirection::FROM_BOTTOM);
            // Body writes the title label it makes into this pointer. It is dereferenced straight
            // afterwards, so Body must be called first and with the pointer passed in.
            Engine::Text* title = nullptr;
            Engine::GameObject& body =
                PopupBuild::Body(panel.GetTransform(), {900, 760}, "", &title);
            // The XText sits on the label's own object and is given that label, so OnActive can
            // set the title through it.
            self.Title = &title->GetGameObject().AddComponent<XText>(title);
            auto& message =
                UiBuild::Label(body.GetTransform(), "Message",
                               UiBuild::Centered({0, 40}, {800, 260}), "", 60, PopupBuild::White);
            self.Message = &message.GetGameObject().AddComponent<XText>(&message);
            // The yes button's text is part of the dialog, not of the question.
            self.YesBtn = &PopupBuild::WideButton(
                body.GetTransform(), "YesBtn", UiBuild::Centered({-200, -230}, {360, 150}),
                "UI/button_green", Engine::Color::FromHex(0x35C46A),
                TextUtils::GetTextByKey(Constants::TextKeys::Yes));
            // Built without a caption, because the wording of the refusal belongs to the question
            // and is set in OnActive.
            self.NoBtn = &PopupBuild::WideButton(
                body.GetTransform(), "NoBtn", UiBuild::Centered({200, -230}, {360, 150}),
                "UI/button_red", Engine::Color::FromHex(0xE05A5A), "");
            // NO first: the question guards the running game.
            self.Focus =
                &ZZ::AddKeyFocus(self.GetGameObject(), {self.YesBtn, self.NoBtn}, self.NoBtn);
        });
}

}  // namespace Scenes::Popups
