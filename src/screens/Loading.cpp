#include "screens/Loading.h"

#include <array>

#include "platform/engine/core/Tween.h"
#include "platform/engine/render/Canvas.h"
#include "platform/engine/render/Graphic.h"
#include "screens/framework/ScreenBuilder.h"
#include "support/core/Constants.h"
#include "support/ui/AssetManager.h"

namespace Scenes {
namespace {

// Above every game screen, below the transition overlay.
constexpr int LoadingSortingOrder = 20000;

// The block colours, left to right, for the row of cells.
constexpr std::array<Engine::Color, 4> CellColors = {
    Engine::Color(1.0f, 0.353f, 0.373f), Engine::Color(1.0f, 0.851f, 0.239f),
    Engine::Color(0.298f, 0.851f, 0.482f), Engine::Color(0.239f, 0.608f, 1.0f)};
constexpr float CellSize = 84.0f;
constexpr float CellGap = 24.0f;
constexpr float RowY = -330.0f;  // below the centre, under the title

Engine::GameObject& element(Engine::Transform& parent, const std::string& name,
                            Engine::Vector2 anchor, Engine::Vector2 position,
                            Engine::Vector2 size) {
    Engine::GameObject& object = parent.GetGameObject().GetWorld().CreateObject(name, &parent);
    object.AddComponent<Engine::RectTransform>().Set(anchor, anchor, {0.5f, 0.5f}, position, size);
    return object;
}

Engine::Image& picture(Engine::GameObject& object, const std::string& sprite,
                       Engine::Color fallback) {
    auto& image = object.AddComponent<Engine::Image>(AssetManager::GetSprite(sprite));
    if (!image.GetSprite())
        image.SetColor(fallback);  // a missing picture still gives a plain, readable screen
    image.PreserveAspect = true;
    image.RaycastTarget = false;
    return image;
}

// A row of cells, one per block colour; `pulse` makes them breathe one after the other.
Engine::GameObject& cellRow(Engine::Transform& parent, const std::string& name, float alpha);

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

Engine::GameObject& cellRow(Engine::Transform& parent, const std::string& name, float alpha) {
    Engine::GameObject& row =
        element(parent, name, {0.5f, 0.5f}, {0, RowY}, {4 * CellSize + 3 * CellGap, CellSize});
    for (size_t i = 0; i < CellColors.size(); ++i) {
        const float x = (static_cast<float>(i) - 1.5f) * (CellSize + CellGap);
        Engine::GameObject& cell = element(row.GetTransform(), "Cell" + std::to_string(i),
                                           {0.5f, 0.5f}, {x, 0}, {CellSize, CellSize});
        Engine::Color color = CellColors[i];
        color.a = alpha;
        auto& image = cell.AddComponent<Engine::Image>(AssetManager::GetSprite("Board/cell"));
        image.SetColor(color);
        if (!image.GetSprite())
            image.Style = Engine::ImageStyle::Shaded;
        image.RaycastTarget = false;
    }
    return row;
}

}  // namespace

std::string Loading::SceneName() const {
    return Constants::Scenes::Loading;
}

void Loading::BuildContent(ZZ::ScreenBuilder& screen, Loading& self) {
    Engine::GameObject& canvas = screen.AddCanvas("Canvas", LoadingSortingOrder);
    Engine::Transform& root = canvas.GetTransform();

    // The background takes the pointer: nothing below answers while loading.
    Engine::GameObject& background = screen.World().CreateObject("Background", &root);
    background.AddComponent<Engine::RectTransform>().Stretch();
    auto& backgroundImage =
        background.AddComponent<Engine::Image>(AssetManager::GetSprite("Backgrounds/loading"));
    backgroundImage.SetColor(backgroundImage.GetSprite() ? Engine::Color::White()
                                                         : Engine::Color(0.078f, 0.106f, 0.235f));

    Engine::GameObject& logo = element(root, "Logo", {0.5f, 0.5f}, {0, 180}, {1000, 560});
    picture(logo, "Loading/logo", Engine::Color::Clear());

    // Loading: the cells breathe above the caption.
    Engine::GameObject& loading = element(root, "Loading", {0.5f, 0.5f}, {0, 0}, {1080, 1920});
    Engine::GameObject& row = cellRow(loading.GetTransform(), "Cells", 1.0f);
    row.AddComponent<CellPulse>();
    Engine::GameObject& caption =
        element(loading.GetTransform(), "Caption", {0.5f, 0.5f}, {0, RowY - 120}, {800, 90});
    auto& text = caption.AddComponent<Engine::Text>("Loading", 54, true);
    text.SetColor({1, 1, 1, 0.85f});
    text.RaycastTarget = false;

    // Preloading: the same row at rest, dimmed.
    Engine::GameObject& preloading =
        element(root, "Preloading", {0.5f, 0.5f}, {0, 0}, {1080, 1920});
    cellRow(preloading.GetTransform(), "Cells", 0.45f);

    self._loading = &loading;
    self._preloading = &preloading;
    self.refresh();
}

void Loading::SetType(LoadingType type) {
    _type = type;
    refresh();
}

// Each time the screen is switched on it shows the content of its type.
void Loading::OnEnable() {
    refresh();
}

void Loading::refresh() {
    const bool loading = _type == LoadingType::Loading;
    if (_loading)
        _loading->SetActive(loading);
    if (_preloading)
        _preloading->SetActive(!loading);
}

}  // namespace Scenes
