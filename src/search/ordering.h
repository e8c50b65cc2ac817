// Per-ply search state and move ordering: scores, killers, selection limit.
#pragma once
#include "board/position.h"

namespace vorn {

struct PlyState {
  int null_move_made;
  int reducible;
  Move pv[MAX_PLY];
  Move killers[2];
  Move mate_killers[2];
  MoveList moves;
};

void score_moves(PlyState& ply, const Position& pos);
// score_moves for a list whose hash move has been taken first (movelist_take) without a
// score: scores the moves not yet picked and sets the selection limit as score_moves
// would have for the whole list.
void score_moves_after_hash_move(PlyState& ply, const Position& pos);
void record_killer(PlyState& ply, Move move, bool is_mate);
void score_captures_quiescence(MoveList& list, const Position& pos);

}  // namespace vorn
