#include "screens/Loading.h"

#include <array>

#include "platform/engine/core/animation/Tween.h"
#include "platform/engine/core/runtime/Time.h"
#include "platform/engine/render/Canvas.h"
#include "platform/engine/render/Graphic.h"
#include "platform/engine/render/Screen.h"
#include "screens/framework/ScreenBuilder.h"
#include "screens/popups/ScreenPicture.h"
#include "support/core/Constants.h"
#include "support/ui/AssetManager.h"
#include "support/ui/UiBuild.h"

namespace Scenes {
namespace {

// Above every screen and above the transition overlay: the loading screen covers the whole start,
// scene-change fades included, and hands over to the play screen with its own fade.
constexpr int LoadingSortingOrder = 31000;
constexpr float CurtainFadeSeconds = 0.3f;

// The block colours, left to right, for the row of cells.
constexpr std::array<Engine::Color, 4> CellColors = {
    Engine::Color(1.0f, 0.353f, 0.373f), Engine::Color(1.0f, 0.851f, 0.239f),
    Engine::Color(0.298f, 0.851f, 0.482f), Engine::Color(0.239f, 0.608f, 1.0f)};
constexpr float CellSize = 84.0f;
constexpr float CellGap = 24.0f;
constexpr float RowY = -330.0f;  // below the centre, under the title

Engine::Image& picture(Engine::GameObject& object) {
    auto& image = object.AddComponent<Engine::Image>();
    image.PreserveAspect = true;
    image.RaycastTarget = false;
    return image;
}

// A row of cells, one per block colour, drawn with `cell` (shaded tiles without it).
Engine::GameObject& cellRow(Engine::Transform& parent, const std::string& name, float alpha,
                            const Engine::SpritePtr& cell);

// Breathes the cells of its row while the loading look is shown, on real time.
class CellPulse : public Engine::Component {
protected:
    void OnEnable() override {
        const auto& cells = GetTransform().Children();
        for (size_t i = 0; i < cells.size(); ++i) {
            Engine::Transform& cell = *cells[i];
            cell.SetLocalScale(Engine::Vector3::One() * 0.7f);
            Engine::Tweens::Scale(cell, 1.0f, 0.35f)
                .SetEase(Engine::Ease::InOutSine)
                .SetDelay(0.12f * static_cast<float>(i))
                .SetLoops(-1, Engine::LoopType::Yoyo)
                .SetRealtime();
        }
    }
    void OnDisable() override {
        for (Engine::Transform* cell : GetTransform().Children()) {
            Engine::Tweens::Kill(cell);
            cell->SetLocalScale(Engine::Vector3::One());
        }
    }
};

Engine::GameObject& cellRow(Engine::Transform& parent, const std::string& name, float alpha,
                            const Engine::SpritePtr& cell) {
    Engine::GameObject& row = UiBuild::Element(
        parent, name, UiBuild::Centered({0, RowY}, {4 * CellSize + 3 * CellGap, CellSize}));
    for (size_t i = 0; i < CellColors.size(); ++i) {
        const float x = (static_cast<float>(i) - 1.5f) * (CellSize + CellGap);
        Engine::GameObject& tile =
            UiBuild::Element(row.GetTransform(), "Cell" + std::to_string(i),
                             UiBuild::Centered({x, 0}, {CellSize, CellSize}));
        Engine::Color color = CellColors[i];
        color.a = alpha;
        auto& image = tile.AddComponent<Engine::Image>(cell);
        image.SetColor(color);
        image.Style = Engine::ImageStyle::Shaded;  // drawn when there is no picture
        image.RaycastTarget = false;
    }
    return row;
}

}  // namespace

std::string Loading::SceneName() const {
    return Constants::Scenes::Loading;
}

Loading::Pictures Loading::loadPictures() {
    // Kept at the size it is shown (the full 1080x1920 picture would hold four times the
    // memory), and cut to the screen's shape in a landscape or square window.
    return {UiBuild::ScreenPicture("Backgrounds/loading", Engine::Screen::Width(),
                                   Engine::Screen::Height()),
            AssetManager::GetSprite("Loading/logo"), AssetManager::GetSprite("Board/cell")};
}

// A missing picture still gives a plain, readable screen.
void Loading::showPictures(const Backdrop& backdrop, const Pictures& pictures) {
    backdrop.Background->SetSprite(pictures.Background);
    backdrop.Background->SetColor(pictures.Background ? Engine::Color::White()
                                                      : Engine::Color(0.078f, 0.106f, 0.235f));
    backdrop.Logo->SetSprite(pictures.Logo);
    backdrop.Logo->SetColor(pictures.Logo ? Engine::Color::White() : Engine::Color::Clear());
}

// The background (which takes the pointer) and the title.
Loading::Backdrop Loading::buildBackdrop(Engine::Transform& root, const Pictures& pictures) {
    Engine::GameObject& background =
        root.GetGameObject().GetWorld().CreateObject("Background", &root);
    background.AddComponent<Engine::RectTransform>().Stretch();
    Backdrop backdrop;
    backdrop.Background = &background.AddComponent<Engine::Image>();
    Engine::GameObject& logo =
        UiBuild::Element(root, "Logo", UiBuild::Centered({0, 180}, {1000, 560}));
    backdrop.Logo = &picture(logo);
    showPictures(backdrop, pictures);
    return backdrop;
}

void Loading::showCells(const Engine::SpritePtr& cell) {
    for (Engine::GameObject* row : {_loading, _preloading}) {
        Engine::Transform* cells = row ? row->GetTransform().Find("Cells") : nullptr;
        for (Engine::Transform* tile :
             cells ? cells->Children() : std::vector<Engine::Transform*>{})
            if (auto* image = tile->GetGameObject().GetComponent<Engine::Image>())
                image->SetSprite(cell);
    }
}

void Loading::BuildContent(ZZ::ScreenBuilder& screen, Loading& self) {
    Engine::GameObject& canvas = screen.AddCanvas("Canvas", LoadingSortingOrder);
    Engine::Transform& root = canvas.GetTransform();
    // Nothing below answers the pointer while loading: the background catches it.
    self._pictures = loadPictures();
    self._backdrop = buildBackdrop(root, self._pictures);

    // Loading: the cells breathe above the caption.
    Engine::GameObject& loading =
        UiBuild::Element(root, "Loading", UiBuild::Centered({0, 0}, {1080, 1920}));
    Engine::GameObject& row = cellRow(loading.GetTransform(), "Cells", 1.0f, self._pictures.Cell);
    row.AddComponent<CellPulse>();
    Engine::GameObject& caption = UiBuild::Element(loading.GetTransform(), "Caption",
                                                   UiBuild::Centered({0, RowY - 120}, {800, 90}));
    auto& text = caption.AddComponent<Engine::Text>("Loading", 54, true);
    text.SetColor({1, 1, 1, 0.85f});
    text.RaycastTarget = false;

    // Preloading: the same row at rest, dimmed.
    Engine::GameObject& preloading =
        UiBuild::Element(root, "Preloading", UiBuild::Centered({0, 0}, {1080, 1920}));
    cellRow(preloading.GetTransform(), "Cells", 0.45f, self._pictures.Cell);

    self._loading = &loading;
    self._preloading = &preloading;
    self.refresh();
}

void Loading::SetType(LoadingType type) {
    _type = type;
    refresh();
}

// Each time the screen is switched on it shows the content of its type, with its pictures
// loaded again when it let them go.
void Loading::OnEnable() {
    _enabledFrame = Engine::Time::FrameCount();
    if (_picturesLetGo) {
        _picturesLetGo = false;
        _pictures = loadPictures();
        showPictures(_backdrop, _pictures);
        showCells(_pictures.Cell);
    }
    refresh();
}

// Hidden (not destroyed) after having been on screen: a picture of it fades away over what is
// now shown. Switched off in the frame it was switched on, it was never seen: no fade.
// The hidden screen lets its pictures go (the curtain draws the same ones, already in the
// renderer, until it goes too): held, they would stay for the whole run under the play screen,
// and a curtain of its own would load and upload them a second time in the busiest frame of the
// start.
void Loading::OnDisable() {
    if (GetGameObject().IsDestroying())
        return;
    if (Engine::Time::FrameCount() > _enabledFrame)
        spawnCurtain();
    if (_backdrop.Background) {
        _picturesLetGo = true;
        _pictures = {};
        showPictures(_backdrop, _pictures);
        showCells(nullptr);
    }
}

void Loading::spawnCurtain() {
    Engine::World& world = GetWorld();
    Engine::GameObject& curtain = world.CreateObject(CurtainName);
    world.DontDestroyOnLoad(curtain);
    curtain.AddComponent<Engine::RectTransform>();
    curtain.AddComponent<Engine::CanvasScaler>();
    curtain.AddComponent<Engine::Canvas>(LoadingSortingOrder);
    auto& group = curtain.AddComponent<Engine::CanvasGroup>();
    group.BlocksRaycasts = false;  // the screen below is live already
    group.Interactable = false;
    buildBackdrop(curtain.GetTransform(), _pictures);
    cellRow(curtain.GetTransform(), "Cells", _type == LoadingType::Loading ? 1.0f : 0.45f,
            _pictures.Cell);
    Engine::ObjectRef ref(&curtain);
    Engine::Tweens::To([&group] { return group.Alpha; }, [&group](float a) { group.Alpha = a; },
                       0.0f, CurtainFadeSeconds)
        .SetEase(Engine::Ease::InOutSine)
        .SetRealtime()
        .SetLink(curtain)
        .OnComplete([ref] {
            if (Engine::GameObject* object = ref.Get())
                object->GetWorld().Destroy(object);
        });
}

void Loading::refresh() {
    const bool loading = _type == LoadingType::Loading;
    if (_loading)
        _loading->SetActive(loading);
    if (_preloading)
        _preloading->SetActive(!loading);
}

}  // namespace Scenes
