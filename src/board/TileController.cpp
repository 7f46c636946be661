/*
 * Runs the board's rules on two parallel records, a logic array that says which cells are filled
 * and a colour array that drives the view. A placement is tested with CanPutBlockAt and made with
 * PutBlockAt, which changes the logic at once; the colours follow separately, through
 * EnableSpriteAt for the placed cells and through delayed callbacks for the cleared ones. The drag
 * preview makes the same placement on a scratch copy, so the real board stays as it was.
 * Availability checks and the hint search read a 64-bit mask of the logic array, so the two must
 * change together.
 */
#include "board/TileController.h"

#include <bit>
#include <utility>

#include "platform/core/Log.h"
#include "support/core/Check.h"
#include "support/core/Utils.h"

using BoardBits::Bit;

TileController* TileController::Instance = nullptr;

namespace {

// One shared view whose methods do nothing stands in for a null view, so _view can be called
// everywhere without a null check.
ITileView& emptyTileView() {
    static ITileView view;
    return view;
}

// The row goes into x and the column into y, the reverse of the usual screen order. Code that
// reads these values back, such as removeFilledCells, relies on it.
Float2 position(int row, int col) {
    return {static_cast<float>(row), static_cast<float>(col)};
}

}  // namespace

TileController::TileController(Engine::Scheduler& scheduler, ITileView* view)
    : _scheduler(scheduler),
      _view(view ? view : &emptyTileView()),
      _random(&Engine::Random::Global()) {
    _filledRows.reserve(8);
    _filledColumns.reserve(8);
    _droppableCells.reserve(25);
    _tobeRemove.reserve(64);
}

TileController::~TileController() {
    // Pending clears and the hint search call back into this board.
    _scheduler.StopAll(this);
    // Delayed clears are scheduled under the address of _clearOwner, so stopping the routines
    // owned by this does not reach them. Their callbacks capture this and must not outlive the
    // board.
    _scheduler.StopAll(&_clearOwner);
    if (Instance == this)
        Instance = nullptr;
}

void TileController::SetView(ITileView* view) {
    _view = view ? view : &emptyTileView();
}

// ---- lifecycle ----

void TileController::Init() {
    // The first board initialised keeps the static pointer; a later one leaves it alone, and the
    // destructor resets it only for the board that holds it.
    if (Instance == nullptr)
        Instance = this;
    resetGrid();
}

void TileController::OnReset() {
    // Only the hint search stops; delayed clears already scheduled still run.
    _scheduler.StopAll(this);
    // The stopped search can no longer clear its own handle, so it is dropped here.
    _hints_showHintEmunerator = {};
    resetGrid();
}

void TileController::CleanUp() {
    resetGrid();
}

// Empties the logic, colours, mask and cell views. The scratch board, the preview position, the
// tutorial flag and clears already scheduled are left as they are.
void TileController::resetGrid() {
    for (int i = 0; i < BoardSize::Cells; ++i) {
        _logicBoard[static_cast<size_t>(i)] = 0;
        _colorIndexBoard[static_cast<size_t>(i)] = -1;
        _view->HideCell(i);
    }
    _logicMask = 0;
    checkLogicMask();
}

// Outside resetGrid, every change to a logic cell goes through here so that its mask bit changes
// with it. Writing the array directly would make the availability answers wrong. The cell index is
// not range-checked.
void TileController::setLogic(int cell, bool filled) {
    _logicBoard[static_cast<size_t>(cell)] = filled ? 1 : 0;
    if (filled)
        _logicMask |= Bit(cell);
    else
        _logicMask &= ~Bit(cell);
}

void TileController::checkLogicMask() const {
#ifndef NDEBUG
    BoardBits::Mask fromBoard = 0;
    for (int i = 0; i < BoardSize::Cells; ++i) {
        const int value = _logicBoard[static_cast<size_t>(i)];
        TOLVANIS_CHECK(value == 0 || value == 1, "logic board cell holds neither 0 nor 1");
        if (value == 1)
            fromBoard |= Bit(i);
    }
    TOLVANIS_CHECK(fromBoard == _logicMask, "board mask out of step with the logic board");
#endif
}

// ---- board model ----

bool TileController::isActiveAt(int row, int col, bool useFakeBoard) const {
    // There is no range check here, so the caller must pass a position on the board; IsEmptyAt
    // checks before it calls.
    return boardFor(useFakeBoard)[static_cast<size_t>(BoardSize::CellIndex(row, col))] == 1;
}

bool TileController::IsEmptyAt(int row, int col, bool useFakeBoard) const {
    // A position off the board counts as not empty, so false does not by itself mean that a filled
    // cell is there.
    if (!BoardSize::Contains(row, col))
        return false;
    return !isActiveAt(row, col, useFakeBoard);
}

// Testing has side effects: each cell that fits gets its snap target and is added to the drop
// targets. On a failure the drop targets are emptied, but block cells visited before the failing
// one keep their new snap targets. The anchor itself must be on the board, even where the block
// has no cell in that corner.
bool TileController::CanPutBlockAt(IBoardBlock& block, int row, int col, bool useFakeBoard) {
    _droppableCells.clear();
    if (!BoardSize::Contains(row, col))
        return false;
    const Cells& board = boardFor(useFakeBoard);
    for (int r = 0; r < block.Height(); ++r) {
        for (int c = 0; c < block.Width(); ++c) {
            IBlockCell* cell = block.CellAt(r, c);
            if (!cell)
                continue;
            const int tr = row + r, tc = col + c;
            if (!BoardSize::Contains(tr, tc) ||
                board[static_cast<size_t>(BoardSize::CellIndex(tr, tc))] == 1) {
                _droppableCells.clear();
                return false;
            }
            cell->SetSnapTo(position(tr, tc));
            _droppableCells.push_back(position(tr, tc));
        }
    }
    return true;
}

// Does not test the fit, and its result is always true, so call CanPutBlockAt first. Cells off the
// board are left out of the logic but still listed as drop targets.
bool TileController::PutBlockAt(IBoardBlock& block, int row, int col, int& removedLines,
                                bool useFakeBoard) {
    // Each trial starts from a fresh copy of the logic board, so earlier previews do not pile up.
    // Full lines stay filled on the copy.
    if (useFakeBoard)
        _fakeBoard = _logicBoard;
    _droppableCells.clear();
    for (int r = 0; r < block.Height(); ++r) {
        for (int c = 0; c < block.Width(); ++c) {
            if (!block.CellAt(r, c))
                continue;
            const int tr = row + r, tc = col + c;
            if (BoardSize::Contains(tr, tc)) {
                const int cell = BoardSize::CellIndex(tr, tc);
                if (useFakeBoard)
                    _fakeBoard[static_cast<size_t>(cell)] = 1;
                else
                    setLogic(cell, true);
            }
            _droppableCells.push_back(position(tr, tc));
        }
    }
    _filledRows.clear();
    _filledColumns.clear();
    // Rows and columns are both found before either is cleared, because clearing a row first would
    // break a column that crosses it. Completing row 2 and column 5 together counts as 2 lines and
    // clears 15 cells, the shared one only once.
    const int lines = checkGrid(_filledRows, _filledColumns, useFakeBoard);
    if (!useFakeBoard) {
        removeRows(block, _filledRows);
        removeColumns(block, _filledColumns);
        removeFilledCells();
    }
    removedLines = lines;
    checkLogicMask();
    return true;
}

// Appends to both lists without emptying them, so the caller clears them first. The result is full
// rows plus full columns.
int TileController::checkGrid(std::vector<int>& filledRows, std::vector<int>& filledColumns,
                              bool useFakeBoard) const {
    const Cells& board = boardFor(useFakeBoard);
    auto filled = [&](int r, int c) { return board[static_cast<size_t>(r * 8 + c)] == 1; };
    int found = 0;
    for (int r = 0; r < 8; ++r) {
        bool full = true;
        for (int c = 0; c < 8 && full; ++c)
            full = filled(r, c);
        if (full) {
            filledRows.push_back(r);
            ++found;
        }
    }
    for (int c = 0; c < 8; ++c) {
        bool full = true;
        for (int r = 0; r < 8 && full; ++r)
            full = filled(r, c);
        if (full) {
            filledColumns.push_back(c);
            ++found;
        }
    }
    return found;
}

void TileController::removeRows(IBoardBlock& block, const std::vector<int>& rowList) {
    for (int r : rowList) {
        if (r < 0 || r > 7)
            continue;
        for (int c = 0; c < 8; ++c) {
            const int cell = r * 8 + c;
            if (_logicBoard[static_cast<size_t>(cell)] != 1)
                continue;
            // The cell takes the placed block's colour although it is now empty in the logic. The
            // delayed clear reads this colour for its burst.
            _colorIndexBoard[static_cast<size_t>(cell)] = block.ColorIndex();
            setLogic(cell, false);
            _tobeRemove.push_back(position(r, c));
        }
    }
}

void TileController::removeColumns(IBoardBlock& block, const std::vector<int>& columnList) {
    for (int c : columnList) {
        if (c < 0 || c > 7)
            continue;
        for (int r = 0; r < 8; ++r) {
            const int cell = r * 8 + c;
            if (_logicBoard[static_cast<size_t>(cell)] != 1)
                continue;  // already cleared with a row
            _colorIndexBoard[static_cast<size_t>(cell)] = block.ColorIndex();
            setLogic(cell, false);
            _tobeRemove.push_back(position(r, c));
        }
    }
}

void TileController::removeFilledCells() {
    for (const Float2& p : _tobeRemove)
        removeCell(static_cast<int>(p.x), static_cast<int>(p.y), 0.15f);
    // Emptied only after the loop, since removeCell looks at whether the queue has entries to
    // choose the big burst.
    _tobeRemove.clear();
}

void TileController::removeCell(int row, int col, float delay) {
    // Cells cleared together burst big; the queue is still full whenever this runs for them.
    const bool bigEffect = !_tobeRemove.empty();
    // The burst size is captured by value because the queue has been emptied by the time the
    // callback runs.
    _scheduler.Invoke(
        [this, row, col, bigEffect] { updateBlockTypeAt(row, col, -1, true, bigEffect); }, delay,
        &_clearOwner);
}

// Changes the colour record and the view only, never the logic board. A negative colour hides the
// cell, and positions off the board are ignored.
void TileController::updateBlockTypeAt(int row, int col, int colorIndex, bool haveAnim,
                                       bool useAnimBig) {
    if (!BoardSize::Contains(row, col))
        return;
    const int cell = BoardSize::CellIndex(row, col);
    // Read before the overwrite: a cell of colour 3 cleared to -1 still bursts in colour 3.
    const int oldColor = _colorIndexBoard[static_cast<size_t>(cell)];
    _colorIndexBoard[static_cast<size_t>(cell)] = colorIndex;
    if (colorIndex >= 0)
        _view->ShowCell(cell, colorIndex);
    else
        _view->HideCell(cell);
    // A cleared cell bursts in the colour it had.
    if (haveAnim)
        _view->PlayCellEffect(cell, useAnimBig, colorIndex >= 0 ? colorIndex : oldColor);
    _view->ActivateCell(cell);
}

// Shows a placed block by writing its colour to each cell it covers; the logic side is
// PutBlockAt's work.
void TileController::EnableSpriteAt(IBoardBlock& block, int row, int col) {
    for (int r = 0; r < block.Height(); ++r)
        for (int c = 0; c < block.Width(); ++c)
            if (block.CellAt(r, c))
                updateBlockTypeAt(row + r, col + c, block.ColorIndex(), false, false);
}

void TileController::OnTilesChanged(IBoardBlock& block, int row, int col, int removedLines) {
    if (OnTileChanged.HasHandlers())
        OnTileChanged.Invoke(block, row, col, removedLines);
}

// Empties the cells in colour and view only; the logic board keeps them filled until it is reset.
// Shuffling first spreads each wave over the board.
void TileController::removeAllCellsAtGameOver() {
    for (int i = 0; i < BoardSize::Cells; ++i)
        if (_logicBoard[static_cast<size_t>(i)] == 1)
            _tobeRemove.push_back(position(i / 8, i % 8));
    Helper::Utils::Utils::Shuffle(_tobeRemove, *_random);
    const size_t count = _tobeRemove.size();
    for (size_t i = 0; i < count; ++i) {
        // Splits the shuffled cells into three waves using integer division. With 10 cells,
        // indexes 0 to 2 go after 0.1, 3 to 5 after 0.15 and 6 to 9 after 0.2, so the last wave
        // takes the remainder.
        const float delay = i < count / 3 ? 0.1f : i < 2 * count / 3 ? 0.15f : 0.2f;
        removeCell(static_cast<int>(_tobeRemove[i].x), static_cast<int>(_tobeRemove[i].y), delay);
    }
    _tobeRemove.clear();
}

// Previews a drop while a block is dragged and tells whether it would complete a line. The
// highlight is redrawn only when the anchor moves to another cell.
bool TileController::CheckFulfilledLines(IBoardBlock& block, int row, int col) {
    _filledRows.clear();
    _filledColumns.clear();
    if (!CanPutBlockAt(block, row, col, false)) {
        _view->UnhilightFulfilledLines(*this);
        // A fit needs an anchor on the board, so -1 matches no later one and the next fit is
        // highlighted again.
        _oldRow = -1;
        _oldCol = -1;
        return false;
    }
    int lines = 0;
    // Must run before the highlight call, because it fills the row and column lists that the view
    // reads from the board.
    PutBlockAt(block, row, col, lines, true);
    if (row != _oldRow || col != _oldCol) {
        _view->HilightFulfilledLines(*this, block, row, col);
        _oldRow = row;
        _oldCol = col;
    }
    return lines > 0;
}

void TileController::unhighlightLinesColor() {
    _view->UnhilightFulfilledLines(*this);
    _oldRow = -1;
    _oldCol = -1;
}

int TileController::GetRandomColorIndex() {
    // The pool lists colour 1 once and the other five twice, so an even draw gives colour 1 a
    // chance of 1 in 11 and each of the others 2 in 11.
    return colorPool[static_cast<size_t>(_random->Range(0, static_cast<int>(colorPool.size())))];
}

// ---- saved game and tutorial ----

// A cleared line keeps its colours on screen until its delayed clear has run, but it is already
// empty on the logic board: a save in that moment must not bring the full line back.
int TileController::savedColorAt(int cell) const {
    const int color = _colorIndexBoard[static_cast<size_t>(cell)];
    return color >= 0 && !_logicBoard[static_cast<size_t>(cell)] ? -1 : color;
}

void TileController::OnSaving(ZUserData::GameData& gameData) const {
    ZUserData::Board board;
    board.Cells.resize(8);
    for (int r = 0; r < 8; ++r) {
        board.Cells[static_cast<size_t>(r)].Cells.resize(8);
        for (int c = 0; c < 8; ++c)
            board.Cells[static_cast<size_t>(r)].Cells[static_cast<size_t>(c)].ColorIndex =
                savedColorAt(r * 8 + c);
    }
    gameData.Grid = std::move(board);
}

// Rebuilds logic, colours and view from one table. Null, missing rows and short rows read as -1,
// and entries beyond 8 by 8 are ignored.
void TileController::loadColors(const std::vector<std::vector<int>>* rows, bool fromSave) {
    (void)fromSave;
    resetGrid();
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
            int v = -1;
            if (rows && static_cast<size_t>(r) < rows->size() &&
                static_cast<size_t>(c) < (*rows)[static_cast<size_t>(r)].size())
                v = (*rows)[static_cast<size_t>(r)][static_cast<size_t>(c)];
            setLogic(r * 8 + c, v >= 0);
            // Filled cells appear with the small burst, empty ones without any.
            updateBlockTypeAt(r, c, v, v >= 0, false);
        }
    }
    checkLogicMask();
}

void TileController::OnLoadGameData(const ZUserData::GameData& gameData) {
    // A record of the wrong shape (damaged file) restores what it has and leaves the rest empty.
    std::vector<std::vector<int>> rows;
    // A missing grid, fewer than 8 rows or a row shorter than 8 cells leads to the warning, but
    // loading goes on either way.
    bool complete = gameData.Grid.has_value() && gameData.Grid->Cells.size() >= 8;
    if (gameData.Grid) {
        for (const ZUserData::Row& row : gameData.Grid->Cells) {
            std::vector<int>& out = rows.emplace_back();
            for (const ZUserData::Cell& cell : row.Cells)
                out.push_back(cell.ColorIndex);
            complete = complete && out.size() >= 8;
        }
    }
    if (!complete)
        Engine::Log::Warning("Saved board is incomplete; missing cells restored empty");
    loadColors(&rows, true);
}

void TileController::SetupTutorialBoard(const std::vector<std::vector<int>>& boardData) {
    loadColors(&boardData, false);
    // Stays set through resetGrid until OnTutorialEnd is called.
    _isTutorial = true;
}

// ---- availability ----

BoardBits::Mask TileController::AvailableAnchors(int blockType) const {
    // The answer rests on the mask alone, hence the check first. Bit n of the result stands for an
    // anchor at row n / 8, column n % 8, and zero means the shape fits nowhere.
    checkLogicMask();
    return BoardBits::Fits(_logicMask, blockType);
}

bool TileController::CanPutBlockTypeOnBoard(int blockType) const {
    return AvailableAnchors(blockType) != 0;
}

bool TileController::CanPutBlockOnBoard(const IBoardBlock& block) const {
    return CanPutBlockTypeOnBoard(block.BlockType());
}

std::vector<Float2> TileController::GetAvailableIndexes(const IBoardBlock& block) const {
    std::vector<Float2> result;
    // Each step takes the lowest set bit and m &= m - 1 removes it, which yields row-major order.
    // Anchors at cells 3 and 10 give (0, 3) and then (1, 2).
    for (BoardBits::Mask m = AvailableAnchors(block.BlockType()); m; m &= m - 1) {
        const int a = std::countr_zero(m);
        result.push_back(position(a / 8, a % 8));
    }
    return result;
}

// The answers come from the masks; the scan's last probe is then made for real, which leaves the
// drop targets and the cells' targets as the row-major probing would.
bool TileController::CanPutBlockOnBoard(IBoardBlock& block) {
    const BoardBits::Mask anchors = AvailableAnchors(block.BlockType());
    // The lowest set bit is the first fit in row-major order: cell 10 probes (1, 2). With no fit
    // the probe goes to the last cell.
    const int last = anchors ? std::countr_zero(anchors) : BoardSize::Cells - 1;
    CanPutBlockAt(block, last / 8, last % 8, false);
    return anchors != 0;
}

std::vector<Float2> TileController::GetAvailableIndexes(IBoardBlock& block) {
    // The const casts select the overload that does not probe; without them this method would call
    // itself without end.
    std::vector<Float2> result = std::as_const(*this).GetAvailableIndexes(std::as_const(block));
    CanPutBlockAt(block, BoardSize::Rows - 1, BoardSize::Columns - 1, false);
    return result;
}

// ---- hint search ----

void TileController::ShowHintIfAvailable(const std::vector<int>& blocks,
                                         IShadowController* assistiveCellController,
                                         HintType hintType) {
    // The pointer is kept and used frames later when the search ends, so the controller must
    // outlive the search or be replaced by another call.
    _hints_assistiveCellController = assistiveCellController;
    updateQValueData(hintType);
    if (_hints_showHintEmunerator)
        _scheduler.Stop(_hints_showHintEmunerator);
    _hints_showHintEmunerator = {};
    const Engine::RoutineHandle handle = _scheduler.Start(
        crShowHintIfAvailable(blocks, true, HintSearch::DefaultEmptySlotCount), this);
    // A search that ended at once (roomy board, bad count) has already forgotten itself.
    if (_scheduler.IsRunning(handle))
        _hints_showHintEmunerator = handle;
}

bool TileController::IsHintSearchRunning() const {
    return _hints_showHintEmunerator && _scheduler.IsRunning(_hints_showHintEmunerator);
}

// Evaluates the candidate orders of the given blocks over several frames, then shows one chosen
// move. The block list is taken by value because the routine outlives the call that started it.
// Each way out clears the stored handle.
Engine::Routine TileController::crShowHintIfAvailable(std::vector<int> blocks, bool checkEmptySlot,
                                                      int defaultEmptySlotCount) {
    fakeBoard_Setup();
    // A board with more 2 by 2 anchors than the limit needs no hint, so the old one is removed and
    // the search ends. Exactly the limit still searches.
    if (checkEmptySlot && _hints.CountAnchors(Block2x2) > defaultEmptySlotCount) {
        _hints_estimatedBlockSet.clear();
        clearHints();
        _hints_showHintEmunerator = {};
        co_return;
    }
    auto orders = HintSearch::CandidateOrders(blocks);
    if (!orders) {
        Engine::Log::Error(
            "Block count is invalid -- Skip show Hint (Only support block count: 1, 2, 3");
        _hints_showHintEmunerator = {};
        co_return;
    }
    _hints_estimatedBlockSet = std::move(*orders);
    _hints.BeginOrders();
    for (size_t i = 0; i < _hints_estimatedBlockSet.size(); ++i) {
        _hints.EvaluateOrder(_hints_estimatedBlockSet[i], *_random);
        // Yields after every third order to spread the work: six orders pause after i = 2 and i =
        // 5.
        if ((i + 1) % 3 == 0)
            co_await Engine::WaitForEndOfFrame{};
    }
    co_await Engine::WaitForEndOfFrame{};
    const HintData* chosen = HintSearch::Choose(_hints_estimatedBlockSet, *_random);
    // The old hint goes even when no move was chosen; a negative board index also leaves the board
    // without one.
    clearHints();
    if (chosen && chosen->BoardIndex >= 0)
        showHint(chosen->BlockType, chosen->BoardIndex);
    _hints_showHintEmunerator = {};
}

void TileController::clearHints() {
    if (_hints_assistiveCellController)
        _hints_assistiveCellController->DeactiveHighlight(ShadowType::Hint);
}

void TileController::showHint(int blockType, int boardIndex) {
    clearHints();
    if (_hints_assistiveCellController)
        _hints_assistiveCellController->ActiveHighlightForBlock(
            Color::White(), getIndexesFor(blockType, boardIndex), ShadowType::Hint);
}

void TileController::ShowTutorialHint(IShadowController& controller, int blockType,
                                      int boardIndex) const {
    controller.ShowTutorialHints(getIndexesFor(blockType, boardIndex));
}

// The block size holds the width in x and the height in y, while the returned positions hold the
// row in x. For anchor 10, which is (1, 2), the matrix cell at row 1, column 0 gives (2, 2).
// Nothing is clipped at the edge, so the anchor should be one where the shape fits.
std::vector<Float2> TileController::getIndexesFor(int blockType, int boardIndex) const {
    std::vector<Float2> result;
    const Float2 size = BlockHelper::GetBlockSize(blockType);
    const BlockMatrix& m = BlockHelper::GetBlockMatrix(blockType);
    for (int r = 0; r < static_cast<int>(size.y); ++r)
        for (int c = 0; c < static_cast<int>(size.x); ++c)
            if (m[static_cast<size_t>(r)][static_cast<size_t>(c)] == 1)
                result.push_back(position(boardIndex / 8 + r, boardIndex % 8 + c));
    return result;
}
