// The Move word and the Move list with its best-first picker.
#pragma once
#include "core/types.h"

namespace vorn {

struct Position;

constexpr Move NULL_MOVE = 0;
constexpr Move CASTLE_WK = 1;
constexpr Move CASTLE_WQ = 2;
constexpr Move CASTLE_BK = 4;
constexpr Move CASTLE_BQ = 8;
constexpr Move EP_POSSIBLE = 0x200000;
constexpr Move INVALID_MOVE = 0x80000000u;

inline constexpr int move_to(Move m) { return int(m & 63); }
inline constexpr int move_from(Move m) { return int((m >> 6) & 63); }
inline constexpr int move_captured(Move m) { return int((m >> 12) & 7); }
inline constexpr int move_piece(Move m) { return int((m >> 15) & 7); }
inline constexpr int move_promotion(Move m) { return int((m >> 18) & 7); }
inline constexpr bool is_castling(Move m) { return m != 0 && m <= 8; }
inline constexpr bool is_special(Move m) { return m <= 8; }  // null move or castling

inline constexpr Move make_move_word(int to, int from, int captured, int piece, int promotion = 0) {
  return Move(to) | Move(from) << 6 | Move(captured) << 12 | Move(piece) << 15 | Move(promotion) << 18;
}

constexpr int32_t SKIP_SCORE = INT32_MIN;

struct ScoredMove {
  Move move;
  int32_t score;
};

struct MoveList {
  ScoredMove* begin;
  ScoredMove* end;
  ScoredMove* cursor;
  uint32_t count;
  int32_t picked;
  int32_t select_limit;
  Move hash_move;
  Bitboard pinned;
  Position* position;  // the position the moves belong to
  // Set when the list stands for a longer one whose other entries are all skipped and come
  // first: picking then leaves the unpicked moves in their order (see movelist_next).
  int32_t keeps_order;
};

void movelist_init(MoveList& list, ScoredMove* storage, Position& position);
Move movelist_next(MoveList& list);
// Picks m, if the unpicked moves hold it, as movelist_next would pick it when its score
// were the highest, without reading any score; NULL_MOVE if m is not there.
Move movelist_take(MoveList& list, Move m);

}  // namespace vorn
