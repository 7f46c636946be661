/*
 * Builds the play screen in code and wires its parts to one Gameplay object. The builder makes the
 * camera first, then the board and the tray in world space, then the rule controllers, and last
 * the canvases with labels, banners and popups. The score rules reach the screen through three
 * small adapters, for the stored best score, the labels and the effects, whose pointers are filled
 * in as the widgets appear. PlayLayout collects transforms along the way and is refreshed once
 * everything is in place. Parts that come and go during play are created hidden and switched on
 * later.
 */
#include "play/GameplayScene.h"

#include <memory>

#include "board/ScoreController.h"
#include "board/TileController.h"
#include "board/view/BoardPalette.h"
#include "board/view/CellMarks.h"
#include "board/view/ShadowController.h"
#include "board/view/TileControllerView.h"
#include "persistence/GameProfiles.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Canvas.h"
#include "platform/engine/render/ParticleSystem.h"
#include "platform/engine/render/Screen.h"
#include "platform/engine/render/SpriteRenderer.h"
#include "platform/storage/FilePreferenceStore.h"
#include "play/BlockComponent.h"
#include "play/BlockLift.h"
#include "play/BoardOverlays.h"
#include "play/DragableBlockController.h"
#include "play/Gameplay.h"
#include "play/GameplayTutorial.h"
#include "play/KeyboardPlay.h"
#include "play/PlayLayout.h"
#include "play/effects/Motion.h"
#include "play/effects/PseudoCameraShakeController.h"
#include "play/effects/ScoreAnimation.h"
#include "play/effects/Shakable.h"
#include "screens/framework/ScreenBuilder.h"
#include "screens/popups/GameoverPopup.h"
#include "screens/popups/PausePopupMono.h"
#include "screens/popups/PopupBuild.h"
#include "screens/popups/PopupScenes.h"
#include "screens/popups/ScreenPicture.h"
#include "support/core/Constants.h"
#include "support/core/PreferenceKeys.h"
#include "support/ui/AssetManager.h"
#include "support/ui/ObjectPool.h"
#include "support/ui/UiBuild.h"
#include "support/ui/Widgets.h"

namespace Play {
namespace {

namespace Order = Constants::SortingOrder;
using Engine::Color;
using Engine::GameObject;
using Engine::MeshRenderer;
using Engine::MeshShape;
using Engine::Vector3;

// ---- adapters from the engine-free rules to the screen ----

class ProfileBestScore : public IBestScoreStore {
public:
    // The profile service is looked up on each call and not kept, so one that appears later is
    // used from then on. Without one the score lives in _fallback, which starts at 0 and lasts as
    // long as this object.
    int32_t BestScore() const override {
        auto* p = Profile::GameProfiles::ProfileService();
        return p ? p->BestScore() : _fallback;
    }
    // No comparison is made here: the caller decides whether the score is a new best, and a lower
    // one would replace _fallback just the same.
    void SetBestScore(int32_t score) override {
        if (auto* p = Profile::GameProfiles::ProfileService())
            p->SetBestScore(score);
        else
            _fallback = score;
    }

private:
    int32_t _fallback = 0;
};

// Both pointers are still null when the score controller receives this object, because the HUD is
// built after the rules. A score shown before the labels are assigned is dropped, and the labels
// start with their own "0".
class ScoreLabels : public IScoreView {
public:
    Engine::Text* Score = nullptr;
    Engine::Text* Best = nullptr;
    void ShowScore(int32_t value) override {
        if (Score)
            Score->SetValue(std::to_string(value));
    }
    void ShowBestScore(int32_t value) override {
        if (Best)
            Best->SetValue(std::to_string(value));
    }
};

// The builder fills the pointers in stages: Shake after the score controller exists, Bonus and
// Compliment once the effects layer is built. Each method checks its own pointer, so a missing
// effect silences only itself.
class ScoreFeedback : public IScoreFeedback {
public:
    ScoreAnimation* Bonus = nullptr;
    TextAnimation* Compliment = nullptr;
    Effect::PseudoCameraShakeController* Shake = nullptr;
    void ShowBonus(int lines) override {
        if (!Bonus)
            return;
        // Scale and picture are set before the trigger, so the pop starts with the values of this
        // clear and not with those of the last one.
        Bonus->setScaleByCombo(lines);
        Bonus->setScore(lines);
        Bonus->triggerAnimation();
    }
    void PlayCompliment(IBoardBlock& block, const std::string& key, int row, int col) override {
        if (Compliment)
            Compliment->PlayAnimation(block, key, row, col);
    }
    void ShakeCamera() override {
        // Reduced motion is asked at each shake, so a change of it counts from the next shake on.
        // The bonus and the compliment are not held back by it here.
        if (Shake && !Effect::Motion::Reduced())
            Shake->Shaking();
    }
};

// ---- world content ----

Engine::ParticleSystem& burst(GameObject& parent, const char* name, int count, float speed,
                              float size) {
    GameObject& object = parent.GetWorld().CreateObject(name, &parent.GetTransform());
    Engine::ParticleSettings settings;
    settings.BurstCount = count;
    settings.SpeedMax = speed;
    // Speeds range from 35 % of the given value up to all of it, so the squares spread out instead
    // of leaving as one ring. The small cell burst, given 2.2, moves at 0.77 to 2.2.
    settings.SpeedMin = speed * 0.35f;
    settings.StartSize = size;
    settings.Lifetime = Effect::Motion::BurstLifetime;
    // Flat squares: a shaded tile per particle size would be re-shaded as every particle shrinks.
    settings.Shape = MeshShape::Rect;
    return object.AddComponent<Engine::ParticleSystem>(settings, Order::GameplayEffect);
}

// Puts the renderer on a child object of its own, so a caller can hide or move it without touching
// the parent. The shape is square: size is both width and height, in the parent's units.
MeshRenderer& mesh(GameObject& parent, const char* name, MeshShape shape, float size, Color color,
                   int order, Vector3 local = {}) {
    GameObject& object = parent.GetWorld().CreateObject(name, &parent.GetTransform());
    object.GetTransform().SetLocalPosition(local);
    return object.AddComponent<MeshRenderer>(shape, Engine::Vector2{size, size}, color, order);
}

// An empty board cell: the generated slot picture when it is there (a picture copy is far
// cheaper to draw than a rounded rectangle), else a drawn one.
void emptySlot(GameObject& board, Vector3 local) {
    static const Color slotColor = Color::FromHex(0x262D5C);
    if (auto sprite = AssetManager::GetSprite("Board/cell_slot")) {
        GameObject& object = board.GetWorld().CreateObject("Slot", &board.GetTransform());
        object.GetTransform().SetLocalPosition(local);
        const Engine::Vector2 size = sprite->WorldSize();
        // The picture is stretched to exactly CellSize whatever its resolution: one that is 1.28
        // units wide gets the scale 1.1 / 1.28, about 0.86. A picture without width keeps its own
        // scale, as the division would have no result.
        if (size.x > 0)
            object.GetTransform().SetLocalScale(
                {Layout::CellSize / size.x, Layout::CellSize / size.y, 1});
        object.AddComponent<Engine::SpriteRenderer>(sprite, Order::BoardDefault);
        return;
    }
    // Same edge and sorting order as the picture, so the rest of the board need not know which of
    // the two was used.
    auto& slot = mesh(board, "Slot", MeshShape::RoundedRect, Layout::CellSize, slotColor,
                      Order::BoardDefault, local);
    slot.CornerRadius = 0.12f;
}

// The outline of a cell the line preview says would clear: a white frame in the gap around it,
// so the lines read without their colour.
Engine::Renderer2D& previewGlow(GameObject& cell) {
    // The edge is 1.1615 * 1.02, about 1.185, against 1.1 for the cell, so some 0.04 shows on each
    // side. That is less than the 0.0615 gap between cells, so the frame does not reach onto the
    // neighbour's block.
    auto& glow = mesh(cell, "Glow", MeshShape::RoundedRect, Layout::CellPitch * 1.02f,
                      Color(1, 1, 1, 0.9f), Order::GameplayBoardShadow);
    glow.CornerRadius = 0.2f;
    glow.GetGameObject().SetActive(false);
    return glow;
}

// Turns a row by row index into a place relative to the board's centre, with row 0 at the top. The
// 3.5 is half the distance between the first and last of 8 cells: index 0 gives (-3.5, 3.5)
// pitches, and index 35, row 4 and column 3, gives (-0.5, -0.5).
Vector3 cellLocal(int index) {
    const int row = index / 8, col = index % 8;
    return {(static_cast<float>(col) - 3.5f) * Layout::CellPitch,
            (3.5f - static_cast<float>(row)) * Layout::CellPitch, 0};
}

void buildBackground(GameObject& root, PlayLayout& layout) {
    // Kept at the size it is shown: the reference shape's on a portrait screen, the window's own
    // on a landscape one (the picture's centred band, so its pattern keeps its shape).
    const int height = Engine::Screen::Height();
    // Multiplying before dividing matters in whole numbers: a height of 1920 gives 1080, while
    // 1080 / 1920 alone would be 0.
    const int width =
        Engine::Screen::IsLandscape() ? Engine::Screen::Width() : height * 1080 / 1920;
    auto sprite = UiBuild::ScreenPicture("Backgrounds/gameplay", width, height);
    // Without the picture no background object is made and the layout's background fields stay
    // untouched; the camera's own background colour is then what shows.
    if (!sprite)
        return;
    GameObject& object = root.GetWorld().CreateObject("Background", &root.GetTransform());
    object.GetTransform().SetLocalPosition({0, 0, 5});
    auto& renderer = object.AddComponent<Engine::SpriteRenderer>(sprite, Order::GameplayBackground);
    const Engine::Vector2 size = sprite->WorldSize();
    // The area to cover is the reference view in world units: 2 * 9.6 = 19.2 high and 19.2 * 1080
    // / 1920 = 10.8 wide.
    object.GetTransform().SetLocalScale(PlayLayout::CoverScale(
        size, {2 * Layout::CameraSize * 1080.0f / 1920.0f, 2 * Layout::CameraSize}));
    // The layout gets the unscaled size along with the transform, since a new cover scale cannot
    // be worked out from the scaled transform alone.
    layout.Background = &object.GetTransform();
    layout.BackgroundSize = size;
    (void)renderer;
}

// Fills three parallel arrays, the view's cells and the overlay's shadows and hints, in which
// entry i stands for row i / 8 and column i % 8. Other play code counts the same way: the tutorial
// passes row * 8 + col to its hint. The view is the result; the overlay leaves through the shadows
// parameter.
TileControllerView& buildBoard(GameObject& root, ShadowController*& shadows) {
    Engine::World& world = root.GetWorld();
    GameObject& board = world.CreateObject("Board", &root.GetTransform());
    board.GetTransform().SetLocalPosition({0, Layout::BoardCenterY, 0});
    // Eight pitches are 9.292 units; the extra 0.45 leaves a border of 0.225 on each side of the
    // plate. The total of 9.742 still fits the 10.8 units of the reference view.
    const float span = 8 * Layout::CellPitch + 0.45f;
    auto& frame = mesh(board, "Frame", MeshShape::RoundedRect, span, Color::FromHex(0x121735),
                       Order::GameplayBoard);
    frame.CornerRadius = 0.04f;
    // A plain plate under the cells hides the seams where the rounded frame's pieces meet.
    mesh(board, "Plate", MeshShape::Rect, 8 * Layout::CellPitch, Color::FromHex(0x121735),
         Order::GameplayBoard);
    auto& view = board.AddComponent<TileControllerView>();
    auto& overlay = board.AddComponent<ShadowController>();
    for (int i = 0; i < 64; ++i) {
        const Vector3 p = cellLocal(i);
        emptySlot(board, p);
        GameObject& cellObject =
            world.CreateObject("Cell" + std::to_string(i), &board.GetTransform());
        cellObject.GetTransform().SetLocalPosition(p);
        auto& tile = cellObject.AddComponent<TileComponent>();
        // The block picture is a child of the cell, so hiding it further down leaves the cell
        // object and the bursts beside it active. A burst can therefore play while its block is
        // already gone.
        tile.BlockRenderer = &mesh(cellObject, "Block", MeshShape::ShadedSquare, Layout::CellSize,
                                   BoardPalette::Colors[0], Order::GameplayBoardCell);
        // The mark is attached to the block's object and not to the cell, so it is shown and
        // hidden together with the block.
        tile.Mark = &CellMarks::AddMark(tile.BlockRenderer->GetGameObject(), Layout::CellSize,
                                        Order::GameplayBoardCell);
        tile.Glow = &previewGlow(cellObject);
        tile.BlockRenderer->GetGameObject().SetActive(false);
        // Both emitters of a cell are made up front, 128 for the whole board, so a clear can use
        // either without creating objects during play.
        tile.BlockEffectSmall = &burst(cellObject, "BurstSmall", 6, 2.2f, 0.18f);
        tile.BlockEffectBig = &burst(cellObject, "BurstBig", 14, 4.5f, 0.3f);
        view._cells[static_cast<size_t>(i)] = &tile;
        // The shadow belongs to the board, at the same place as the cell, so the overlay can show
        // it without changing anything on the cell itself.
        auto& shadow = mesh(board, "Shadow", MeshShape::ShadedSquare, Layout::CellSize,
                            Color(1, 1, 1, 0.45f), Order::GameplayBoardShadow, p);
        shadow.GetGameObject().SetActive(false);
        overlay._blockShadows[static_cast<size_t>(i)] = &shadow;
        overlay._hints[static_cast<size_t>(i)] = &BuildHintOverlay(board, p, Layout::CellSize);
    }
    // HintPulse is given the address of the array inside the overlay, not a copy. Both components
    // sit on the board object, so the overlay must not be removed while the pulse stays.
    board.AddComponent<HintPulse>().Rings = &overlay._hints;
    shadows = &overlay;
    return view;
}

// One cell template per built scene: a template remembers its pool, which lives in the scene's
// world, so it must not outlive that world.
ZPool::PrefabPtr cellTemplate() {
    // Unlike on the board, the renderer sits on the root itself, so the pool hands out and takes
    // back one object with all its parts. The edge is 1.0 and not CellSize; the mark is given the
    // same 1.0, and the two have to change together.
    return ZPool::Prefab::Create("BlockCell", [](GameObject& root) {
        auto& cell = root.AddComponent<CellComponent>();
        cell.BlockRenderer = &root.AddComponent<MeshRenderer>(
            MeshShape::ShadedSquare, Engine::Vector2{1.0f, 1.0f}, BoardPalette::Colors[0],
            Order::GameplayDraggableBlock);
        cell.SpawnEffect = &burst(root, "Spawn", 4, 1.6f, 0.15f);
        cell.Mark = &CellMarks::AddMark(root, 1.0f, Order::GameplayDraggableBlock);
    });
}

// Creates one BlockComponent per slot, hidden until there is a block to show. They all use one
// cell template, and reach its pool through a CellSource: the first function lends a cell, the
// second takes it back.
DragableBlockController& buildTray(GameObject& root, PlayLayout& layout) {
    Engine::World& world = root.GetWorld();
    GameObject& tray = world.CreateObject("Tray", &root.GetTransform());
    tray.GetTransform().SetLocalPosition({0, Layout::TrayY, 0});
    auto& controller = tray.AddComponent<DragableBlockController>();
    ZPool::PrefabPtr cellPrefab = cellTemplate();
    BlockComponent::CellSource cells{
        [cellPrefab] {
            // The template handle is captured by value, because the local one is gone when
            // buildTray returns while the blocks go on asking for cells.
            return ZPool::PoolManager::Clone(cellPrefab).GetComponent<CellComponent>();
        },
        [](CellComponent& cell) { ZPool::PoolManager::Destroy(&cell.GetGameObject()); }};
    for (int i = 0; i < DragableBlockController::SlotCount; ++i) {
        GameObject& slot = world.CreateObject("Slot" + std::to_string(i), &tray.GetTransform());
        // Subtracting 1 centres the three slots on the tray: slots 0, 1 and 2 stand at x = -3.4, 0
        // and 3.4.
        slot.GetTransform().SetLocalPosition(
            {(static_cast<float>(i) - 1) * Layout::SlotSpacing, 0, 0});
        GameObject& blockObject = world.CreateObject("Block", &slot.GetTransform());
        auto& block = blockObject.AddComponent<BlockComponent>();
        auto& hit = blockObject.AddComponent<Engine::HitArea2D>();
        hit.Size = {6.4f, 7.0f};  // at tray scale: the whole slot around the block
        block._boxCollider = &hit;
        layout.Slots[static_cast<size_t>(i)] = &slot.GetTransform();
        // The block and the layout point at the same hit area, so a change made through one is
        // seen by the other.
        layout.SlotHits[static_cast<size_t>(i)] = &hit;
        block.BlockRoot = &blockObject.GetTransform();
        block.Cells = cells;
        blockObject.SetActive(false);
        // A slot has the same number here, in layout.Slots and in layout.SlotHits. The tutorial
        // picks the block it teaches by this number, so the three must stay in step.
        controller.DragableBlocks[static_cast<size_t>(i)] = &block;
    }
    layout.Tray = &tray.GetTransform();
    return controller;
}

// ---- interface ----

using UiBuild::Centered;
using UiBuild::Label;
using UiBuild::Top;

// The animator goes on the holder and the picture on a child that starts hidden, so the animator's
// own object stays active while nothing is to be seen. The new image is handed back through the
// image parameter, which callers bind directly to a field of their effect component.
PopAnimator& popVisual(GameObject& holder, Engine::Image*& image) {
    auto& visual = UiBuild::Element(holder.GetTransform(), "Visual", Centered({0, 0}, {600, 200}));
    auto& animator = holder.AddComponent<PopAnimator>();
    animator.Visual = &visual;
    animator.Group = &visual.AddComponent<Engine::CanvasGroup>();
    image = &visual.AddComponent<Engine::Image>();
    // The picture pops up over the play area and must not catch touches meant for what lies
    // beneath it.
    image->RaycastTarget = false;
    visual.SetActive(false);
    return animator;
}

XButton& pauseButton(Engine::Transform& parent) {
    const UiBuild::Layout corner{{1, 1}, {1, 1}, {1, 0.5f}, {-50, -110}, {110, 110}};
    auto& object = UiBuild::Element(parent, "PauseBt", corner);
    auto& image = object.AddComponent<Engine::Image>(AssetManager::GetSprite("UI/btn_pause"));
    // Without its picture the button stays usable: a faint rounded plate, alpha 50 of 255, with
    // "II" drawn as text.
    if (!image.GetSprite()) {
        image.Style = Engine::ImageStyle::Rounded;
        image.SetColor(Color::FromBytes(255, 255, 255, 50));
        Label(object.GetTransform(), "Label", UiBuild::Stretched(), "II", 56, Color::White());
    }
    image.PreserveAspect = true;
    auto& button = object.AddComponent<XButton>();
    button._optImage = &image;
    return button;
}

// Shows the picture when it is found, and only otherwise the fallback text in the given colour.
// The y of 110 is the board's centre, BoardCenterY 1.1 at 100 canvas units each, so it has to
// follow that constant. The banner is returned hidden; whoever shows it activates it.
GameObject& banner(Engine::Transform& canvas, const char* name, const char* picture,
                   const char* fallbackText, Color color) {
    auto& holder = UiBuild::Element(canvas, name, Centered({0, 110}, {1000, 260}));
    if (auto sprite = AssetManager::GetSprite(picture)) {
        auto& image = holder.AddComponent<Engine::Image>(sprite);
        image.RaycastTarget = false;
        image.PreserveAspect = true;
    } else {
        Label(holder.GetTransform(), "Text", UiBuild::Stretched(), fallbackText, 96, color);
    }
    holder.SetActive(false);
    return holder;
}

// A screen canvas already sized to the screen: elements anchored to its edges are placed against
// its real size from the start instead of the default rectangle the canvas has until it wakes.
GameObject& screenCanvas(ZZ::ScreenBuilder& screen, const char* name, int sortingOrder) {
    GameObject& canvas = screen.AddCanvas(name, sortingOrder);
    if (auto* layout = canvas.GetComponent<Engine::Canvas>())
        layout->UpdateLayout();
    return canvas;
}

}  // namespace

// The builder captures nothing, so whatever a play screen needs is made inside it, anew for each
// build. Its order matters: the tile rules take the board view, the score rules take the tile
// rules and the adapters, and the layout is refreshed only after its parts are set.
void RegisterGameplayScene(Engine::World& world) {
    // The dialogs the play screen opens over itself.
    Scenes::Popups::RegisterPopupScenes(world);
    ZZ::RegisterScreen<Gameplay>(
        world, Constants::Scenes::Gameplay, [](ZZ::ScreenBuilder& screen, Gameplay& self) {
            GameObject& root = screen.Root();
            // The palette is chosen before the board and the tray are built, because both read
            // BoardPalette::Colors for their renderers.
            BoardPalette::Use(Prefs::Get(Engine::Storage::Preferences(), Prefs::BlockPalette));
            Engine::World& w = screen.World();

            GameObject& cameraObject = w.CreateObject("BoardCamera", &root.GetTransform());
            // A held block is placed at the dragging depth in front of this camera: standing that
            // far back puts it in the plane of the board and the tray, so its flight home covers
            // only the distance the player sees.
            cameraObject.GetTransform().SetLocalPosition(
                {0, 0, -Constants::GameplayConfig::DraggableBlock_DraggingZ});
            auto& camera = cameraObject.AddComponent<Engine::Camera>();
            camera.OrthographicSize = Layout::CameraSize;
            camera.BackgroundColor = Color::FromHex(0x1B1F3B);
            // Gameplay, the layout and the board view all receive this one camera, so positions
            // converted between world and screen agree with each other.
            self._3dCamera = &camera;
            self._lift = &root.AddComponent<BlockLift>();
            self._keyboard = &root.AddComponent<KeyboardPlay>();
            self._keyboard->Play = &self;

            auto& layout = root.AddComponent<PlayLayout>();
            layout.Camera = &camera;
            self._layout = &layout;
            buildBackground(root, layout);
            ShadowController* shadows = nullptr;
            TileControllerView& view = buildBoard(root, shadows);
            layout.Board = &view.GetTransform();
            view._effectCamera = &camera;
            self._tileView = &view;
            self._shadowController = shadows;
            DragableBlockController& tray = buildTray(root, layout);
            self._dragableBlockController = &tray;

            // Rules.
            self._ownedTileController = std::make_unique<TileController>(w.GetScheduler(), &view);
            // Ownership stays with _ownedTileController; this pointer and the local board are
            // plain views of the same object and end with it.
            self._tileController = self._ownedTileController.get();
            TileController* board = self._tileController;
            // The tray gets its colours from the rules through this function. It holds a plain
            // pointer, so it must not be called once Gameplay has let go of the tile controller.
            tray.RandomColorIndex = [board] { return board->GetRandomColorIndex(); };
            auto best = std::make_shared<ProfileBestScore>();
            auto labels = std::make_shared<ScoreLabels>();
            auto feedback = std::make_shared<ScoreFeedback>();
            // The score controller takes these three by reference or plain pointer and does not
            // share their ownership. Holding them in Gameplay keeps them alive after the local
            // pointers go out of scope here; without this the controller would call into destroyed
            // objects.
            self._keepAlive = {best, labels, feedback};
            self._ownedScoreController = std::make_unique<ScoreController>(
                *board, w.GetScheduler(), *best, Profile::GameProfiles::MessageBus(), labels.get(),
                feedback.get());
            self._scoreController = self._ownedScoreController.get();

            // Effects.
            GameObject& shakeObject = w.CreateObject("Shake", &root.GetTransform());
            // One controller serves two Shakables, the camera here and TopUI further down, so
            // world and score display react to the same shake.
            auto& shake = shakeObject.AddComponent<Effect::PseudoCameraShakeController>();
            feedback->Shake = &shake;
            auto& cameraShake = cameraObject.AddComponent<Effect::Shakable>();
            cameraShake._isCamera = true;
            cameraShake._controller = &shake;

            // Interface.
            GameObject& hud = screenCanvas(screen, "HUD", Order::GameplayUIMiddleLayer);
            Engine::Transform& ui = hud.GetTransform();
            GameObject& topUI = UiBuild::Element(ui, "TopUI", UiBuild::Stretched());
            self.TopUI = &topUI;
            auto& topShake = topUI.AddComponent<Effect::Shakable>();
            topShake._isUI = true;
            topShake._controller = &shake;
            labels->Score = &Label(topUI.GetTransform(), "Score", Top({0, -250}, {900, 170}), "0",
                                   140, Color::White());
            auto& crown = UiBuild::Element(topUI.GetTransform(), "Best",
                                           {{0, 1}, {0, 1}, {0, 0.5f}, {60, -110}, {420, 90}});
            // Only the icon depends on the picture. The number keeps its place 100 units in, clear
            // of the 84 wide crown, whether or not the icon was found.
            if (auto icon = AssetManager::GetSprite("UI/icon_crown")) {
                auto& image = UiBuild::Element(crown.GetTransform(), "Crown",
                                               {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {0, 0}, {84, 70}})
                                  .AddComponent<Engine::Image>(icon);
                image.PreserveAspect = true;
                image.RaycastTarget = false;
            }
            labels->Best = &Label(crown.GetTransform(), "Value",
                                  {{0, 0}, {1, 1}, {0, 0.5f}, {100, 0}, {-100, 0}}, "0", 64,
                                  Color::FromHex(0xFFD24A));
            labels->Best->Alignment = Engine::TextAlign::Left;
            self.PauseBt = &pauseButton(topUI.GetTransform());

            // Created beside TopUI and not inside it, so the bonus and the compliment are not
            // children of the object that carries the interface's Shakable.
            GameObject& effects = UiBuild::Element(ui, "Effects", UiBuild::Stretched());
            // The board centre on the reference screen, in canvas units from the screen centre.
            const Engine::Vector2 boardCentre{0, Layout::BoardCenterY * 100.0f};
            // The banners (best score, no more moves) take the board's middle band and the
            // compliment the band above it: the bonus pops in the band below, so a clear that
            // also beats the best score shows both pictures whole.
            auto& bonusHolder =
                UiBuild::Element(effects.GetTransform(), "Bonus",
                                 Centered(boardCentre + Engine::Vector2{0, -300}, {600, 200}));
            // The holder stands at y = 110 - 300 = -190 in canvas units. The same offset is
            // written again as -3.0 world units in layout.OnBoard, so the two have to be changed
            // together.
            auto& bonus = bonusHolder.AddComponent<ScoreAnimation>();
            bonus._animator = &popVisual(bonusHolder, bonus._imgScore);
            // Pictures are numbered from 1 but stored from 0: with all six present, score_1 is
            // entry 0 and score_6 entry 5. A picture that is not found adds no entry.
            for (int i = 1; i <= 6; ++i)
                if (auto sprite = AssetManager::GetSprite("Bonus/score_" + std::to_string(i)))
                    bonus._scoreSprites.push_back(sprite);
            feedback->Bonus = &bonus;
            auto& complimentHolder =
                UiBuild::Element(effects.GetTransform(), "Compliment",
                                 Centered(boardCentre + Engine::Vector2{0, 220}, {800, 240}));
            // Placed at y = 110 + 220 = 330; its twin in layout.OnBoard is 2.2 world units.
            auto& compliment = complimentHolder.AddComponent<TextAnimation>();
            compliment._animator = &popVisual(complimentHolder, compliment._complimentText);
            feedback->Compliment = &compliment;
            // Offsets in world units from the board centre (100 canvas units each in portrait).
            layout.OnBoard = {{bonusHolder.GetComponent<Engine::RectTransform>(), {0, -3.0f}},
                              {complimentHolder.GetComponent<Engine::RectTransform>(), {0, 2.2f}}};

            self.TextGameOver = &banner(ui, "TextGameOver", "Banners/no_more_moves",
                                        "NO MORE MOVES", Color::FromHex(0xFF6F6F));
            self.TextHighScore = &banner(ui, "TextHighScore", "Banners/new_best_score",
                                         "NEW BEST SCORE!", Color::FromHex(0xFFD24A));
            self.TextTutorialCompleted =
                &banner(ui, "TextTutorialCompleted", "Banners/tutorial_completed", "WELL DONE!",
                        Color::FromHex(0x3DD68C));

            BuildTutorialView(screen, self);

            GameObject& top = screenCanvas(screen, "Popups", Order::GameplayUITopLayer);
            self.GameOverUI = &Scenes::Popups::GameoverPopup::Build(top.GetTransform());

            GameObject& pause = screenCanvas(screen, "PauseCanvas", PopupBuild::PauseLayer);
            self._pausePopupMono = &Scenes::Popups::PausePopupMono::Build(pause.GetTransform());
            self._pauseCanvas = &pause;
            // The menu has a canvas of its own so that it can be switched off as a whole.
            // Gameplay::showPauseMenu activates it before showing the popup, and onPauseMenuHidden
            // turns it off again.
            pause.SetActive(false);

            layout.Changed = [&self] { self.onLayoutChanged(); };
            // Must stay the last step: by now the board, the tray, the slots and the OnBoard
            // entries are filled in and Changed is connected, so the first refresh works on a
            // complete screen.
            layout.Refresh();
        });
}

}  // namespace Play
