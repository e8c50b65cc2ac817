// Making and unmaking moves: every redundant field of the Position kept exact, with
// fixed sequences of table loads and bit operations (no loops, few branches).
#include "board/makemove.h"

#include "bitboard/bitops.h"
#include "board/checks.h"
#include "board/zobrist.h"

namespace vorn {

namespace {

// Indexed by the castling word (1, 2, 4, 8): the fixed destinations and the piece-square
// value of the king and rook standing on them.
constexpr int8_t castle_king_dest[9] = {0, 6, 2, 0, 62, 0, 0, 0, 58};
constexpr int8_t castle_rook_dest[9] = {0, 5, 3, 0, 61, 0, 0, 0, 59};
constexpr int32_t castle_psq_gain[9] = {0, 21, 23, 0, 21, 0, 0, 0, 23};

// Wing of a castling word for the colour that plays it: 0 king-side, 1 queen-side.
inline int castle_wing(Move m, int c) { return int(m >> (2 * c)) - 1; }

// The rights lost when square s of colour c is left or captured on: a rook origin loses
// its own wing. Clearing an already-lost right is harmless, so no piece test is needed:
// while a right is held its rook stands on the origin.
inline int rights_at(const Position& pos, int c, int s) {
  return (s == pos.castle_origin[c][0] ? castle_right[c][0] : 0) |
         (s == pos.castle_origin[c][1] ? castle_right[c][1] : 0);
}

}  // namespace

void make_move(Position& pos, Move m) {
  const int c = pos.side, o = c ^ 1;
  Undo& e = pos.history[pos.ply];
  e.move = m;
  e.key = pos.key;
  e.pawn_key = pos.pawn_key;
  e.psq[0] = pos.psq[0];
  e.psq[1] = pos.psq[1];
  e.halfmove_clock = pos.halfmove_clock;
  e.ep_square = pos.ep_square;
  e.castling = pos.castling;
  e.in_check = pos.in_check;

  pos.ply += 1;
  pos.halfmove_clock += 1;
  pos.move_number += c;

  const int old_ep = pos.ep_square;
  const Key ep_out = old_ep != NO_SQUARE ? zobrist.ep_key : 0;
  Key key = pos.key ^ zobrist.castle_key[pos.castling] ^ ep_out;
  Key pawn_key = pos.pawn_key ^ ep_out;
  int new_ep = NO_SQUARE;

  if (is_special(m)) {
    if (m != NULL_MOVE) {
      // Both pieces are lifted before either is put down, so Chess960 set-ups where one
      // piece starts on the other's destination (or its own) come out right.
      const int k_from = pos.castle_origin[c][2];
      const int r_from = pos.castle_origin[c][castle_wing(m, c)];
      const int k_to = castle_king_dest[m], r_to = castle_rook_dest[m];
      pos.pieces[c][KING] ^= square_bit(k_from) ^ square_bit(k_to);
      pos.pieces[c][ROOK] ^= square_bit(r_from) ^ square_bit(r_to);
      pos.pieces[c][0] = (pos.pieces[c][0] & ~(square_bit(k_from) | square_bit(r_from))) | square_bit(k_to) | square_bit(r_to);
      pos.board[k_from] = NO_PIECE;
      pos.board[r_from] = NO_PIECE;
      pos.board[k_to] = KING;
      pos.board[r_to] = ROOK;
      key ^= zobrist.piece_key[c][KING][k_from] ^ zobrist.piece_key[c][ROOK][r_from] ^
             zobrist.piece_key[c][KING][k_to] ^ zobrist.piece_key[c][ROOK][r_to];
      pos.psq[c] += castle_psq_gain[m] - psq_table[c][KING][k_from] - psq_table[c][ROOK][r_from];
      pos.castling &= ~(castle_right[c][0] | castle_right[c][1]);
      pos.king_square[c] = int8_t(k_to);
    }
  } else {
    const int f = move_from(m), t = move_to(m), p = move_piece(m), x = move_captured(m);
    const int q = move_promotion(m);
    const int placed = q ? q : p;  // the type that ends up on t
    const Bitboard fb = square_bit(f), tb = square_bit(t);

    pos.board[f] = NO_PIECE;
    pos.board[t] = uint8_t(placed);

    // The captured piece; with x = 0 the two toggles of the colour set cancel and the
    // type-0 tables hold zeros, so a quiet move passes through unchanged.
    pos.pieces[o][x] ^= tb;
    pos.pieces[o][0] ^= tb;
    key ^= zobrist.piece_key[o][x][t];
    pos.psq[o] -= psq_table[o][x][t];
    pos.material[o] -= piece_value[x];

    pos.pieces[c][p] ^= fb;
    pos.pieces[c][placed] ^= tb;
    pos.pieces[c][0] ^= fb | tb;
    key ^= zobrist.piece_key[c][p][f] ^ zobrist.piece_key[c][placed][t];
    pos.psq[c] += psq_table[c][placed][t] - psq_table[c][p][f];
    pos.material[c] += piece_value[placed] - piece_value[p];

    int lost = rights_at(pos, c, f) | rights_at(pos, o, t);
    if (p == KING) {
      pos.king_square[c] = int8_t(t);
      lost |= castle_right[c][0] | castle_right[c][1];
    }
    pos.castling &= ~lost;

    if (x) pos.halfmove_clock = 0;
    if (x == PAWN) pawn_key ^= zobrist.piece_key[o][PAWN][t];

    if (p == PAWN) {
      pos.halfmove_clock = 0;
      pawn_key ^= zobrist.piece_key[c][PAWN][f];
      if (q == 0) {
        pawn_key ^= zobrist.piece_key[c][PAWN][t];
        if (t == old_ep) {
          const int s = t + pawn_back[c];
          pos.pieces[o][PAWN] ^= square_bit(s);
          pos.pieces[o][0] ^= square_bit(s);
          pos.board[s] = NO_PIECE;
          key ^= zobrist.piece_key[o][PAWN][s];
          pawn_key ^= zobrist.piece_key[o][PAWN][s];
          pos.psq[o] -= psq_table[o][PAWN][s];
          pos.material[o] -= piece_value[PAWN];
        } else if (m & EP_POSSIBLE) {
          new_ep = t + pawn_back[c];
          key ^= zobrist.ep_key;
          pawn_key ^= zobrist.ep_key;
        }
      }
    }
  }

  pos.occupied = pos.pieces[WHITE][0] | pos.pieces[BLACK][0];
  pos.ep_square = new_ep;
  pos.side = o;
  pos.key = key ^ zobrist.side_key ^ zobrist.castle_key[pos.castling];
  pos.pawn_key = pawn_key;

  // Is the king of the side now to move attacked by the colour that just moved?
  pos.in_check = attackers_of(pos, c, pos.king_square[o], pos.occupied) != 0;
}

Key key_after_move(const Position& pos, Move m) {
  const int c = pos.side, o = c ^ 1;
  const Key ep_out = pos.ep_square != NO_SQUARE ? zobrist.ep_key : 0;
  Key key = pos.key ^ zobrist.castle_key[pos.castling] ^ ep_out ^ zobrist.side_key;
  int castling = pos.castling;
  if (is_special(m)) {
    if (m != NULL_MOVE) {
      const int k_from = pos.castle_origin[c][2];
      const int r_from = pos.castle_origin[c][castle_wing(m, c)];
      key ^= zobrist.piece_key[c][KING][k_from] ^ zobrist.piece_key[c][ROOK][r_from] ^
             zobrist.piece_key[c][KING][castle_king_dest[m]] ^ zobrist.piece_key[c][ROOK][castle_rook_dest[m]];
      castling &= ~(castle_right[c][0] | castle_right[c][1]);
    }
    return key ^ zobrist.castle_key[castling];
  }
  const int f = move_from(m), t = move_to(m), p = move_piece(m), x = move_captured(m);
  const int q = move_promotion(m);
  const int placed = q ? q : p;
  key ^= zobrist.piece_key[o][x][t] ^ zobrist.piece_key[c][p][f] ^ zobrist.piece_key[c][placed][t];
  int lost = rights_at(pos, c, f) | rights_at(pos, o, t);
  if (p == KING) lost |= castle_right[c][0] | castle_right[c][1];
  castling &= ~lost;
  if (p == PAWN && q == 0) {
    if (t == pos.ep_square) key ^= zobrist.piece_key[o][PAWN][t + pawn_back[c]];
    else if (m & EP_POSSIBLE) key ^= zobrist.ep_key;
  }
  return key ^ zobrist.castle_key[castling];
}

void unmake_move(Position& pos) {
  const int o = pos.side, c = o ^ 1;
  pos.move_number -= c;
  pos.ply -= 1;
  const Undo& e = pos.history[pos.ply];
  const Move m = e.move;
  pos.key = e.key;
  pos.pawn_key = e.pawn_key;
  pos.psq[0] = e.psq[0];
  pos.psq[1] = e.psq[1];
  pos.halfmove_clock = e.halfmove_clock;
  pos.ep_square = e.ep_square;
  pos.castling = e.castling;
  pos.in_check = e.in_check;

  if (is_special(m)) {
    if (m != NULL_MOVE) {
      // Clear both destinations before setting the origins: they may overlap in Chess960.
      const int k_from = pos.castle_origin[c][2];
      const int r_from = pos.castle_origin[c][castle_wing(m, c)];
      const int k_to = castle_king_dest[m], r_to = castle_rook_dest[m];
      pos.pieces[c][KING] ^= square_bit(k_to) ^ square_bit(k_from);
      pos.pieces[c][ROOK] ^= square_bit(r_to) ^ square_bit(r_from);
      pos.pieces[c][0] = (pos.pieces[c][0] & ~(square_bit(k_to) | square_bit(r_to))) | square_bit(k_from) | square_bit(r_from);
      pos.board[k_to] = NO_PIECE;
      pos.board[r_to] = NO_PIECE;
      pos.board[k_from] = KING;
      pos.board[r_from] = ROOK;
      pos.king_square[c] = int8_t(k_from);
    }
  } else {
    const int f = move_from(m), t = move_to(m), p = move_piece(m), x = move_captured(m);
    const int q = move_promotion(m);
    const int placed = q ? q : p;
    const Bitboard fb = square_bit(f), tb = square_bit(t);

    pos.board[f] = uint8_t(p);
    pos.board[t] = uint8_t(x);

    pos.pieces[c][p] ^= fb;
    pos.pieces[c][placed] ^= tb;
    pos.pieces[c][0] ^= fb | tb;
    pos.material[c] += piece_value[p] - piece_value[placed];

    pos.pieces[o][x] ^= tb;  // cancels out for a quiet move, as in make_move
    pos.pieces[o][0] ^= tb;
    pos.material[o] += piece_value[x];

    if (p == KING) pos.king_square[c] = int8_t(f);
    if (p == PAWN && t == pos.ep_square) {
      const int s = t + pawn_back[c];
      pos.pieces[o][PAWN] ^= square_bit(s);
      pos.pieces[o][0] ^= square_bit(s);
      pos.material[o] += piece_value[PAWN];
      pos.board[s] = PAWN;
    }
  }

  pos.occupied = pos.pieces[WHITE][0] | pos.pieces[BLACK][0];
  pos.side = c;
}

}  // namespace vorn
