#pragma once
// Boards on which the hint search has the most to do, shared by the benchmark and the
// differential tests: the benchmark measures each under the four value tables, the tests hold
// every search to the oracle's result on them. The open ones come from the board climber
// (bench/board/HintClimber.cpp): boards that still pass the crowding test with a tray of small
// blocks, on which the search is slowest.
#include <vector>

#include "board/BlockType.h"
#include "board/BoardBits.h"

namespace HardBoards {

struct Case {
    const char* Name;
    const char* Board;  // eight rows of eight cells, '#' filled, rows separated by spaces
    std::vector<int> Blocks;
};

inline BoardBits::Mask MaskOf(const char* text) {
    BoardBits::Mask m = 0;
    int i = 0;
    for (const char* p = text; *p && i < 64; ++p) {
        if (*p == ' ')
            continue;
        if (*p == '#')
            m |= BoardBits::Bit(i);
        ++i;
    }
    return m;
}

inline const std::vector<Case>& HintCases() {
    static const std::vector<Case> cases = {
        {"1 block, one place",
         "######.# ######.# ######.. ######## ####.### ##.##### #.###### ####.###",
         {Block1x1}},
        {"2 blocks, crowded",
         "#.##.### ##..##.# .##.#..# ##.##.## #..#.##. .##..### #..##.#. ##.#.##.",
         {Block2x1_2, Block2x2L_1}},
        {"3 blocks, crowded",
         "#.##.### ##..##.# .##.#..# ##.##.## #..#.##. .##..### #..##.#. ##.#.##.",
         {Block1x1, Block2x1_1, Block3x1_2}},
        // A diagonal lattice: no 2 by 2 square is free, yet 43 cells are, in short runs that
        // small blocks fill in many ways.
        {"3 blocks, lattice",
         "#..#..#. ..#..#.. .#..#..# #..#..#. ..#..#.. .#..#..# #..#..#. ..#..#..",
         {Block1x1, Block2x1_1, Block2x1_2}},
        // Open boards right at the crowding limit (20 places for a 2 by 2 square) with nearly
        // full lines, so that many placements stay in play and some complete lines.
        {"3 blocks, open at the limit A",
         ".#.....# .#.....# .#.....# .#...#.# .#.....# .#..#..# .#...... .......#",
         {Block2x1_1, Block2x1_2, Block1x1}},
        {"3 blocks, open at the limit B",
         "....##.# ....##.# ....##.# .....#.. ...#.#.. ......#. ....#.## ....#.##",
         {Block2x1_1, Block1x1, Block3x1_1}},
        {"3 blocks, open at the limit C",
         "#....... ........ .....##. #####..# ......#. ....#... ..#..... ...#....",
         {Block2x2L_4, Block2x1_1, Block2x2L_1}},
        {"3 blocks, open at the limit D",
         "..##.... ..##.... ..##.... .###.... .#.#.... ...#.... .....#.. .#######",
         {Block3x1_1, Block2x1_1, Block1x1}},
        {"3 blocks, open at the limit E",
         "...#.... ...#.... ...#..#. ......#. ....##.# ....##.# ....##.# .#.###.#",
         {Block1x1, Block4x1_1, Block2x1_1}},
        {"3 blocks, open at the limit F",
         "#.....## #....##. ....#### #....... ##....## #....### #......# #.....##",
         {Block2x1_2, Block1x1, Block4x1_2}},
        {"3 blocks, open at the limit G",
         "#......# #.#....# #.#....# ....#.## #...#.## ........ .....#.# ....##.#",
         {Block1x1, Block4x1_2, Block2x1_1}},
        {"3 blocks, open at the limit N",
         "#......# #....### ##....## #......# #....### #....... ....#### #.......",
         {Block1x1, Block2x1_2, Block4x1_2}},
        // Crowded boards with a handful of places per block, climbed on the fast search's time
        // over that of the plain search over masks: here fixed costs per placement dominate.
        {"3 blocks, few places H",
         "#.#####. ..##.... #...#.#. ...#.#.. ..#.#.## .#..#.#. ##.##... #...####",
         {Block4x1_1, Block4x1_1, Block2x2}},
        {"3 blocks, few places I",
         "#..#.#.# ###....# ..#.###. .#.###.. ..#...#. #....##. ...####. #.#.#...",
         {Block4x1_2, Block4x1_1, Block4x1_1}},
        {"3 blocks, few places J",
         "#..###.. #.#.#..# .####.#. ##.....# ###.#### #.#.#### #####..# ...#....",
         {Block4x1_2, Block4x1_2, Block4x1_2}},
        {"3 blocks, few places K",
         "##.####. ####.#.# .#..##.. .#####.# ####.#.# ##.....# #.#..##. #.#..##.",
         {Block4x1_1, Block4x1_1, Block4x1_1}},
        {"3 blocks, few places L",
         ".#.##### ##.##### .#.##.## .....#.# ...##### ....##.# ....##.. #...####",
         {Block2x2, Block3x1_1, Block2x2}},
        {"3 blocks, few places M",
         "##..#.#. #...#..# ......## .....#.. .....#.# #..##..# #...#.## ..#..###",
         {Block3x1_1, Block4x1_1, Block4x1_2}},
        // Climbed later against the search that keeps the last block's result per board: open
        // again, with one nearly full row and the vertical 4-bar among the blocks.
        {"3 blocks, open at the limit O",
         "........ #...#... ........ ....#... .....#.. ...#.... ##.##### ...#.#..",
         {Block2x1_2, Block4x1_1, Block1x1}},
        // Climbed against the search that walks crowded orders in full and keeps their last
        // block's valuation too: open, the same three blocks as O, two nearly full rows.
        {"3 blocks, open at the limit P",
         ".##.#### .#...##. #....... ........ #....... .......# ..#.##.. .##.###.",
         {Block1x1, Block4x1_1, Block2x1_2}},
        // Climbed against the search that judges second placements in bulk by what each third
        // placement leaves: four nearly full rows on top, the vertical pair and 4-bar; slowest
        // under the table that values every block's arrangement.
        {"3 blocks, open at the limit Q",
         "#####.#. ######.. .######. ####.##. ...#.... ........ .....#.. .....#..",
         {Block1x1, Block2x1_1, Block4x1_1}},
        // Climbed against the search that judges in bulk the lines the second and third blocks
        // complete together: two corner blocks and the vertical 4-bar, slowest under the table
        // that values every block's arrangement.
        {"3 blocks, open at the limit R",
         "..#.#.#. ....#.## ....#... .#..#... ......#. ...#..#. ...####. .#..###.",
         {Block2x2L_1, Block2x2L_2, Block4x1_1}},
        // Climbed against the search that walks such boards with bounds: few filled cells, no
        // line nearly full, and three vertical blocks, so that nearly every path ties on lines.
        {"3 blocks, open at the limit S",
         "..#....# .....#.. ....#... ..#.#... ........ ...##.#. ##..#... ##..#..#",
         {Block1x1, Block3x1_1, Block4x1_1}},
        // Climbed against the plain mask search: three vertical 4-bars with fifteen places each,
        // an order walked with bounds before three of one shape were walked in full this far.
        {"3 blocks, one shape T",
         "#...#.## ..#.#..# #......# .......# ....#..# ##..##.. ##...#.# #..##..#",
         {Block4x1_1, Block4x1_1, Block4x1_1}},
    };
    return cases;
}

}  // namespace HardBoards
