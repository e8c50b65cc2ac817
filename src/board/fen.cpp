// FEN reading and writing. The reader accepts standard FEN, X-FEN and Shredder-style
// file letters, and refuses any text that would describe an impossible board: the
// generator and make_move trust the Position completely.
#include "board/fen.h"

#include <cstdio>
#include <cstring>

#include "board/zobrist.h"
#include "bitboard/attacks.h"
#include "bitboard/bitops.h"
#include "board/checks.h"

namespace vorn {

namespace {

// Absurd clocks are capped so that counting on from them can neither overflow nor
// lengthen the written FEN beyond its buffer.
constexpr int32_t CLOCK_CAP = 999999;

constexpr const char* BAD_PLACEMENT = "bad piece placement";

inline bool is_blank(char ch) { return ch != '\0' && static_cast<unsigned char>(ch) <= ' '; }

struct Field {
  const char* text;
  int length;
};

int piece_type_of(char letter) {
  switch (letter) {
    case 'p': return PAWN;
    case 'n': return KNIGHT;
    case 'b': return BISHOP;
    case 'r': return ROOK;
    case 'q': return QUEEN;
    case 'k': return KING;
    default: return NO_PIECE;
  }
}

// Digits only; an empty or non-digit field fails.
bool read_number(const Field& f, int32_t& value) {
  int32_t v = 0;
  for (int i = 0; i < f.length; ++i) {
    char ch = f.text[i];
    if (ch < '0' || ch > '9') return false;
    v = v * 10 + (ch - '0');
    if (v > CLOCK_CAP) v = CLOCK_CAP;
  }
  value = v;
  return f.length > 0;
}

// Returns the reason for refusing the field, or nullptr.
const char* read_placement(Position& pos, const Field& f) {
  int rank = 7, file = 0, kings[2] = {0, 0};
  for (int i = 0; i < f.length; ++i) {
    const char ch = f.text[i];
    if (ch == '/') {
      if (file != 8 || rank == 0) return BAD_PLACEMENT;
      --rank;
      file = 0;
    } else if (ch >= '1' && ch <= '8') {
      file += ch - '0';
      if (file > 8) return BAD_PLACEMENT;
    } else {
      const int colour = ch >= 'a' ? BLACK : WHITE;
      const int type = piece_type_of(char(ch | 0x20));
      if (type == NO_PIECE || file >= 8) return BAD_PLACEMENT;
      // A pawn on its own or the promotion rank has no sensible moves.
      if (type == PAWN && (rank == 0 || rank == 7)) return "pawn on the first or last rank";
      const int s = 8 * rank + file;
      pos.pieces[colour][type] |= bit(s);
      pos.pieces[colour][0] |= bit(s);
      pos.board[s] = uint8_t(type);
      int8_t* origin = pos.castle_origin[colour];
      if (type == KING) {
        ++kings[colour];
        pos.king_square[colour] = int8_t(s);
        origin[2] = int8_t(s);
      } else if (type == ROOK && rank == 7 * colour) {
        // Outermost rooks of the back rank: the origins meant by K and Q.
        if (origin[0] == NO_SQUARE || origin[0] < s) origin[0] = int8_t(s);
        if (origin[1] == NO_SQUARE || origin[1] > s) origin[1] = int8_t(s);
      }
      ++file;
    }
  }
  // More than a full army could give a node more moves than the search keeps room for.
  for (int c = 0; c < 2; ++c)
    if (popcount(pos.pieces[c][0]) > 16 || popcount(pos.pieces[c][PAWN]) > 8) return "too many pieces";
  if (rank != 0 || file != 8) return BAD_PLACEMENT;
  if (kings[WHITE] != 1 || kings[BLACK] != 1) return "not one king of each colour";
  return nullptr;
}

void read_castling(Position& pos, const Field& f, int* file_castling) {
  for (int i = 0; i < f.length; ++i) {
    const char ch = f.text[i];
    switch (ch) {
      case 'K': pos.castling |= CASTLE_RIGHT_WK; continue;
      case 'Q': pos.castling |= CASTLE_RIGHT_WQ; continue;
      case 'k': pos.castling |= CASTLE_RIGHT_BK; continue;
      case 'q': pos.castling |= CASTLE_RIGHT_BQ; continue;
      default: break;
    }
    int colour, s;
    if (ch >= 'A' && ch <= 'H') {
      colour = WHITE;
      s = ch - 'A';
    } else if (ch >= 'a' && ch <= 'h') {
      colour = BLACK;
      s = 56 + (ch - 'a');
    } else {
      continue;  // '-' and anything else carry no right
    }
    *file_castling = 1;
    // A file letter names the rook itself; its side of the king gives the wing.
    const int king = pos.castle_origin[colour][2];
    if (s > king) {
      pos.castling |= castle_right[colour][0];
      pos.castle_origin[colour][0] = int8_t(s);
    } else if (s < king) {
      pos.castling |= castle_right[colour][1];
      pos.castle_origin[colour][1] = int8_t(s);
    }
  }
}

// A right stays only when its king stands on the back rank and a rook of its colour on
// the right's origin, on the right side of the king; anything else could not be played.
void check_castling(Position& pos) {
  for (int c = 0; c < 2; ++c) {
    const int king = pos.king_square[c];
    for (int wing = 0; wing < 2; ++wing) {
      const int right = castle_right[c][wing];
      const int rook = pos.castle_origin[c][wing];
      bool ok = (pos.castling & right) && rank_of(king) == 7 * c && rook != NO_SQUARE &&
                rank_of(rook) == 7 * c && (pos.pieces[c][ROOK] & bit(rook)) &&
                (wing == 0 ? file_of(rook) > file_of(king) : file_of(rook) < file_of(king));
      if (!ok) {
        pos.castling &= ~right;
        pos.castle_origin[c][wing] = NO_SQUARE;
      }
    }
  }
}

// The en-passant square stays only when the side to move can really take onto it.
bool ep_square_usable(Position& pos, int ep) {
  const int us = pos.side, them = us ^ 1;
  if (rank_of(ep) != (us == WHITE ? 5 : 2)) return false;
  const int victim = ep + pawn_back[us];   // the pawn that made the double step
  const int origin = ep - pawn_back[us];   // where it came from
  if (!(pos.pieces[them][PAWN] & bit(victim)) || (pos.occupied & (bit(ep) | bit(origin)))) return false;
  // A knight or another pawn giving check is not answered by this capture.
  const int king = pos.king_square[us];
  if (attackers_of(pos, them, king) & (pos.pieces[them][KNIGHT] | (pos.pieces[them][PAWN] & ~bit(victim))))
    return false;
  pos.ep_square = ep;
  for (Bitboard b = pawn_attacks(ep, them) & pos.pieces[us][PAWN]; b;)
    if (ep_capture_legal(pos, pop_lsb(b))) return true;
  return false;
}

int read_fen(Position& pos, const char* text, int* file_castling, const char** reason) {
  int file_letters = 0;
  if (file_castling) *file_castling = 0;
  *reason = "missing fields";
  if (!text) return 0;

  Field field[6];
  int fields = 0;
  for (const char* s = text; fields < 6;) {
    while (is_blank(*s)) ++s;
    if (!*s) break;
    field[fields].text = s;
    while (*s && !is_blank(*s)) ++s;
    field[fields].length = int(s - field[fields].text);
    ++fields;
  }
  if (fields < 4) return 0;

  for (int c = 0; c < 2; ++c) {
    for (int t = 0; t < 7; ++t) pos.pieces[c][t] = 0;
    for (int i = 0; i < 3; ++i) pos.castle_origin[c][i] = NO_SQUARE;
    pos.material[c] = 0;
  }
  pos.occupied = 0;
  for (uint8_t& b : pos.board) b = NO_PIECE;
  pos.ep_square = NO_SQUARE;
  pos.castling = 0;
  pos.halfmove_clock = 0;
  pos.move_number = 1;
  pos.ply = 0;
  pos.in_check = 0;

  if ((*reason = read_placement(pos, field[0]))) return 0;
  pos.occupied = pos.pieces[WHITE][0] | pos.pieces[BLACK][0];

  *reason = "bad side to move";
  if (field[1].length != 1 || (field[1].text[0] != 'w' && field[1].text[0] != 'b')) return 0;
  pos.side = field[1].text[0] == 'w' ? WHITE : BLACK;

  read_castling(pos, field[2], &file_letters);
  if (file_castling) *file_castling = file_letters;

  int ep = NO_SQUARE;
  const Field& e = field[3];
  if (e.length == 2 && e.text[0] >= 'a' && e.text[0] <= 'h' && e.text[1] >= '1' && e.text[1] <= '8')
    ep = (e.text[0] - 'a') + 8 * (e.text[1] - '1');
  else if (e.length != 1 || e.text[0] != '-')
    return *reason = "bad en passant field", 0;

  *reason = "bad move counters";
  if (fields > 4 && !read_number(field[4], pos.halfmove_clock)) return 0;
  if (fields > 5 && !read_number(field[5], pos.move_number)) return 0;

  // The side that has just moved cannot be in check.
  const int us = pos.side, them = us ^ 1;
  *reason = "side not to move is in check";
  if (attackers_of(pos, us, pos.king_square[them])) return 0;
  pos.in_check = attackers_of(pos, them, pos.king_square[us]) != 0;

  for (int c = 0; c < 2; ++c)
    for (int wing = 0; wing < 2; ++wing)
      if (!(pos.castling & castle_right[c][wing])) pos.castle_origin[c][wing] = NO_SQUARE;
  check_castling(pos);

  pos.ep_square = NO_SQUARE;
  if (ep != NO_SQUARE && !ep_square_usable(pos, ep)) ep = NO_SQUARE;
  pos.ep_square = ep;

  clear_history(pos);
  pos.key = compute_key(pos);
  pos.pawn_key = compute_pawn_key(pos);
  for (int c = 0; c < 2; ++c) {
    pos.material[c] = compute_material(pos, c);
    pos.psq[c] = compute_psq(pos, c);
  }
  *reason = nullptr;
  return 1;
}

}  // namespace

int parse_fen(Position& pos, const char* text, int* file_castling, const char** reason) {
  const char* refused = nullptr;
  const int ok = read_fen(pos, text, file_castling, &refused);
  if (reason) *reason = refused;
  return ok;
}

int write_fen(const Position& pos, char* buffer) {
  char placement[80];
  int n = 0;
  for (int rank = 7; rank >= 0; --rank) {
    int empty = 0;
    for (int file = 0; file < 8; ++file) {
      const int s = 8 * rank + file;
      char letter = 0;
      for (int t = PAWN; t <= KING && !letter; ++t)
        if (pos.pieces[WHITE][t] & bit(s)) letter = piece_letters[t];
      for (int t = PAWN; t <= KING && !letter; ++t)
        if (pos.pieces[BLACK][t] & bit(s)) letter = piece_letters[t + 7];
      if (!letter) {
        ++empty;
        continue;
      }
      if (empty) placement[n++] = char('0' + empty);
      empty = 0;
      placement[n++] = letter;
    }
    if (empty) placement[n++] = char('0' + empty);
    if (rank) placement[n++] = '/';
  }
  placement[n] = '\0';

  char rights[5];
  int r = 0;
  for (int bit_index = 0; bit_index < 4; ++bit_index)
    if (pos.castling & (1 << bit_index)) rights[r++] = "KQkq"[bit_index];
  if (!r) rights[r++] = '-';
  rights[r] = '\0';

  const int ep = pos.ep_square >= 0 && pos.ep_square < 64 ? pos.ep_square : NO_SQUARE;
  const int written = std::snprintf(buffer, FEN_BUFFER_SIZE, "%s %c %s %s %d %d", placement,
                                    pos.side == WHITE ? 'w' : 'b', rights, square_name[ep],
                                    int(pos.halfmove_clock), int(pos.move_number));
  if (written < 0) {
    buffer[0] = '\0';
    return 1;
  }
  return (written < FEN_BUFFER_SIZE ? written : FEN_BUFFER_SIZE - 1) + 1;
}

Dialect fen_dialect_from_text(const char* text) {
  if (std::strncmp(text, "Standard", 8) == 0) return FEN_STANDARD;
  if (std::strncmp(text, "X-FEN", 5) == 0) return FEN_XFEN;
  if (std::strncmp(text, "Chess960", 8) == 0) return FEN_CHESS960;
  return FEN_ARENA;
}

}  // namespace vorn
