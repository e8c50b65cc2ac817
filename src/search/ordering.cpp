// Move ordering: scores for the picker, the killer memory and the quiescence scheme.
#include "search/ordering.h"

#include "movegen/see.h"

namespace vorn {

namespace {

constexpr int32_t SCORE_HASH_MOVE = 2147483647;
constexpr int32_t SCORE_MATE_KILLER = 2147483645;
constexpr int32_t SCORE_QUEEN_PROMOTION = 32767;
constexpr int32_t SCORE_KILLER = 50;
constexpr int32_t SCORE_CASTLING = 30;

// Scores the entries from `first` on; returns how many of them count as good moves.
inline int score_from(PlyState& ply, const Position& pos, ScoredMove* first) {
  MoveList& list = ply.moves;
  const int side = pos.side;
  int good = 0;
  for (ScoredMove* sm = first; sm != list.end; ++sm) {
    const Move m = sm->move;
    int32_t score;
    bool is_good = true;
    if (m == list.hash_move) {
      score = SCORE_HASH_MOVE;
    } else if (m == ply.mate_killers[0] || m == ply.mate_killers[1]) {
      score = SCORE_MATE_KILLER;
    } else if (is_castling(m)) {
      score = SCORE_CASTLING;
    } else if (move_promotion(m) == QUEEN) {
      score = SCORE_QUEEN_PROMOTION;
    } else if (move_promotion(m)) {
      score = move_promotion(m) - 32768;
      is_good = false;
    } else if (const int captured = move_captured(m)) {
      const int piece = move_piece(m);
      if (piece == KING) {
        score = piece_value[captured];
      } else if (piece < captured) {
        score = piece_value[captured] - piece_value[piece];
      } else {
        // Only captures by an equal or bigger piece pay for the exchange evaluation.
        score = static_exchange(m, pos);
        is_good = score >= 0;
      }
    } else if (m == ply.killers[0] || m == ply.killers[1]) {
      score = SCORE_KILLER;
    } else {
      const int piece = move_piece(m);
      score = psq_table[side][piece][move_to(m)] - psq_table[side][piece][move_from(m)];
      is_good = false;
    }
    sm->score = score;
    good += is_good;
  }
  return good;
}

inline void set_select_limit(MoveList& list, int good) { list.select_limit = good + (int(list.count) - good) / 8; }

}  // namespace

void score_moves(PlyState& ply, const Position& pos) {
  MoveList& list = ply.moves;
  set_select_limit(list, score_from(ply, pos, list.begin));
}

void score_moves_after_hash_move(PlyState& ply, const Position& pos) {
  MoveList& list = ply.moves;
  // The hash move is a good move wherever it stands.
  set_select_limit(list, 1 + score_from(ply, pos, list.cursor));
}

void record_killer(PlyState& ply, Move move, bool is_mate) {
  Move* slots;
  if (is_mate) slots = ply.mate_killers;
  else if (move_captured(move)) return;
  else slots = ply.killers;
  // Slot 0 holds the newest killer; slot 1 only what was recorded twice in a row.
  if (move == slots[0]) slots[1] = move;
  else slots[0] = move;
}

void score_captures_quiescence(MoveList& list, const Position& pos) {
  for (ScoredMove* sm = list.begin; sm != list.end; ++sm) {
    const Move m = sm->move;
    if (const int captured = move_captured(m)) {
      const int piece = move_piece(m);
      sm->score = piece == KING ? piece_value[captured] : piece_value[captured] - piece_value[piece];
    } else if (move_to(m) == pos.ep_square && move_piece(m) == PAWN && !is_special(m)) {
      sm->score = 1;
    } else if (move_promotion(m) == QUEEN && static_exchange(m, pos) >= 0) {
      sm->score = 5;
    } else {
      sm->move = NULL_MOVE;
      sm->score = SKIP_SCORE;
    }
  }
  const int32_t n = int32_t(list.end - list.begin);
  list.count = uint32_t(n);
  list.select_limit = n;
}

}  // namespace vorn
