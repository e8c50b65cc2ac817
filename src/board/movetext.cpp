// Move text in coordinate notation. Castling is read in every form any dialect writes,
// and written in the form the chosen dialect expects.
#include "board/movetext.h"

#include <cstring>

#include "board/fen.h"
#include "board/checks.h"

namespace vorn {

namespace {

inline const char* name_of(int s) { return square_name[unsigned(s) <= 64 ? s : 64]; }

inline char* put_square(char* out, int s) {
  const char* name = name_of(s);
  while (*name) *out++ = *name++;
  return out;
}

inline bool square_text(const char* t, int& s) {
  if (t[0] < 'a' || t[0] > 'h' || t[1] < '1' || t[1] > '8') return false;
  s = (t[0] - 'a') + 8 * (t[1] - '1');
  return true;
}

}  // namespace

void move_to_text(char* buffer, Move m, const Position& pos, Dialect dialect) {
  char* out = buffer;
  if (is_castling(m)) {
    const int c = m <= CASTLE_WQ ? WHITE : BLACK;
    const int wing = m == CASTLE_WK || m == CASTLE_BK ? 0 : 1;
    if (dialect == FEN_ARENA) {
      std::strcpy(buffer, wing == 0 ? "O-O" : "O-O-O");
      return;
    }
    const int king = pos.castle_origin[c][2], rook = pos.castle_origin[c][wing];
    const int home = c == WHITE ? 4 : 60;
    const int corner = (c == WHITE ? 0 : 56) + (wing == 0 ? 7 : 0);
    // The fixed two-square king move names e1/e8, so it only describes a king and rook on
    // their standard squares; anything else is written as the king taking its own rook.
    if (dialect != FEN_CHESS960 && king == home && rook == corner) {
      out = put_square(out, home);
      out = put_square(out, home + (wing == 0 ? 2 : -2));
    } else {
      out = put_square(out, king);
      out = put_square(out, rook);
    }
    *out = '\0';
    return;
  }
  out = put_square(out, move_from(m));
  out = put_square(out, move_to(m));
  const int q = move_promotion(m);
  if (q) *out++ = promotion_letters[q];
  *out = '\0';
}

Move text_to_move(const char* text, const Position& pos) {
  const int c = pos.side, o = c ^ 1;
  const size_t n = strnlen(text, 8);

  if (n == 3) {
    if (!std::strcmp(text, "O-O") || !std::strcmp(text, "0-0")) return Move(castle_right[c][0]);
    return INVALID_MOVE;
  }
  if (n == 5 && (!std::strcmp(text, "O-O-O") || !std::strcmp(text, "0-0-0"))) return Move(castle_right[c][1]);
  if (n < 4) return INVALID_MOVE;

  int from, to;
  if (!square_text(text, from) || !square_text(text + 2, to)) return INVALID_MOVE;
  if (!(pos.pieces[c][0] & bit(from))) return INVALID_MOVE;
  const int piece = pos.board[from];

  if (piece == KING) {
    const int8_t* origin = pos.castle_origin[c];
    if ((pos.castling & castle_right[c][0]) && from == origin[2] && to == origin[0]) return Move(castle_right[c][0]);
    if ((pos.castling & castle_right[c][1]) && from == origin[2] && to == origin[1]) return Move(castle_right[c][1]);
    const int home = c == WHITE ? 4 : 60;
    if (from == home && to == home + 2) return Move(castle_right[c][0]);
    if (from == home && to == home - 2) return Move(castle_right[c][1]);
  }

  if (pos.pieces[c][0] & bit(to)) return INVALID_MOVE;
  const int captured = (pos.pieces[o][0] & bit(to)) ? int(pos.board[to]) : 0;

  int promotion = NO_PIECE;
  if (n >= 5) {
    switch (text[4]) {
      case 'n': promotion = KNIGHT; break;
      case 'b': promotion = BISHOP; break;
      case 'r': promotion = ROOK; break;
      case 'q': promotion = QUEEN; break;
      default: return INVALID_MOVE;
    }
  }

  Move word = make_move_word(to, from, captured, piece, promotion);
  // Only a forward double step can give the opponent an en-passant capture.
  if (piece == PAWN && to - from == -2 * pawn_back[c] && ep_capture_count(pos, from - pawn_back[c]))
    word |= EP_POSSIBLE;
  return word;
}

}  // namespace vorn
