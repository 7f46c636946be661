#pragma once
// The 29 block shapes. Values are stored in saved games: never renumber.
#include <cstdint>

enum BlockType : int32_t {
    Block1x1 = 0,
    Block2x1_1 = 1,
    Block3x1_1 = 2,
    Block4x1_1 = 3,
    Block5x1_1 = 4,
    Block2x1_2 = 5,
    Block3x1_2 = 6,
    Block4x1_2 = 7,
    Block5x1_2 = 8,
    Block2x2 = 9,
    Block2x2L_1 = 10,
    Block2x2L_2 = 11,
    Block2x2L_3 = 12,
    Block2x2L_4 = 13,
    Block3x2L_1 = 14,
    Block3x2L_2 = 15,
    Block3x2L_3 = 16,
    Block3x2L_4 = 17,
    Block3x3 = 18,
    Block2x3Z_1 = 19,
    Block2x3Z_2 = 20,
    Block2x3T_1 = 21,
    Block2x3T_2 = 22,
    Block2x3T_3 = 23,
    Block2x3T_4 = 24,
    Block3x3L_1 = 25,
    Block3x3L_2 = 26,
    Block3x3L_3 = 27,
    Block3x3L_4 = 28,
    BlockCount = 29,  // the number of shapes, not a shape
};
