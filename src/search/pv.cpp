// Principal-variation nodes: the first move with the full window, later moves scouted
// with a zero window (reduced when allowed) and searched again only when they beat alpha.
#include "search/node.h"
#include "board/makemove.h"
#include "movegen/movegen.h"
#include "eval/eval.h"
#include "search/tt.h"

namespace vorn {

int search_pv(Worker& w, int alpha, int beta, int ply, int depth) {
  Position& pos = w.pos;
  PlyState& here = w.plies[ply];
  check_limits(w, ply);
  MoveList& list = open_list(w, ply);
  // Every score this node returns inside the window comes with a row of its own: the
  // parent copies it, and a row left from another node would put that node's moves into
  // the line printed.
  if (is_draw(pos)) {
    here.pv[ply] = NULL_MOVE;
    return 0;
  }

  list.hash_move = 0;
  if (const uint64_t d = probe(w)) {
    list.hash_move = tt_move(d);
    int flag = tt_flag(d);
    if (flag != TT_EMPTY && tt_depth(d) >= depth) {
      int value = tt_value_at(d, ply);
      if (flag == TT_EXACT) {
        ++w.stats.tt_hit_count;
        if (value < beta) {
          // The table gives this node's move, not the moves after it.
          here.pv[ply] = tt_move(d);
          if (ply + 1 < MAX_PLY) here.pv[ply + 1] = NULL_MOVE;
        }
        return value;
      }
      if (flag == TT_UPPER && value <= alpha) {
        ++w.stats.tt_hit_count;
        return alpha;
      }
      if (flag == TT_LOWER && value >= beta) {
        ++w.stats.tt_hit_count;
        return beta;
      }
    }
  }

  if (depth == 0) return quiescence(w, alpha, beta, ply, NO_EVAL);

  if (list.hash_move != NULL_MOVE) {
    ++w.stats.tt_move_count;
  } else if (depth > 2) {
    // Internal iterative deepening: a shallower search of this node finds a first move.
    // It leaves its moves in this ply's list, and the generation below appends to them.
    ++w.stats.iid_count;
    search_pv(w, alpha, beta, ply, depth - 2);
    list.hash_move = tt_move(probe(w));
  }

  if (move_stack_short(w, list)) {
    here.pv[ply] = NULL_MOVE;
    int eval = static_eval(w, alpha, beta);
    return eval <= alpha ? alpha : eval >= beta ? beta : eval;
  }
  generate_moves(list);
  score_moves(here, pos);
  Move move = movelist_next(list);
  if (move == NULL_MOVE) {
    here.pv[ply] = NULL_MOVE;
    return pos.in_check ? ply - MATE : 0;
  }

  int flag = TT_UPPER;
  Move best = NULL_MOVE;
  bool first = true;
  const int d = depth < 63 ? depth : 63;
  for (; move != NULL_MOVE; move = movelist_next(list)) {
    ++w.stats.node_count;
    make_move(pos, move);
    prefetch_bucket(w);
    here.reducible = move_is_reducible(w, move);
    int score;
    if (first) {
      score = -search_pv(w, -beta, -alpha, ply + 1, depth - 1);
      first = false;
    } else {
      ++w.stats.pv_scout_count;
      int r = 0;
      if (here.reducible) {
        r = reduction_pv[d][list.picked < 63 ? list.picked : 63];
        if (r > depth - 1) r = depth - 1;
        if (r > 0) ++w.stats.lmr_count;
      }
      score = -search_zero_window(w, -alpha, ply + 1, depth - r - 1);
      if (r > 0 && score > alpha) {
        ++w.stats.lmr_research_count;
        score = -search_zero_window(w, -alpha, ply + 1, depth - 1);
      }
      if (score > alpha) {
        ++w.stats.pv_research_count;
        score = -search_pv(w, -beta, -alpha, ply + 1, depth - 1);
      }
    }
    unmake_move(pos);
    if (score > alpha) {
      if (score < beta) {
        alpha = score;
        flag = TT_EXACT;
        best = move;
        update_pv_row(w, move, ply);
      } else {
        record_killer(here, move, score >= MATE_BOUND);
        store(w, ply, depth, TT_LOWER, score, move);
        return beta;
      }
    }
  }
  store(w, ply, depth, flag, alpha, best);
  return alpha;
}

}  // namespace vorn
