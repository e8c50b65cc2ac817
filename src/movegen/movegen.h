// Strictly legal move generation, in a fixed order.
#pragma once
#include "board/position.h"

namespace vorn {

Bitboard pinned_pieces(const Position& pos, int colour, int king_square);
void generate_moves(MoveList& list);
void generate_evasions(MoveList& list);
void generate_pawn_pushes(MoveList& list);
// The list generate_pawn_pushes would leave, but every push that does not promote is left
// as the null move: for a caller that plays promotions only yet keeps the list's layout.
void generate_promotion_pushes(MoveList& list);
void generate_king_moves(MoveList& list);
void generate_captures(MoveList& list);
// generate_promotion_pushes then generate_captures, as the picker sees them. When no push
// promotes and the captures are no more than the pushes, the pushes' null moves are left
// out and the list marked to keep its order in picking, which picks the same moves in the
// same order (the picker's cursor stays among the null moves until the captures are used).
void generate_quiescence_moves(MoveList& list);

}  // namespace vorn
