#pragma once
// The settings dialog, opened from the pause menu: music and sound each on or off, the block
// palette, reduced motion (no camera shake, shorter effects), full screen, and a short help on
// the keys. Every switch is stored in the preferences at once (and flushed), takes effect at
// once and holds at the next start. CLOSE and the back key close it.
#include <functional>
#include <string>

#include "screens/framework/Controller.h"
#include "screens/framework/Data.h"
#include "support/ui/Widgets.h"

namespace ZZ {
class KeyFocus;
}

namespace Scenes::Popups {

class SettingsScreen : public ZZ::Controller {
public:
    static constexpr const char* Scene = "Settings";
    static constexpr int PaletteCount = 2;

    XButton* MusicBtn = nullptr;
    XButton* SoundBtn = nullptr;
    XButton* PaletteBtn = nullptr;
    XButton* MotionBtn = nullptr;
    XButton* FullScreenBtn = nullptr;
    XButton* CloseBtn = nullptr;
    ZZ::KeyFocus* Focus = nullptr;  // the buttons by keys

    std::string SceneName() const override { return Scene; }
    void OnActive(ZZ::DataPtr data) override;
    void OnShown() override;
    void OnHidden() override;
    void OnKeyBack() override;

    // The play screen recolours its board and tray with the chosen palette; unset elsewhere.
    static std::function<void(int palette)>& PaletteApplier();
    // The keys, as the help text shows them.
    static const char* KeysHelp();

    static void Register(Engine::World& world);

private:
    void refresh();
    void onMusic();
    void onSound();
    void onPalette();
    void onMotion();
    void onFullScreen();
};

}  // namespace Scenes::Popups
