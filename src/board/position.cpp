// The Position's constant tables, the start position and the from-scratch sums.
#include "board/position.h"

#include "board/zobrist.h"
#include "bitboard/bitops.h"

namespace vorn {

// Supplies the board's constant lookup tables and builds the standard starting position from
// nothing. White's piece-square values are written out once and black's are derived from them by
// mirroring at compile time. Setting the start position fills the square array and the bitboards
// as two views of the same placement, then derives the keys, material and piece-square sums from
// the record and empties the undo stack. The two sum functions read only the bitboards, so those
// must be right before either is called.
const char piece_letters[16] = " PNBRQK pnbrqk";
// Indexed by piece type, so a queen (5) gives 'q'. Lower case for both colours, matching the
// letters text_to_move accepts.
const char promotion_letters[8] = " pnbrqk";

// Square = file + 8 * rank, so e4 is 4 + 8 * 3 = 28. The 65th entry is the "-" that move text
// falls back on for an index off the board.
const char* const square_name[65] = {
    "a1", "b1", "c1", "d1", "e1", "f1", "g1", "h1", "a2", "b2", "c2", "d2", "e2", "f2", "g2", "h2",
    "a3", "b3", "c3", "d3", "e3", "f3", "g3", "h3", "a4", "b4", "c4", "d4", "e4", "f4", "g4", "h4",
    "a5", "b5", "c5", "d5", "e5", "f5", "g5", "h5", "a6", "b6", "c6", "d6", "e6", "f6", "g6", "h6",
    "a7", "b7", "c7", "d7", "e7", "f7", "g7", "h7", "a8", "b8", "c8", "d8", "e8", "f8", "g8", "h8",
    "-"};

// Indexed [colour][wing], wing 0 being the king side, the same order as the rooks in
// castle_origin.
const int castle_right[2][2] = {{CASTLE_RIGHT_WK, CASTLE_RIGHT_WQ}, {CASTLE_RIGHT_BK, CASTLE_RIGHT_BQ}};
// One step backwards for each colour. A forward double step is therefore -2 * pawn_back: +16 for
// white, -16 for black.
const int pawn_back[2] = {-8, 8};

namespace {

// White's, indexed [type][square]; each block of eight is one rank, a1..h1 first.
constexpr int white_psq[7][64] = {
     {},
     // pawn
     { 0,  0,  0,  0,  0,  0,  0,  0,
       8,  7,  7,  6,  6,  7,  7,  8,
       4,  6,  9, 10, 10,  9,  6,  4,
       6,  8, 12, 18, 18, 12,  8,  6,
       7,  9, 13, 19, 19, 13,  9,  7,
       8,  9, 14, 15, 15, 14,  9,  8,
       9, 10, 15, 17, 17, 14, 10,  9,
       0,  0,  0,  0,  0,  0,  0,  0},
     // knight
     { 2,  4,  6,  7,  7,  6,  4,  2,
       4,  6,  9, 10, 10,  9,  6,  4,
       6,  9, 12, 13, 13, 12,  9,  6,
       7, 10, 13, 15, 15, 13, 10,  7,
       7, 10, 13, 15, 15, 13, 10,  7,
       6,  9, 12, 13, 13, 12,  9,  6,
       4,  6,  9, 10, 10,  9,  6,  4,
       2,  4,  6,  7,  7,  6,  4,  2},
     // bishop
     { 7,  8,  9, 10, 10,  9,  8,  7,
       8, 11, 12, 13, 13, 12, 11,  8,
       9, 12, 15, 16, 16, 15, 12,  9,
      10, 13, 16, 19, 19, 16, 13, 10,
      10, 13, 16, 19, 19, 16, 13, 10,
       9, 12, 15, 16, 16, 15, 12,  9,
       8, 11, 12, 13, 13, 12, 11,  8,
       7,  8,  9, 10, 10,  9,  8,  7},
     // rook
     {10, 11, 12, 13, 13, 12, 11, 10,
      11, 12, 13, 14, 14, 13, 12, 11,
      12, 13, 14, 15, 15, 14, 13, 12,
      13, 14, 15, 16, 16, 15, 14, 13,
      13, 14, 15, 16, 16, 15, 14, 13,
      12, 13, 14, 15, 15, 14, 13, 12,
      11, 12, 13, 14, 14, 13, 12, 11,
      10, 11, 12, 13, 13, 12, 11, 10},
     // queen
     { 5,  5,  6,  7,  7,  6,  5,  5,
       6,  7,  8,  9,  9,  8,  7,  6,
       7,  8,  9, 10, 10,  9,  8,  7,
       8,  9,  9, 11, 11,  9,  9,  8,
       8,  9, 10, 11, 11, 10,  9,  8,
       9, 10, 11, 12, 12, 11, 10,  9,
      10, 11, 12, 13, 13, 12, 11, 10,
      11, 12, 13, 14, 14, 13, 12, 11},
     // king
     { 8,  9, 10, 11, 11, 10,  9,  8,
       9, 10, 11, 12, 12, 11, 10,  9,
      10, 11, 12, 13, 13, 12, 11, 10,
      11, 12, 13, 14, 14, 13, 12, 11,
      11, 12, 13, 14, 14, 13, 12, 11,
      10, 11, 12, 13, 13, 12, 11, 10,
       9, 10, 11, 12, 12, 11, 10,  9,
       8,  9, 10, 11, 11, 10,  9,  8},
};

// Black's values are white's mirrored top to bottom (square s ^ 56).
constexpr PsqTable both_sides() {
  PsqTable t{};
  for (int type = 0; type < 7; ++type)
    for (int s = 0; s < 64; ++s) {
      t.values[WHITE][type][s] = white_psq[type][s];
      // XOR with 56 flips the three rank bits and keeps the file: e7 (52) reads white's e2 (12).
      t.values[BLACK][type][s] = white_psq[type][s ^ 56];
    }
  return t;
}

}  // namespace

// External linkage comes from the extern declaration in the header; a constexpr object is
// otherwise local to its file.
constexpr PsqTable psq_table = both_sides();

void clear_history(Position& pos) {
  for (Undo& u : pos.history) {
    u.move = 0;
    u.key = 0;
    u.pawn_key = 0;
    u.psq[0] = 0;
    u.psq[1] = 0;
    u.halfmove_clock = 0;
    // Zero would mean a1, a real square.
    u.ep_square = NO_SQUARE;
    u.castling = 0;
  }
}

void set_start_position(Position& pos) {
  static constexpr uint8_t back_rank[8] = {ROOK, KNIGHT, BISHOP, QUEEN, KING, BISHOP, KNIGHT, ROOK};
  for (int f = 0; f < 8; ++f) {
    pos.board[f] = back_rank[f];
    pos.board[8 + f] = PAWN;
    for (int r = 2; r < 6; ++r) pos.board[8 * r + f] = NO_PIECE;
    pos.board[48 + f] = PAWN;
    pos.board[56 + f] = back_rank[f];
  }

  static constexpr Bitboard white[7] = {0xFFFF, 0xFF00, 0x42, 0x24, 0x81, 0x8, 0x10};
  for (int t = 0; t < 7; ++t) {
    pos.pieces[WHITE][t] = white[t];
    // Shifting by 56 carries rank 1 to rank 8, but would push white's pawns off the top of the
    // word, so black's are given directly.
    pos.pieces[BLACK][t] = t == PAWN ? 0x00FF000000000000ull : white[t] << 56;
  }
  // Index 0 holds all pieces of a colour. The shift above kept only its rank 8 half, so both ranks
  // are written here.
  pos.pieces[BLACK][0] = 0xFFFF000000000000ull;
  pos.occupied = 0xFFFF00000000FFFFull;

  // All four rights: 1 + 2 + 4 + 8.
  pos.castling = 15;
  pos.ep_square = NO_SQUARE;
  pos.halfmove_clock = 0;
  pos.ply = 0;
  pos.move_number = 1;
  pos.side = WHITE;
  pos.in_check = 0;

  pos.king_square[WHITE] = 4;
  pos.king_square[BLACK] = 60;
  pos.castle_origin[WHITE][0] = 7;
  pos.castle_origin[WHITE][1] = 0;
  pos.castle_origin[WHITE][2] = 4;
  pos.castle_origin[BLACK][0] = 63;
  pos.castle_origin[BLACK][1] = 56;
  pos.castle_origin[BLACK][2] = 60;

  // Keys and sums are computed from the record, so they follow the placement and state fields.
  pos.key = compute_key(pos);
  pos.pawn_key = compute_pawn_key(pos);
  for (int c = 0; c < 2; ++c) {
    pos.material[c] = compute_material(pos, c);
    pos.psq[c] = compute_psq(pos, c);
  }
  clear_history(pos);
}

int32_t compute_material(const Position& pos, int colour) {
  const Bitboard* p = pos.pieces[colour];
  int32_t sum = 0;
  // Stops before the king, whose 30000 would swamp the sum. A starting side totals 800 + 620 + 630
  // + 1040 + 950 = 4040.
  for (int t = PAWN; t <= QUEEN; ++t) sum += piece_value[t] * popcount(p[t]);
  return sum;
}

int32_t compute_psq(const Position& pos, int colour) {
  int32_t sum = 0;
  // Unlike material, this includes the king. Each starting side sums to 120, since black's squares
  // mirror white's.
  for (int t = PAWN; t <= KING; ++t)
    for (Bitboard b = pos.pieces[colour][t]; b;) sum += psq_table[colour][t][pop_lsb(b)];
  return sum;
}

}  // namespace vorn
