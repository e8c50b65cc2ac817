// Quiescence search: captures (and safe queen promotions) until the position is quiet,
// every evasion when in check.
#include "search/node.h"
#include "board/makemove.h"
#include "movegen/movegen.h"
#include "movegen/see.h"
#include "eval/eval.h"
#include "search/tt.h"

namespace vorn {

namespace {

// LEAF: the node is a zero-window node of depth 0 that hands over to quiescence without
// having read the table (search_zero_window's leaf shortcut). The table is then read once,
// here, and tested by the zero-window node's rules, which answer wherever an entry exists
// and so leave nothing for quiescence's own test.
template <bool LEAF>
inline int quiescence_node(Worker& w, int alpha, int beta, int ply, int eval) {
  if (!LEAF && ply >= MAX_PLY - 1) return static_eval(w, alpha, beta);
  Position& pos = w.pos;
  PlyState& here = w.plies[ply];
  check_limits(w, ply);
  MoveList& list = open_list(w, ply);
  here.pv[ply] = NULL_MOVE;
  const bool in_check = pos.in_check != 0;

  // The table seldom answers here, so the work that does not depend on it comes first and
  // the table bucket (on its way since the parent chose this move) has that long to
  // arrive: the stand-pat evaluation and, where it does not cut, the captures with their
  // children's prefetches, which then load while this node waits. When the table does
  // answer, the evaluation is withdrawn (the caches and their counters read as if it had
  // never been made) and the list is dropped.
  const bool ahead = !in_check && eval == NO_EVAL;
  EvalUndo undo;
  if (ahead) eval = evaluate_ahead(w, alpha, beta, undo);
  bool generated = false;
  if (!in_check && eval < beta && !move_stack_short(w, list)) {
    list.pinned = pinned_pieces(pos, pos.side, pos.king_square[pos.side]);
    generate_quiescence_moves(list);  // captures, and pushes only where they promote
    score_captures_quiescence(list, pos);
    const Key base = key_hint_base(pos);
    for (const ScoredMove* sm = list.begin; sm != list.end; ++sm)
      if (sm->score != SKIP_SCORE) prefetch_hinted_child(w, base, sm->move);
    generated = true;
  }

  if (LEAF) {
    if (const uint64_t d = probe(w)) {
      list.hash_move = tt_move(d);
      const int flag = tt_flag(d);
      if (flag != TT_EMPTY) {
        const int value = tt_value_at(d, ply);
        if (flag == TT_EXACT || (flag == TT_UPPER && value <= alpha) || (flag == TT_LOWER && value >= beta)) {
          ++w.stats.tt_hit_count;
          if (ahead) evaluate_withdraw(w, undo);
          return flag == TT_EXACT ? (value < beta ? alpha : beta) : flag == TT_UPPER ? alpha : beta;
        }
      }
    }
  } else if (const uint64_t d = probe(w)) {
    list.hash_move = tt_move(d);
    int flag = tt_flag(d);
    if (flag != TT_EMPTY && tt_depth(d) >= 1) {
      int value = tt_value_at(d, ply);
      if (flag == TT_EXACT || (flag == TT_UPPER && value <= alpha) || (flag == TT_LOWER && value >= beta)) {
        ++w.stats.tt_hit_count;
        if (ahead) evaluate_withdraw(w, undo);
        return flag == TT_EXACT ? (value < beta ? value : beta) : flag == TT_UPPER ? alpha : beta;
      }
    }
  }

  if (in_check) {
    if (move_stack_short(w, list)) return static_eval(w, alpha, beta);
    generate_moves(list);
    score_moves(here, pos);
  } else {
    const int stand_pat = eval;
    if (stand_pat >= beta) return beta;
    if (stand_pat > alpha) alpha = stand_pat;
    if (!generated) return alpha;  // too little room left on the move stack
  }

  int flag = TT_UPPER;
  Move best = NULL_MOVE;
  bool any = false;
  for (Move move = movelist_next(list); move != NULL_MOVE; move = movelist_next(list)) {
    ++w.stats.node_count;
    ++w.stats.qnode_count;
    any = true;
    // Captures by a more valuable piece are tried only when the exchange does not lose.
    if (!in_check && move_promotion(move) == 0 && move_captured(move) < move_piece(move) &&
        exchange_loses(move, pos)) {
      // A skipped move enters no node, so the poll that this count would get is taken here.
      if ((w.stats.node_count & w.poll_mask) == 0) poll_search(w, ply);
      continue;
    }
    make_move(pos, move);
    prefetch_bucket(w);
    int score = -quiescence(w, -beta, -alpha, ply + 1, NO_EVAL);
    unmake_move(pos);
    if (score > alpha) {
      if (score >= beta) {
        store(w, ply, 0, TT_LOWER, score, move);
        record_killer(here, move, score >= MATE_BOUND);
        return beta;
      }
      alpha = score;
      flag = TT_EXACT;
      best = move;
    }
  }
  if (in_check) {
    if (!any) return ply - MATE;
    store(w, ply, 1, flag, alpha, best);
  }
  return alpha;
}

}  // namespace

int quiescence(Worker& w, int alpha, int beta, int ply, int eval) {
  return quiescence_node<false>(w, alpha, beta, ply, eval);
}

int quiescence_leaf(Worker& w, int beta, int ply) { return quiescence_node<true>(w, beta - 1, beta, ply, NO_EVAL); }

}  // namespace vorn
