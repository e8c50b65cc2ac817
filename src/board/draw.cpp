// Draw rules of the game record.
#include "board/draw.h"

#include "bitboard/bitops.h"

namespace vorn {

namespace {
constexpr Bitboard LIGHT_SQUARES = 0x55AA55AA55AA55AAULL;
}  // namespace

bool threefold_repetition(const Position& pos) {
  // Only positions after the last capture or pawn move can repeat, and never further back
  // than the undo stack reaches (a FEN may carry a larger clock).
  const int limit = pos.halfmove_clock < pos.ply ? pos.halfmove_clock : pos.ply;
  int matches = 0;
  for (int back = 2; back <= limit; back += 2)
    if (pos.history[pos.ply - back].key == pos.key && ++matches == 2) return true;
  return false;
}

bool insufficient_material(const Position& pos) {
  const Bitboard heavy = pos.pieces[WHITE][PAWN] | pos.pieces[BLACK][PAWN] | pos.pieces[WHITE][ROOK] |
                         pos.pieces[BLACK][ROOK] | pos.pieces[WHITE][QUEEN] | pos.pieces[BLACK][QUEEN];
  if (heavy) return false;
  const Bitboard knights = pos.pieces[WHITE][KNIGHT] | pos.pieces[BLACK][KNIGHT];
  const Bitboard bishops = pos.pieces[WHITE][BISHOP] | pos.pieces[BLACK][BISHOP];
  if (popcount(knights | bishops) <= 1) return true;
  return knights == 0 && ((bishops & LIGHT_SQUARES) == 0 || (bishops & ~LIGHT_SQUARES) == 0);
}

}  // namespace vorn
