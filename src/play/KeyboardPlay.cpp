#include "play/KeyboardPlay.h"

#include <algorithm>

#include "board/TileController.h"
#include "board/view/BoardPalette.h"
#include "board/view/TileComponent.h"
#include "board/view/TileControllerView.h"
#include "platform/engine/core/runtime/Time.h"
#include "platform/storage/FilePreferenceStore.h"
#include "play/BlockComponent.h"
#include "play/DragableBlockController.h"
#include "play/DropRules.h"
#include "play/Gameplay.h"
#include "screens/framework/KeyFocus.h"
#include "screens/popups/SettingsScreen.h"
#include "support/core/PreferenceKeys.h"
#include "support/ui/Widgets.h"

namespace Play {

using Engine::KeyCode;

// The settings dialog changes the palette of this play screen while it lives.
void KeyboardPlay::Start() {
    Scenes::Popups::SettingsScreen::PaletteApplier() = [this](int palette) {
        ApplyPalette(palette);
    };
    // The tutorial's SKIP takes the focus ring when Tab goes past the tutorial's block.
    if (Play && Play->SkipTutorial) {
        Engine::GameObject& skip = Play->SkipTutorial->GetGameObject();
        _skipFocus = &GetGameObject().AddComponent<ZZ::KeyFocus>();
        _skipFocus->Items = {&skip};
        _skipFocus->TakesKeys = false;
    }
}

void KeyboardPlay::OnDestroy() {
    Scenes::Popups::SettingsScreen::PaletteApplier() = nullptr;
}

void KeyboardPlay::Update() {
    TakeKeys();
    // A block the game took back (a turn end greyed it, the window lost focus) is no longer held.
    if (_held && Play->CurrentDraggingBlock() != _held)
        _held = nullptr;
}

void KeyboardPlay::TakeKeys() {
    const Engine::InputSystem* input = Engine::InputSystem::Current();
    if (!input || !Play || _keysTakenFrame == Engine::Time::FrameCount())
        return;
    _keysTakenFrame = Engine::Time::FrameCount();
    followTutorial();
    // A menu or dialog with its own focus takes the keys meanwhile.
    if (!ZZ::KeyFocus::Modal())
        for (const KeyCode key : input->KeysThisFrame())
            onKey(key);
}

void KeyboardPlay::followTutorial() {
    if (!_skipFocus)
        return;
    if (Play->_isTutorial && !_skipFocus->IsOpen()) {
        _skipFocus->Open();
    } else if (!Play->_isTutorial && _skipFocus->IsOpen()) {
        _skipFocus->Close();
        _skipFocus->Focus(nullptr);
    }
}

bool KeyboardPlay::OnSkip() const {
    return _skipFocus && _skipFocus->IsOpen() && _skipFocus->Focused();
}

void KeyboardPlay::onKey(KeyCode key) {
    if (key == KeyCode::C) {
        switchPalette();
        return;
    }
    if (Play->State() != Gameplay::GameState::Playing)
        return;
    switch (key) {
        case KeyCode::Digit1:
        case KeyCode::Digit2:
        case KeyCode::Digit3:
            pick(static_cast<int>(key) - static_cast<int>(KeyCode::Digit1));
            break;
        case KeyCode::Tab:
            pickNext();
            break;
        case KeyCode::Left:
        case KeyCode::A:
            move(0, -1);
            break;
        case KeyCode::Right:
        case KeyCode::D:
            move(0, 1);
            break;
        case KeyCode::Up:
        case KeyCode::W:
            move(-1, 0);
            break;
        case KeyCode::Down:
        case KeyCode::S:
            move(1, 0);
            break;
        case KeyCode::Enter:
        case KeyCode::Space:
            if (OnSkip())
                _skipFocus->PressFocused();
            else
                drop();
            break;
        default:
            break;
    }
}

bool KeyboardPlay::canPick(int slot) const {
    BlockComponent* block =
        Play->_dragableBlockController->DragableBlocks[static_cast<size_t>(slot)];
    return block && DragableBlockController::IsShown(*block) && block->isPlayable() &&
           block->ColliderEnabled();
}

void KeyboardPlay::pick(int slot) {
    if (slot < 0 || slot >= DragableBlockController::SlotCount || !canPick(slot))
        return;
    BlockComponent& block =
        *Play->_dragableBlockController->DragableBlocks[static_cast<size_t>(slot)];
    if (_held == &block)
        return;
    PutBack();
    if (_skipFocus)
        _skipFocus->Focus(nullptr);
    // Pressed where it rests, as a finger would, then held over the first cell it fits (the
    // board's middle when it fits nowhere yet).
    const Engine::Vector3 rest =
        Play->_3dCamera->WorldToScreenPoint(block.GetTransform().Position());
    block.OnPointerDown(rest.XY());
    if (Play->CurrentDraggingBlock() != &block)
        return;
    _held = &block;
    _lastSlot = slot;
    const auto anchors = Play->_tileController->GetAvailableIndexes(block);
    if (!anchors.empty())
        showAt(static_cast<int>(anchors.front().x), static_cast<int>(anchors.front().y));
    else
        showAt((8 - block.Height()) / 2, (8 - block.Width()) / 2);
}

// Tab: the next block that can be picked, round the tray. In the tutorial the round goes on to
// SKIP after the last block, so the tutorial can be left by keys too.
void KeyboardPlay::pickNext() {
    const int count = DragableBlockController::SlotCount;
    const bool tutorial = _skipFocus && _skipFocus->IsOpen();
    if (tutorial && !OnSkip()) {
        for (int slot = _held ? _lastSlot + 1 : 0; slot < count; ++slot)
            if (canPick(slot)) {
                pick(slot);
                return;
            }
        PutBack();
        _skipFocus->Focus(_skipFocus->Items.front());
        return;
    }
    const int from = tutorial ? -1 : _lastSlot;
    for (int step = 1; step <= count; ++step) {
        const int slot = (from + step + count) % count;
        if (canPick(slot)) {
            pick(slot);
            return;
        }
    }
}

void KeyboardPlay::move(int dRow, int dCol) {
    if (!_held)
        return;
    showAt(std::clamp(_row + dRow, 0, 8 - _held->Height()),
           std::clamp(_col + dCol, 0, 8 - _held->Width()));
}

void KeyboardPlay::showAt(int row, int col) {
    _row = row;
    _col = col;
    _held->OnDrag(pointerFor(row, col));
}

void KeyboardPlay::drop() {
    if (!_held)
        return;
    BlockComponent& block = *_held;
    const Engine::Vector2 pointer = pointerFor(_row, _col);
    _held = nullptr;
    block.OnPointerUp(pointer);
}

// C: the standard and the colour-safe palette in turn, kept in the preferences; the board and
// the tray take the new colours at once.
void KeyboardPlay::switchPalette() {
    auto& prefs = Engine::Storage::Preferences();
    const int32_t next = Prefs::Get(prefs, Prefs::BlockPalette) == 0 ? 1 : 0;
    Prefs::Set(prefs, Prefs::BlockPalette, next);
    ApplyPalette(next);
}

void KeyboardPlay::ApplyPalette(int palette) {
    BoardPalette::Use(palette);
    const auto& colours = Play->_tileController->colorIndexBoard();
    const auto& cells = Play->_tileView->Cells();
    for (size_t i = 0; i < cells.size(); ++i)
        if (cells[i] && colours[i] >= 0)
            cells[i]->SetColor(BoardPalette::GetColor(colours[i]));
    for (BlockComponent* block : Play->_dragableBlockController->DragableBlocks)
        if (block && DragableBlockController::IsShown(*block))
            block->SetBlockPlayable(block->isPlayable());
}

bool KeyboardPlay::PutBack() {
    if (!_held) {
        // Escape takes the focus off the tutorial's SKIP.
        if (!OnSkip())
            return false;
        _skipFocus->Focus(nullptr);
        return true;
    }
    _held = nullptr;
    Play->putDraggingBlockBack();
    return true;
}

// The pointer that holds the block with its top-left shape cell over (row, col): the block's
// centre over the middle of the cells it covers, the pointer below it by the block's lift.
Engine::Vector2 KeyboardPlay::pointerFor(int row, int col) const {
    TileControllerView& view = *Play->_tileView;
    const float centreRow =
        static_cast<float>(row) + static_cast<float>(_held->Height() - 1) * 0.5f;
    const float centreCol = static_cast<float>(col) + static_cast<float>(_held->Width() - 1) * 0.5f;
    const Engine::Vector2 first = view.FirstCellScreenPosition();
    return {first.x + view.CellScreenDistanceX() * centreCol,
            first.y - view.CellScreenDistanceY() * centreRow -
                DropRules::DeltaMoveForBlock(view.CellScreenDistanceY(), _held->Height())};
}

}  // namespace Play
