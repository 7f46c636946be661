// Hooks of the browser test's page (linked into that page only): what the test cannot read off
// the canvas reliably, as JSON, in the canvas's pixels (top-left origin). The test still moves
// the real mouse and fingers; the hooks only say where the blocks and the board are, what the
// board holds and how long frames took.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <string>

#include "board/ScoreController.h"
#include "board/TileController.h"
#include "board/view/TileControllerView.h"
#include "nlohmann/json.hpp"
#include "platform/engine/core/runtime/Runtime.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Screen.h"
#include "play/BlockComponent.h"
#include "play/DragableBlockController.h"
#include "play/DropRules.h"
#include "play/Gameplay.h"

namespace {

using nlohmann::json;

json canvasPoint(Engine::Vector2 screen) {
    const Engine::Vector2 window = Engine::Screen::ScreenToWindow(screen);
    return {{"x", window.x}, {"y", window.y}};
}

// The pointer position that lands the held block's top-left cell on (row, col): the block rides
// above the finger, so the pointer is below the cells it covers.
Engine::Vector2 dropPoint(Gameplay& play, BlockComponent& block, int row, int col) {
    TileControllerView& view = *play._tileView;
    const float centreRow = static_cast<float>(row) + static_cast<float>(block.Height() - 1) * 0.5f;
    const float centreCol = static_cast<float>(col) + static_cast<float>(block.Width() - 1) * 0.5f;
    const Engine::Vector2 first = view.FirstCellScreenPosition();
    const Engine::Vector2 centre{first.x + view.CellScreenDistanceX() * centreCol,
                                 first.y - view.CellScreenDistanceY() * centreRow};
    return {centre.x, centre.y - Play::DropRules::DeltaMoveForBlock(view.CellScreenDistanceY(),
                                                                    block.Height())};
}

json slotState(Gameplay& play, BlockComponent* block) {
    if (!block || !DragableBlockController::IsShown(*block))
        return nullptr;
    json slot = {{"type", block->BlockType()}};
    const Engine::Vector3 at = block->GetTransform().Position();
    slot["at"] = canvasPoint(play._3dCamera->WorldToScreenPoint(at).XY());
    const int step = play.TutorialStep();
    int row = -1, col = -1;
    if (play._isTutorial && step >= 0 && step < Gameplay::TOTAL_TUTOTIRAL_STEP) {
        // The tutorial takes its block only at the step's target.
        const Float2 target = Gameplay::TutorialIndexes[static_cast<size_t>(step)];
        row = static_cast<int>(target.x);
        col = static_cast<int>(target.y);
    } else if (const BoardBits::Mask anchors =
                   play._tileController->AvailableAnchors(block->BlockType())) {
        const int anchor = std::countr_zero(anchors);
        row = anchor / 8;
        col = anchor % 8;
    }
    if (row >= 0) {
        slot["place"] = {{"row", row}, {"col", col}};
        slot["drop"] = canvasPoint(dropPoint(play, *block, row, col));
    }
    return slot;
}

json gameState() {
    json state = {{"scene", ""}, {"play", nullptr}};
    Engine::Runtime* runtime = Engine::Runtime::Current();
    if (!runtime)
        return state;
    state["scene"] = runtime->GetWorld().ActiveScene();
    auto* play = runtime->GetWorld().FindObjectOfType<Gameplay>();
    if (!play || !play->_tileController || !play->_dragableBlockController || !play->_tileView ||
        !play->_3dCamera)
        return state;
    std::string board;
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col)
            board += play->_tileController->isActiveAt(row, col) ? '#' : '.';
    json slots = json::array();
    for (BlockComponent* block : play->_dragableBlockController->DragableBlocks)
        slots.push_back(slotState(*play, block));
    TileControllerView& view = *play->_tileView;
    const Engine::Vector2 first = view.FirstCellScreenPosition();
    const Engine::Vector2 next{first.x + view.CellScreenDistanceX(),
                               first.y - view.CellScreenDistanceY()};
    state["play"] = {{"state", static_cast<int>(play->State())},
                     {"tutorial", play->_isTutorial},
                     {"step", play->TutorialStep()},
                     {"cell", {{"first", canvasPoint(first)}, {"next", canvasPoint(next)}}},
                     {"score", play->_scoreController ? play->_scoreController->Score : 0},
                     {"board", board},
                     {"slots", slots}};
    return state;
}

}  // namespace

extern "C" {

// The scene, and on the play screen its state (0 tutorial, 1 playing, 2 over), whether the
// first-time tutorial runs and its step, the score, board
// ('#' filled, row by row), where its first cell and the cell diagonally next to it are, and tray
// slots (null when empty; where the block is, and the pointer
// position that drops it at its first free place, or at the tutorial step's target).
EMSCRIPTEN_KEEPALIVE const char* tolvanis_test_state() {
    static std::string text;
    text = gameState().dump();
    return text.c_str();
}

// Median and 99th percentile, in milliseconds, of the work of the latest `count` frames (the
// browser's own time between frames is not in it).
EMSCRIPTEN_KEEPALIVE const char* tolvanis_test_frame_work(int count) {
    static std::string text;
    Engine::Runtime* runtime = Engine::Runtime::Current();
    if (!runtime || count < 1)
        return "{}";
    const std::vector<double>& all = runtime->Stats().FrameSeconds;
    const size_t n = std::min(all.size(), static_cast<size_t>(count));
    std::vector<double> latest(all.end() - static_cast<std::ptrdiff_t>(n), all.end());
    std::sort(latest.begin(), latest.end());
    if (latest.empty())
        return "{}";
    text = json{{"frames", n},
                {"median", latest[n / 2] * 1e3},
                {"p99", latest[std::min(n - 1, n * 99 / 100)] * 1e3}}
               .dump();
    return text.c_str();
}
}
