// Static exchange evaluation: the material outcome of the capture sequence on one square.
#include "movegen/see.h"

#include "bitboard/attacks.h"
#include "bitboard/bitops.h"
#include "board/checks.h"

namespace vorn {

namespace {

constexpr int GAIN_CAPACITY = 32;

// Sliders that a piece leaving `a` uncovers towards `t`. Both lines of the kind are looked
// up with the unchanged occupancy; only squares beyond `a` (seen from `t`) are kept.
inline Bitboard xray_behind(const Position& pos, int t, int a) {
  int line = line_type(t, a);
  if (line == LINE_NONE) return 0;
  Bitboard found;
  if (line & 2) {
    Bitboard sliders = pos.pieces[WHITE][BISHOP] | pos.pieces[BLACK][BISHOP] | pos.pieces[WHITE][QUEEN] |
                       pos.pieces[BLACK][QUEEN];
    found = bishop_attacks(a, pos.occupied) & sliders;
  } else {
    Bitboard sliders = pos.pieces[WHITE][ROOK] | pos.pieces[BLACK][ROOK] | pos.pieces[WHITE][QUEEN] |
                       pos.pieces[BLACK][QUEEN];
    found = rook_attacks(a, pos.occupied) & sliders;
  }
  // Squares numbered below a when a < t, above a when a > t.
  Bitboard below = bit(a) - 1;
  Bitboard far_side = a < t ? below : ~below & ~bit(a);
  return found & far_side;
}

}  // namespace

int static_exchange(Move m, const Position& pos) {
  const int t = move_to(m);
  const int f = move_from(m);
  const int us = pos.side;

  Bitboard attackers = attackers_of_both(pos, t) & ~bit(f);
  attackers |= xray_behind(pos, t, f);

  int gain[GAIN_CAPACITY];
  gain[0] = piece_value[pos.board[t]];
  int last = piece_value[pos.board[f]];
  int side = us ^ 1;
  int i = 1;

  // The x-ray rule can bring back a piece that has already taken, so the gain list,
  // not the board, bounds the sequence.
  while (attackers && i < GAIN_CAPACITY) {
    int a = NO_SQUARE;
    for (int type = PAWN; type <= QUEEN; ++type) {
      Bitboard mine = attackers & pos.pieces[side][type];
      if (mine) {
        a = lsb(mine);
        break;
      }
    }
    if (a == NO_SQUARE) {
      Bitboard king = attackers & pos.pieces[side][KING];
      if (!king) break;
      a = lsb(king);
    }
    attackers &= ~bit(a);
    gain[i] = last - gain[i - 1];
    last = piece_value[pos.board[a]];
    ++i;
    side ^= 1;
    attackers |= xray_behind(pos, t, a);
  }

  for (int j = i - 1; j >= 1; --j)
    if (gain[j] > -gain[j - 1]) gain[j - 1] = -gain[j];
  return gain[0];
}

// A pawn of the other side that guards the square is the first to take back, and after it
// the taker is down by more than the pawn it could still take in turn: the sequence can
// then only come out below zero, whatever follows.
bool exchange_loses(Move m, const Position& pos) {
  const int them = pos.side ^ 1, t = move_to(m);
  if ((pawn_attacks(t, pos.side) & pos.pieces[them][PAWN]) &&
      piece_value[pos.board[move_from(m)]] - piece_value[pos.board[t]] > piece_value[PAWN])
    return true;
  return static_exchange(m, pos) < 0;
}

}  // namespace vorn
