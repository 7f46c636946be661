#pragma once
// Two more formulations of the hint search, measured beside the fast one so its figures say what
// the speed-up is against a sensible plain program and not only against the oracle:
//  - MaskSearch: every placement of every order on 64-bit masks, with no bound and no shortcut;
//  - PortedSearch: the plain algorithm written directly over 64-int arrays, with the shapes in a
//    flat table (no look-ups through maps) and a two-cell count that walks the cells once.
// Both keep the empty-cell list as the board keeps it, so they draw and record exactly as the
// oracle does; the differential tests hold them to that.
#include <array>
#include <vector>

#include "board/BoardBits.h"
#include "board/HintSearch.h"
#include "board/HintTypes.h"
#include "platform/core/Random.h"

namespace Baseline {

class MaskSearch {
public:
    using Mask = BoardBits::Mask;
    HintSearch::Result SearchNow(Mask board, const std::vector<int>& blocks, HintType type,
                                 Engine::Random& random,
                                 int defaultEmptySlotCount = HintSearch::DefaultEmptySlotCount);

private:
    int listAnchors(Mask board, int type, std::array<int, 64>& into) const;
    float value(int j, bool placed, bool isFinal, int lines, Mask board) const;
    void level(int j, Mask board, int linesBefore);
    void leaf();

    Mask _everEmpty = 0;  // cells the empty-cell list names by their index
    HintType _type = HintType::Puttable;
    QValueData _q{};
    HintSet* _set = nullptr;
    Engine::Random* _random = nullptr;
    float _best = 0.0f;
    std::array<float, 3> _values{};
    std::array<int, 3> _anchors{};
};

class PortedSearch {
public:
    using Cells = std::array<int, 64>;
    HintSearch::Result SearchNow(const Cells& board, const std::vector<int>& blocks, HintType type,
                                 Engine::Random& random,
                                 int defaultEmptySlotCount = HintSearch::DefaultEmptySlotCount);

private:
    struct ShapeCells {
        int Width = 0, Height = 0, Count = 0;
        bool TopLeftEmpty = false;
        std::array<int, 9> Row{}, Column{};
    };
    static const std::array<ShapeCells, BlockCount>& shapes();
    bool fits(const Cells& board, int type, int index) const;
    int place(Cells& board, int type, int index) const;  // returns the lines cleared
    int listAnchors(const Cells& board, int type, Cells& into) const;
    static int pairCount(const Cells& board);
    float value(int j, bool placed, bool isFinal, int lines, const Cells& board) const;
    void refreshEmptySlots(const Cells& board);
    void level(int j, const Cells& board, int linesBefore);
    void leaf();

    Cells _emptySlots{};  // entry i holds i once cell i was seen empty, else 0
    HintType _type = HintType::Puttable;
    QValueData _q{};
    HintSet* _set = nullptr;
    Engine::Random* _random = nullptr;
    float _best = 0.0f;
    std::array<float, 3> _values{};
    std::array<int, 3> _anchors{};
};

}  // namespace Baseline
