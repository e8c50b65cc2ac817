// Attack, pin and en-passant legality tests. The engine's one home for "which pieces
// attack this square" and "is it attacked": the forms on hot paths (make_move's check
// test, the generator's king safety, the exchange evaluation) are inline, so that they
// cost what a copy at the call site would.
#pragma once
#include "board/position.h"
#include "bitboard/attacks.h"

namespace vorn {

// Rooks, bishops and queens of `colour` that reach `square` through the occupancy `occ`.
inline Bitboard slider_attackers(const Position& pos, int colour, int square, Bitboard occ) {
  const Bitboard* p = pos.pieces[colour];
  return (rook_attacks(square, occ) & (p[ROOK] | p[QUEEN])) | (bishop_attacks(square, occ) & (p[BISHOP] | p[QUEEN]));
}

// Every piece of `colour` that attacks `square` through the occupancy `occ`.
inline Bitboard attackers_of(const Position& pos, int colour, int square, Bitboard occ) {
  const Bitboard* p = pos.pieces[colour];
  return (knight_attacks(square) & p[KNIGHT]) | (king_attacks(square) & p[KING]) |
         (pawn_attacks(square, colour ^ 1) & p[PAWN]) | (rook_attacks(square, occ) & (p[ROOK] | p[QUEEN])) |
         (bishop_attacks(square, occ) & (p[BISHOP] | p[QUEEN]));
}

// Whether `colour` attacks `square` through `occ` (the king may be lifted from it): the
// leapers first, so that the sliders' look-ups are skipped when one of them answers.
inline bool square_attacked(const Position& pos, int colour, int square, Bitboard occ) {
  const Bitboard* p = pos.pieces[colour];
  if ((knight_attacks(square) & p[KNIGHT]) | (pawn_attacks(square, colour ^ 1) & p[PAWN]) |
      (king_attacks(square) & p[KING]))
    return true;
  return slider_attackers(pos, colour, square, occ) != 0;
}

// Every piece of either colour that attacks `square`: attackers_of for both colours, with
// each line looked up once instead of once per colour.
inline Bitboard attackers_of_both(const Position& pos, int square) {
  const Bitboard(&w)[7] = pos.pieces[WHITE];
  const Bitboard(&b)[7] = pos.pieces[BLACK];
  const Bitboard occ = pos.occupied;
  return (knight_attacks(square) & (w[KNIGHT] | b[KNIGHT])) | (king_attacks(square) & (w[KING] | b[KING])) |
         (pawn_attacks(square, BLACK) & w[PAWN]) | (pawn_attacks(square, WHITE) & b[PAWN]) |
         (rook_attacks(square, occ) & (w[ROOK] | w[QUEEN] | b[ROOK] | b[QUEEN])) |
         (bishop_attacks(square, occ) & (w[BISHOP] | w[QUEEN] | b[BISHOP] | b[QUEEN]));
}

// attackers_of through the position's own occupancy, out of line for the callers off the
// hot paths.
Bitboard attackers_of(const Position& pos, int colour, int square);
int is_pinned(const Position& pos, int colour, int square);
// Number of enemy pawns that could legally take en passant after a double step of the
// side to move over `passed` (evaluated before the step is made).
int ep_capture_count(const Position& pos, int passed);
// Whether our pawn on `from` may take en passant onto the position's ep_square: with both
// pawns lifted and ours placed on the target, no enemy slider reaches our king.
bool ep_capture_legal(const Position& pos, int from);

}  // namespace vorn
