#pragma once
// The loading screen "Shield": the framework's single loading screen, kept outside the screen
// stack and across scene changes, shown and hidden only through SceneManager::Loading. It has
// two looks: Preloading (the title on its background) and Loading (the same with a row of
// pulsing cells and a "Loading" caption).
#include <cstdint>
#include <string>

#include "platform/engine/render/Sprite.h"
#include "screens/framework/Controller.h"

namespace Engine {
class Image;
}

namespace ZZ {
class ScreenBuilder;
}

namespace Scenes {

enum class LoadingType { Preloading = 0, Loading = 1 };

class Loading : public ZZ::Controller {
public:
    Loading() = default;
    Loading(Engine::GameObject* loading, Engine::GameObject* preloading, LoadingType type)
        : _loading(loading), _preloading(preloading), _type(type) {}

    std::string SceneName() const override;
    void SetType(LoadingType type);
    LoadingType Type() const { return _type; }

    // Builds the screen's content on `root` (used by the scene registration).
    static void BuildContent(ZZ::ScreenBuilder& screen, Loading& self);

    // The picture left fading out when the screen is hidden.
    static constexpr const char* CurtainName = "LoadingCurtain";

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Pictures {
        Engine::SpritePtr Background, Logo, Cell;
    };
    struct Backdrop {
        Engine::Image* Background = nullptr;
        Engine::Image* Logo = nullptr;
    };
    static Pictures loadPictures();
    static Backdrop buildBackdrop(Engine::Transform& root, const Pictures& pictures);
    static void showPictures(const Backdrop& backdrop, const Pictures& pictures);
    void showCells(const Engine::SpritePtr& cell);
    void refresh();
    void spawnCurtain();

    Engine::GameObject* _loading = nullptr;
    Engine::GameObject* _preloading = nullptr;
    LoadingType _type = LoadingType::Loading;
    uint64_t _enabledFrame = 0;
    Pictures _pictures;
    Backdrop _backdrop;
    bool _picturesLetGo = false;  // hidden: the pictures are loaded again when next shown
};

}  // namespace Scenes
