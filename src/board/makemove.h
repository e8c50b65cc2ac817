// Making and unmaking moves (the null move included).
#pragma once
#include "board/position.h"

namespace vorn {

void make_move(Position& pos, Move m);
void unmake_move(Position& pos);

}  // namespace vorn
