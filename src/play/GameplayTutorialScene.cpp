#include "board/view/ShadowController.h"
#include "platform/engine/render/Canvas.h"
#include "platform/engine/render/SpriteRenderer.h"
#include "play/Gameplay.h"
#include "play/GameplayScene.h"
#include "play/GameplayTutorial.h"
#include "support/core/Constants.h"
#include "support/ui/AssetManager.h"
#include "support/ui/UiBuild.h"
#include "support/ui/Widgets.h"

namespace Play {
namespace {

namespace Order = Constants::SortingOrder;
using Engine::Color;
using Engine::GameObject;

// The largest block covers nine cells: one mark per cell it can cover. Drawn over the board's
// cells and under a held block, so the block being carried hides the marks it is about to fill.
void buildTargetMarks(ShadowController& overlay) {
    GameObject& board = overlay.GetGameObject();
    Engine::World& world = board.GetWorld();
    const Engine::SpritePtr sprite = AssetManager::GetSprite("Board/tutorial_target");
    for (int i = 0; i < 9; ++i) {
        GameObject& mark = world.CreateObject("TutorialHint", &board.GetTransform());
        Engine::Renderer2D* renderer = nullptr;
        if (sprite && sprite->WorldSize().x > 0) {
            // The picture's frame reaches a little past the cell, as a glow round it.
            const float scale = Layout::CellPitch / sprite->WorldSize().x * 1.08f;
            mark.GetTransform().SetLocalScale({scale, scale, 1});
            renderer = &mark.AddComponent<Engine::SpriteRenderer>(sprite, Order::HighlightCell);
        } else {
            renderer = &mark.AddComponent<Engine::MeshRenderer>(
                Engine::MeshShape::ShadedSquare,
                Engine::Vector2{Layout::CellSize, Layout::CellSize}, Color(1, 1, 1, 0.6f),
                Order::HighlightCell);
        }
        mark.SetActive(false);
        overlay._tutorialHints.push_back(renderer);
    }
}

// The hand's object sits where the fingertip points; the picture hangs below it.
GameObject& buildHand(GameObject& root) {
    Engine::World& world = root.GetWorld();
    GameObject& hand = world.CreateObject("TutorialHand", &root.GetTransform());
    if (const Engine::SpritePtr sprite = AssetManager::GetSprite("UI/hand")) {
        GameObject& picture = world.CreateObject("Picture", &hand.GetTransform());
        constexpr float scale = 0.8f;
        // The fingertip lies 27 px left of and 125 px above the centre of the 220 x 290 picture.
        const float unitsPerPixel = scale / sprite->PixelsPerUnit;
        picture.GetTransform().SetLocalPosition({27 * unitsPerPixel, -125 * unitsPerPixel, 0});
        picture.GetTransform().SetLocalScale({scale, scale, 1});
        picture.AddComponent<Engine::SpriteRenderer>(sprite, Order::GameplayEffect);
    } else {
        hand.AddComponent<Engine::MeshRenderer>(Engine::MeshShape::Disc,
                                                Engine::Vector2{0.5f, 0.5f}, Color(1, 1, 1, 0.85f),
                                                Order::GameplayEffect);
    }
    hand.SetActive(false);
    return hand;
}

Engine::Image& picture(Engine::Transform& parent, const char* name, const char* sprite,
                       const UiBuild::Layout& layout, bool preserveAspect) {
    auto& image = UiBuild::Element(parent, name, layout)
                      .AddComponent<Engine::Image>(AssetManager::GetSprite(sprite));
    image.RaycastTarget = false;
    image.PreserveAspect = preserveAspect;
    return image;
}

XButton& skipButton(Engine::Transform& parent) {
    // Where the pause button sits, which does nothing during the tutorial and is dimmed.
    const UiBuild::Layout corner{{1, 1}, {1, 1}, {1, 0.5f}, {-22, -110}, {290, 140}};
    auto& object = UiBuild::Element(parent, "SkipTutorial", corner);
    auto& image = object.AddComponent<Engine::Image>(AssetManager::GetSprite("UI/btn_skip"));
    image.PreserveAspect = true;
    if (!image.GetSprite()) {
        image.Style = Engine::ImageStyle::Rounded;
        image.SetColor(Color::FromBytes(255, 255, 255, 60));
        UiBuild::Label(object.GetTransform(), "Label", UiBuild::Stretched(), "SKIP", 52,
                       Color::White());
    }
    auto& button = object.AddComponent<XButton>();
    button._optImage = &image;
    button._optAudioId = Constants::AudioIds::Sound::ButtonClick;
    return button;
}

}  // namespace

void BuildTutorialView(ZZ::ScreenBuilder& screen, Gameplay& self) {
    buildTargetMarks(*self._shadowController);
    self.TutorialHandObj = &buildHand(screen.Root());

    GameObject& canvas = screen.AddCanvas("Tutorial", Order::TutorialShadow);
    if (auto* layout = canvas.GetComponent<Engine::Canvas>())
        layout->UpdateLayout();
    Engine::Transform& ui = canvas.GetTransform();
    // The score bar says nothing yet: it steps back behind a shade of the game's ink, a plain
    // fill whose lower edge fades out above the board.
    const Color ink = Color::FromHex(0x0B1030).WithAlpha(0.9f);
    auto& shade =
        UiBuild::Picture(ui, "TutorialShadow", {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 300}}, ink);
    if (const Engine::SpritePtr edge = AssetManager::GetSprite("Tutorial/shade_edge")) {
        // The picture (128 x 124) keeps 20-pixel side margins: stretched to 1571 units they are
        // 245 units, so it reaches that far past each side; its 4-pixel top margin overlaps the
        // fill.
        auto& fade = UiBuild::Element(shade.GetTransform(), "Edge",
                                      {{0, 0}, {1, 0}, {0.5f, 1}, {0, 4}, {491, 124}})
                         .AddComponent<Engine::Image>(edge);
        fade.RaycastTarget = false;
    }
    self.TutorialShadow = &shade.GetGameObject();

    GameObject& hud = UiBuild::Element(ui, "TutorialHUD", UiBuild::Stretched());
    if (AssetManager::GetSprite("Tutorial/title"))
        picture(hud.GetTransform(), "Title", "Tutorial/title", UiBuild::Top({0, -250}, {900, 170}),
                true);
    else
        UiBuild::Label(hud.GetTransform(), "Title", UiBuild::Top({0, -250}, {900, 170}),
                       "HOW TO PLAY", 96, Color::White());
    self.SkipTutorial = &skipButton(hud.GetTransform());
    self.TutorialHUD = &hud;

    // The caption sits in the band between the board and the tray.
    const UiBuild::Layout band = UiBuild::Centered({0, -472}, {960, 150});
    GameObject* caption = nullptr;
    if (AssetManager::GetSprite("Tutorial/caption"))
        caption = &picture(ui, "TutorialObj", "Tutorial/caption", band, true).GetGameObject();
    else
        caption =
            &UiBuild::Label(ui, "TutorialObj", band, "Fill the marked cells", 60, Color::White())
                 .GetGameObject();
    self.TutorialObj = caption;
    // The completion banner fades out as a whole.
    if (self.TextTutorialCompleted &&
        !self.TextTutorialCompleted->GetComponent<Engine::CanvasGroup>())
        self.TextTutorialCompleted->AddComponent<Engine::CanvasGroup>();
    for (GameObject* layer : {self.TutorialShadow, self.TutorialHUD, self.TutorialObj})
        layer->SetActive(false);
}

}  // namespace Play
