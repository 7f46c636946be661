#include "play/PlayLayout.h"

#include <algorithm>

#include "platform/engine/core/input/Input.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/RectTransform.h"
#include "platform/engine/render/Screen.h"
#include "play/GameplayScene.h"

namespace Play {
namespace {

// The board with its frame, in world units.
constexpr float BoardSpan = 8 * Layout::CellPitch + 0.45f;
// Landscape, in pixels of the reference height: the band above the board (score, best score,
// pause button) and the empty band below it (where an ad banner may lie).
constexpr float TopBand = 360.0f, BottomBand = 200.0f;
constexpr float TrayColumnWidth = 3.6f, TrayGap = 1.0f, SlotPitchY = 3.7f;

Arrangement portrait() {
    Arrangement a;
    a.CameraSize = Layout::CameraSize;
    a.Board = {0, Layout::BoardCenterY, 0};
    a.Tray = {0, Layout::TrayY, 0};
    for (int i = 0; i < 3; ++i)
        a.Slots[size_t(i)] = {(float(i) - 1) * Layout::SlotSpacing, 0, 0};
    a.SlotHitSize = {6.4f, 7.0f};  // the whole slot around the block
    a.CanvasUnitsPerWorldUnit = float(Engine::Screen::ReferenceHeight) / (2 * a.CameraSize);
    return a;
}

Arrangement landscape() {
    constexpr float reference = float(Engine::Screen::ReferenceHeight);
    Arrangement a;
    a.Landscape = true;
    a.CameraSize = BoardSpan * reference / (reference - TopBand - BottomBand) / 2;
    const float unitsPerPixel = 2 * a.CameraSize / reference;
    const float boardTop = a.CameraSize - TopBand * unitsPerPixel;
    const float boardY = boardTop - BoardSpan / 2;
    const float width = BoardSpan + TrayGap + TrayColumnWidth;
    a.Board = {-width / 2 + BoardSpan / 2, boardY, 0};
    // The column's lowest block rests level with the board's bottom edge; the three slots stack
    // upwards, first at the top, so the column is as tall as the board.
    a.Tray = {width / 2 - TrayColumnWidth / 2, boardY - BoardSpan / 2 - 0.1f, 0};
    for (int i = 0; i < 3; ++i)
        a.Slots[size_t(i)] = {0, float(2 - i) * SlotPitchY, 0};
    // Low enough that the slots' touch areas do not reach into each other whatever the blocks'
    // heights (a block's area is centred on the block, which rests on its slot's origin).
    a.SlotHitSize = {6.4f, 5.2f};
    a.CanvasUnitsPerWorldUnit = 1 / unitsPerPixel;
    return a;
}

}  // namespace

Arrangement Arrangement::For(bool landscapeScreen) {
    return landscapeScreen ? landscape() : portrait();
}

Engine::Vector3 PlayLayout::CoverScale(Engine::Vector2 pictureSize, Engine::Vector2 viewSize) {
    if (pictureSize.x <= 0 || pictureSize.y <= 0)
        return {1, 1, 1};
    const float scale = std::max(viewSize.x / pictureSize.x, viewSize.y / pictureSize.y);
    return {scale, scale, 1};
}

bool PlayLayout::Refresh() {
    // The area's place in the window counts too: a block in the hand must follow it.
    if (Engine::Screen::Width() == _width && Engine::Screen::Height() == _height &&
        Engine::Screen::OffsetX() == _x && Engine::Screen::OffsetY() == _y)
        return false;
    _x = Engine::Screen::OffsetX();
    _y = Engine::Screen::OffsetY();
    _width = Engine::Screen::Width();
    _height = Engine::Screen::Height();
    _current = Arrangement::For(Engine::Screen::IsLandscape());
    apply();
    if (Changed)
        Changed();
    return true;
}

void PlayLayout::apply() {
    const Arrangement& a = _current;
    if (Camera)
        Camera->OrthographicSize = a.CameraSize;
    if (Board)
        Board->SetLocalPosition(a.Board);
    if (Tray)
        Tray->SetLocalPosition(a.Tray);
    for (size_t i = 0; i < Slots.size(); ++i) {
        if (Slots[i])
            Slots[i]->SetLocalPosition(a.Slots[i]);
        if (SlotHits[i])
            SlotHits[i]->Size = a.SlotHitSize;
    }
    if (Background && BackgroundSize.x > 0 && BackgroundSize.y > 0) {
        // Covers the whole view, whatever its width.
        const float aspect = a.Landscape ? float(_width) / float(_height > 0 ? _height : 1)
                                         : float(Engine::Screen::ReferenceWidth) /
                                               float(Engine::Screen::ReferenceHeight);
        const float h = 2 * a.CameraSize;
        Background->SetLocalScale(CoverScale(BackgroundSize, {h * aspect, h}));
    }
    for (const BoardAnchored& anchored : OnBoard)
        if (anchored.Rect)
            anchored.Rect->SetAnchoredPosition(
                (Engine::Vector2{a.Board.x, a.Board.y} + anchored.Offset) *
                a.CanvasUnitsPerWorldUnit);
}

}  // namespace Play
