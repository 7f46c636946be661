#pragma once
// The yes/no question (scene "DialogConfirm"). The payload names the question, which sets the
// texts; the opener gives the yes action through its payload's shown callback. No and the back
// key close the dialog; yes only runs the opener's action, which decides whether to close it.
// For analytics the dialog reports itself under its question's name.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "screens/framework/Controller.h"
#include "screens/framework/Data.h"
#include "support/ui/Widgets.h"

namespace ZZ {
class KeyFocus;
}

namespace Scenes::Popups {

enum class YesNoPopupType : int32_t { Unknown = 0, Restart = 1 };

class YesNoPopupData : public ZZ::Data {
public:
    YesNoPopupData() = default;
    YesNoPopupData(YesNoPopupType type, ZZ::CallbackDelegate onShown,
                   ZZ::CallbackDelegate onHidden = {})
        : ZZ::Data(std::move(onShown), std::move(onHidden)), PopupType(type) {}
    YesNoPopupType PopupType = YesNoPopupType::Unknown;
};

class YesNoPopup : public ZZ::Controller {
public:
    std::function<void()> OnYes;
    XText* Title = nullptr;
    XText* Message = nullptr;
    XButton* YesBtn = nullptr;
    XButton* NoBtn = nullptr;
    ZZ::KeyFocus* Focus = nullptr;  // the buttons by keys

    std::string SceneName() const override;
    void OnActive(ZZ::DataPtr data) override;
    void OnShown() override;
    void OnHidden() override;
    void OnKeyBack() override;

    YesNoPopupType PopupType() const { return _data ? _data->PopupType : YesNoPopupType::Unknown; }

    static void Register(Engine::World& world);

private:
    void onYes();
    void onNo();
    // The analytics name of the question; empty for a question without one.
    std::string questionName() const;

    std::shared_ptr<YesNoPopupData> _data;
};

}  // namespace Scenes::Popups
