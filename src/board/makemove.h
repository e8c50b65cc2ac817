// Making and unmaking moves (the null move included).
#pragma once
#include "board/position.h"

namespace vorn {

void make_move(Position& pos, Move m);
void unmake_move(Position& pos);
// The key make_move(pos, m) would leave, without changing the position; lets the search
// start loading a child's table entry long before it makes the move.
Key key_after_move(const Position& pos, Move m);

}  // namespace vorn
