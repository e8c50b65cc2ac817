// Which pieces attack a square, whether a piece shields its king, and whether an
// en-passant capture is legal.
#include "board/checks.h"

#include "bitboard/bitops.h"

namespace vorn {

Bitboard attackers_of(const Position& pos, int colour, int square) {
  return attackers_of(pos, colour, square, pos.occupied);
}

int is_pinned(const Position& pos, int colour, int square) {
  int k = pos.king_square[colour];
  int line = line_type(square, k);
  if (line == LINE_NONE) return 0;
  const Bitboard* enemy = pos.pieces[colour ^ 1];
  Bitboard sliders = enemy[QUEEN] | ((line & 2) ? enemy[BISHOP] : enemy[ROOK]);
  return (sliders & line_attack(k, line, pos.occupied & ~bit(square))) ? 1 : 0;
}

// A capturer is judged on the board after the capture: it and the taken pawn lifted, the
// capturer on the target square. Only a slider can then reach the king, since the taken
// pawn was the only other piece that could have moved into an attack.
int ep_capture_count(const Position& pos, int passed) {
  int us = pos.side, them = us ^ 1;
  Bitboard candidates = pawn_attacks(passed, us) & pos.pieces[them][PAWN];
  if (!candidates) return 0;
  int origin = passed + pawn_back[us];
  // After the step the origin is empty; the stepped pawn is the one taken, so neither it
  // nor the capturer's origin stays occupied.
  Bitboard base = (pos.occupied & ~bit(origin)) | bit(passed);
  int king = pos.king_square[them];
  int count = 0;
  while (candidates) {
    int from = pop_lsb(candidates);
    if (!slider_attackers(pos, us, king, base & ~bit(from))) ++count;
  }
  return count;
}

bool ep_capture_legal(const Position& pos, int from) {
  int us = pos.side, them = us ^ 1;
  int target = pos.ep_square;
  int taken = target + pawn_back[us];
  Bitboard occ = (pos.occupied & ~bit(from) & ~bit(taken)) | bit(target);
  return !slider_attackers(pos, them, pos.king_square[us], occ);
}

}  // namespace vorn
