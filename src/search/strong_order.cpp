// Strong's move ordering: the table move, winning captures, killers and the counter-move,
// quiet moves by their histories, losing captures; and the bounded history updates.
#include <cstdlib>

#include "movegen/see.h"
#include "search/strong.h"

namespace vorn {

namespace {

// Each can be switched off alone, to measure what it gives.
constexpr bool USE_CONTINUATION = true;  // the one- and two-ply continuation histories
// Switching either of these two off only drops its part of the scoring; reward_quiet goes on
// updating both tables.
constexpr bool USE_COUNTER_MOVE = true;
constexpr bool USE_BUTTERFLY = true;  // the from-to history of quiet moves

// The king's square after castling, by the move word's right.
int castling_target(Move m) {
  // The word is matched whole, and anything not listed counts as the last castling, so callers
  // test is_castling first.
  switch (m) {
    case CASTLE_WK: return 6;
    case CASTLE_WQ: return 2;
    case CASTLE_BK: return 62;
    default: return 58;
  }
}

// Takes the king of the side to move, so the move must not yet be made on pos, or must be unmade
// again.
int from_square(const Position& pos, Move m) { return is_castling(m) ? pos.king_square[pos.side] : move_from(m); }

// Pulls towards zero in proportion to the value already there: values stay bounded and
// recent results weigh more.
inline void gravity(int16_t& h, int bonus) { h = int16_t(h + bonus - h * std::abs(bonus) / HISTORY_MAX); }

int history_bonus(int depth) {
  // Equals 16 * (depth + 1)^2: 64 at depth 1, 1296 at depth 8, and the cap of 1600 from depth 9
  // on.
  const int b = 16 * depth * depth + 32 * depth + 16;
  return b < 1600 ? b : 1600;
}

// The offset leaves room for the records that ply - 1 and ply - 2 reach near the root.
const StrongPly& ply_record(const Worker& w, int ply) { return w.strong.stack[ply + STRONG_STACK_OFFSET]; }

bool is_tactical(Move m) { return move_captured(m) != 0 || move_promotion(m) == QUEEN; }

}  // namespace

int piece_to_index(const Position& pos, Move m) {
  // 0 stands for no move, and readers of piece_to skip the tables on it. A real move's index is at
  // least 64, as piece numbers start above 0: side 1, piece 2, square 18 gives 448 + 128 + 18 =
  // 594.
  if (m == NULL_MOVE) return 0;
  const int side = pos.side;
  if (is_castling(m)) return side * 448 + KING * 64 + castling_target(m);
  return side * 448 + move_piece(m) * 64 + move_to(m);
}

int quiet_history(const Worker& w, int ply, Move m, int piece_to) {
  const StrongState& st = w.strong;
  const int side = w.pos.side;
  const int to = is_castling(m) ? castling_target(m) : move_to(m);
  int h = USE_BUTTERFLY ? st.butterfly[side][from_square(w.pos, m)][to] : 0;
  // The opponent's last move and this side's own before it. After a null move the record holds 0
  // and its table is left out.
  const int one = USE_CONTINUATION ? ply_record(w, ply - 1).piece_to : 0;
  const int two = USE_CONTINUATION ? ply_record(w, ply - 2).piece_to : 0;
  if (one) h += st.continuation[one][piece_to];
  if (two) h += st.continuation[two][piece_to];
  return h;
}

void strong_score_moves(Worker& w, MoveList& list, int ply, Move tt_move) {
  const Position& pos = w.pos;
  const StrongState& st = w.strong;
  const StrongPly& here = ply_record(w, ply);
  const int previous = ply_record(w, ply - 1).piece_to;
  const Move counter = USE_COUNTER_MOVE && previous ? st.counter_moves[previous] : NULL_MOVE;
  for (ScoredMove* sm = list.begin; sm != list.end; ++sm) {
    const Move m = sm->move;
    int32_t score;
    if (m == tt_move) {
      score = SCORE_TT_MOVE;
    } else if (move_promotion(m) != 0 && move_promotion(m) != QUEEN) {
      // Tested before captures, so an under-promotion that captures also goes to the end.
      score = SCORE_UNDER_PROMOTION + move_promotion(m);
    } else if (is_tactical(m)) {
      const int captured = move_captured(m), piece = move_piece(m);
      // The exchange is worked out only when the first two tests fail: a king's legal capture
      // cannot be answered by a recapture, and taking a higher piece loses nothing.
      const bool good = piece == KING || piece < captured || static_exchange(m, pos) >= 0;
      // The history is an int16_t, so its eighth shifts the score by at most 4096, far too little
      // to leave the band.
      score = (good ? SCORE_GOOD_CAPTURE : SCORE_BAD_CAPTURE) + 16 * piece_value[captured] +
              st.captures[piece_to_index(pos, m)][captured] / 8;
    } else if (m == here.killers[0]) {
      // Killers come from other nodes at this ply; one that is not playable here matches nothing
      // in the list. All three scores reach SCORE_KILLER_FLOOR, which exempts these moves from
      // reduction.
      score = SCORE_KILLER + 2;
    } else if (m == here.killers[1]) {
      score = SCORE_KILLER + 1;
    } else if (m == counter) {
      score = SCORE_KILLER;
    } else {
      score = quiet_history(w, ply, m, piece_to_index(pos, m));
    }
    sm->score = score;
  }
  list.count = uint32_t(list.end - list.begin);
  list.select_limit = INT32_MAX;  // every move is picked best-first
}

void strong_score_captures(MoveList& list) {
  for (ScoredMove* sm = list.begin; sm != list.end; ++sm) {
    const Move m = sm->move;
    if (m == NULL_MOVE) {
      sm->score = SKIP_SCORE;  // a push that does not promote, kept for the list's layout
      continue;
    }
    // The most valuable victim comes first, and among equal victims the lowest capturing piece. No
    // exchange is computed here; quiescence_strong tests it as each move comes up.
    sm->score = 16 * piece_value[move_captured(m)] - move_piece(m) + (move_promotion(m) == QUEEN ? 8000 : 0);
  }
  list.count = uint32_t(list.end - list.begin);
  list.select_limit = INT32_MAX;
}

void reward_quiet(Worker& w, int ply, int depth, Move best, const Move* tried, int tried_count) {
  StrongState& st = w.strong;
  const Position& pos = w.pos;
  StrongPly& here = st.stack[ply + STRONG_STACK_OFFSET];
  // A repeated killer is left alone, so the two slots never come to hold the same move.
  if (here.killers[0] != best) {
    here.killers[1] = here.killers[0];
    here.killers[0] = best;
  }
  const int previous = ply_record(w, ply - 1).piece_to;
  if (previous) st.counter_moves[previous] = best;
  const int one = USE_CONTINUATION ? previous : 0;
  const int two = USE_CONTINUATION ? ply_record(w, ply - 2).piece_to : 0;
  const int bonus = history_bonus(depth);
  // Must address the same entries quiet_history reads, with pos as it was before the move.
  auto update = [&](Move m, int b) {
    const int index = piece_to_index(pos, m);
    const int to = is_castling(m) ? castling_target(m) : move_to(m);
    gravity(st.butterfly[pos.side][from_square(pos, m)][to], b);
    if (one) gravity(st.continuation[one][index], b);
    if (two) gravity(st.continuation[two][index], b);
  };
  update(best, bonus);
  // The search leaves its loop before listing the cutoff move, so best is not among those tried.
  for (int i = 0; i < tried_count; ++i) update(tried[i], -bonus);
}

void reward_capture(Worker& w, int depth, Move best, const Move* tried, int tried_count) {
  StrongState& st = w.strong;
  const Position& pos = w.pos;
  const int bonus = history_bonus(depth);
  // A quiet best move earns nothing here, but the captures tried before it still lose.
  if (is_tactical(best)) gravity(st.captures[piece_to_index(pos, best)][move_captured(best)], bonus);
  for (int i = 0; i < tried_count; ++i)
    gravity(st.captures[piece_to_index(pos, tried[i])][move_captured(tried[i])], -bonus);
}

}  // namespace vorn
