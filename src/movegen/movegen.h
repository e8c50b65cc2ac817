// Strictly legal move generation, in a fixed order.
#pragma once
#include "board/position.h"

namespace vorn {

Bitboard pinned_pieces(const Position& pos, int colour, int king_square);
void generate_moves(MoveList& list);
void generate_evasions(MoveList& list);
void generate_pawn_pushes(MoveList& list);
void generate_king_moves(MoveList& list);
void generate_captures(MoveList& list);

}  // namespace vorn
