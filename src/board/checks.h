// Attack, pin and en-passant legality tests.
#pragma once
#include "board/position.h"

namespace vorn {

Bitboard attackers_of(const Position& pos, int colour, int square);
int is_pinned(const Position& pos, int colour, int square);
// Number of enemy pawns that could legally take en passant after a double step of the
// side to move over `passed` (evaluated before the step is made).
int ep_capture_count(const Position& pos, int passed);
// Whether our pawn on `from` may take en passant onto the position's ep_square: with both
// pawns lifted and ours placed on the target, no enemy slider reaches our king.
bool ep_capture_legal(const Position& pos, int from);

}  // namespace vorn
