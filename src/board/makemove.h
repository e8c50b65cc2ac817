// Making and unmaking moves (the null move included).
#pragma once
#include "board/position.h"
#include "board/zobrist.h"

namespace vorn {

void make_move(Position& pos, Move m);
void unmake_move(Position& pos);
// The key make_move(pos, m) would leave, without changing the position; lets the search
// start loading a child's table entry long before it makes the move.
Key key_after_move(const Position& pos, Move m);

// key_after_move for prefetching only, inline and cheaper: the key after a move m other
// than castling and the null move, from key_hint_base(pos) taken once for the position.
// It is exact unless m takes en passant, gives the en-passant chance or changes the
// castling rights; those few then name another line, which costs only its load.
inline Key key_hint_base(const Position& pos) {
  return pos.key ^ zobrist.side_key ^ (pos.ep_square != NO_SQUARE ? zobrist.ep_key : 0);
}
inline Key key_hint(const Position& pos, Key base, Move m) {
  const int c = pos.side, t = move_to(m), p = move_piece(m), q = move_promotion(m);
  return base ^ zobrist.piece_key[c ^ 1][move_captured(m)][t] ^ zobrist.piece_key[c][p][move_from(m)] ^
         zobrist.piece_key[c][q ? q : p][t];
}

}  // namespace vorn
