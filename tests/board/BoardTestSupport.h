#pragma once
// Helpers shared by the board tests: boards drawn as text, random boards, recording views.
#include <string>
#include <vector>

#include "board/BoardBits.h"
#include "board/TileController.h"
#include "platform/core/Random.h"
#include "reference/ReferenceBoard.h"

namespace BoardTest {

// Eight rows of eight characters, '#' or 'X' filled, anything else empty; spaces are ignored.
inline BoardBits::Mask MaskFromText(const std::string& text) {
    BoardBits::Mask m = 0;
    int i = 0;
    for (char ch : text) {
        if (ch == ' ' || ch == '\n')
            continue;
        if (i < 64 && (ch == '#' || ch == 'X'))
            m |= BoardBits::Bit(i);
        ++i;
    }
    return m;
}

inline Reference::Cells CellsFromMask(BoardBits::Mask m) {
    Reference::Cells cells{};
    for (int i = 0; i < 64; ++i)
        cells[static_cast<size_t>(i)] = (m >> i) & 1 ? 1 : 0;
    return cells;
}

// Colour indexes for a tutorial board / saved board: filled cells get `color`, others -1.
inline std::vector<std::vector<int>> ColorRows(BoardBits::Mask m, int color = 2) {
    std::vector<std::vector<int>> rows(8, std::vector<int>(8, -1));
    for (int i = 0; i < 64; ++i)
        if ((m >> i) & 1)
            rows[static_cast<size_t>(i / 8)][static_cast<size_t>(i % 8)] = color;
    return rows;
}

// Fills the board of `tiles` with the mask (colour 2) through the tutorial loader, then leaves
// tutorial mode so scoring behaves normally.
inline void Load(TileController& tiles, BoardBits::Mask m) {
    tiles.SetupTutorialBoard(ColorRows(m));
    tiles.OnTutorialEnd();
}

// A random board with each cell filled with probability `density`; full lines are cleared as the
// game would unless `keepFullLines`.
inline BoardBits::Mask RandomBoard(Engine::Random& random, float density,
                                   bool keepFullLines = false) {
    BoardBits::Mask m = 0;
    for (int i = 0; i < 64; ++i)
        if (random.Value() < density)
            m |= BoardBits::Bit(i);
    if (!keepFullLines)
        BoardBits::ClearFullLines(m);
    return m;
}

struct RecordingOverlay : IShadowController {
    struct Call {
        std::string What;
        ShadowType Type;
        std::vector<Float2> Cells;
        Color Tint;
    };
    void ActiveHighlightForBlock(Color color, const std::vector<Float2>& indexes,
                                 ShadowType type) override {
        Calls.push_back({"show", type, indexes, color});
    }
    void DeactiveHighlight(ShadowType type) override { Calls.push_back({"hide", type, {}, {}}); }
    void ShowTutorialHints(const std::vector<Float2>& indexes) override {
        Calls.push_back({"tutorial", ShadowType::Hint, indexes, {}});
    }
    // The cells of the last "show" of the hint set, or nothing when a hide came after it.
    std::vector<Float2> ShownHint() const {
        for (auto it = Calls.rbegin(); it != Calls.rend(); ++it) {
            if (it->Type != ShadowType::Hint)
                continue;
            if (it->What == "show")
                return it->Cells;
            if (it->What == "hide")
                return {};
        }
        return {};
    }
    size_t Count(const std::string& what) const {
        size_t n = 0;
        for (const auto& c : Calls)
            n += c.What == what;
        return n;
    }
    std::vector<Call> Calls;
};

struct RecordingView : ITileView {
    void ShowCell(int cellIndex, int colorIndex) override {
        Log.push_back("show " + std::to_string(cellIndex) + " " + std::to_string(colorIndex));
    }
    void HideCell(int cellIndex) override { Log.push_back("hide " + std::to_string(cellIndex)); }
    void PlayCellEffect(int cellIndex, bool big, int colorIndex) override {
        Log.push_back(std::string(big ? "big " : "small ") + std::to_string(cellIndex) + " " +
                      std::to_string(colorIndex));
    }
    void HilightFulfilledLines(const TileController& board, IBoardBlock&, int row,
                               int col) override {
        Log.push_back("highlight " + std::to_string(row) + "," + std::to_string(col) + " rows " +
                      std::to_string(board.FilledRows().size()) + " cols " +
                      std::to_string(board.FilledCols().size()));
    }
    void UnhilightFulfilledLines(const TileController&) override { Log.push_back("unhighlight"); }
    size_t Count(const std::string& prefix) const {
        size_t n = 0;
        for (const auto& l : Log)
            n += l.rfind(prefix, 0) == 0;
        return n;
    }
    std::vector<std::string> Log;
};

}  // namespace BoardTest
