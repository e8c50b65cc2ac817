// The Position record: the engine's one board state, with its tables.
#pragma once
#include "core/types.h"
#include "board/move.h"

namespace vorn {

constexpr int HISTORY_SIZE = 1024;
// Front ends refuse further game moves beyond this many, so that a full search line
// (at most 64 plies, null moves included) always finds room on the undo stack.
constexpr int GAME_PLY_LIMIT = HISTORY_SIZE - 2 * MAX_PLY;

constexpr int CASTLE_RIGHT_WK = 1, CASTLE_RIGHT_WQ = 2, CASTLE_RIGHT_BK = 4, CASTLE_RIGHT_BQ = 8;

struct Undo {
  Move move;
  Key key;
  Key pawn_key;
  int32_t psq[2];
  int32_t halfmove_clock;
  int32_t ep_square;
  int32_t castling;
  int32_t in_check;
};

struct Position {
  Bitboard pieces[2][7];
  Bitboard occupied;
  Key key;
  Key pawn_key;
  uint8_t board[64];
  int8_t king_square[2];
  int8_t castle_origin[2][3];  // [0] king-side rook, [1] queen-side rook, [2] king
  int32_t in_check;
  int32_t material[2];
  int32_t psq[2];
  int32_t side;
  int32_t ep_square;
  int32_t castling;
  int32_t halfmove_clock;
  int32_t ply;
  int32_t move_number;
  Undo history[HISTORY_SIZE];
};

// Material values by piece type, the engine's one copy of them (material sums, the
// exchange evaluation, capture ordering). In the header so that a use with a known type
// folds to its constant.
inline constexpr int piece_value[7] = {0, 100, 310, 315, 520, 950, 30000};
extern const char piece_letters[16];     // " PNBRQK pnbrqk"
extern const char promotion_letters[8];  // " pnbrqk"
extern const char* const square_name[65];
extern const int castle_right[2][2];
extern const int pawn_back[2];
// [colour][type][square]; black mirrors white. A plain array in a record, not nested
// std::arrays: make_move then indexes it in single loads (nested std::arrays made GCC
// form a pointer per level, about a tenth more instructions in make_move).
struct PsqTable {
  int values[2][7][64];
  constexpr const int (&operator[](int colour) const)[7][64] { return values[colour]; }
};
extern const PsqTable psq_table;

void set_start_position(Position& pos);
int32_t compute_material(const Position& pos, int colour);
int32_t compute_psq(const Position& pos, int colour);
// Empties every undo entry, as setting a position does.
void clear_history(Position& pos);

// The colour of the piece on a square (the square must be occupied).
inline int colour_on(const Position& pos, int s) { return (pos.pieces[BLACK][0] >> s) & 1 ? BLACK : WHITE; }

}  // namespace vorn
