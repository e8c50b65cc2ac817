// Principal-variation nodes: the first move with the full window, later moves scouted
// with a zero window (reduced when allowed) and searched again only when they beat alpha.
#include "search/node.h"
#include "board/makemove.h"
#include "movegen/movegen.h"
#include "eval/eval.h"
#include "search/tt.h"

namespace vorn {

int search_pv(int alpha, int beta, int ply, int depth, Engine& e) {
  SearchState& s = e.search;
  Position& pos = e.pos;
  PlyState& here = s.plies[ply];
  check_limits(e, ply);
  MoveList& list = open_list(e, ply);
  if (is_draw(pos)) return 0;

  list.hash_move = 0;
  if (const TTEntry* entry = tt_probe(e)) {
    uint64_t d = entry->data;
    list.hash_move = tt_move(d);
    int flag = tt_flag(d);
    if (flag != TT_EMPTY && tt_depth(d) >= depth) {
      int value = tt_value_at(d, ply);
      if (flag == TT_EXACT) {
        ++s.stats.tt_hit_count;
        if (value < beta) update_pv_row(s, tt_move(d), ply);
        return value;
      }
      if (flag == TT_UPPER && value <= alpha) {
        ++s.stats.tt_hit_count;
        return alpha;
      }
      if (flag == TT_LOWER && value >= beta) {
        ++s.stats.tt_hit_count;
        return beta;
      }
    }
  }

  if (depth == 0) return quiescence(alpha, beta, ply, e, NO_EVAL);

  if (list.hash_move != NULL_MOVE) {
    ++s.stats.tt_move_count;
  } else if (depth > 2) {
    // Internal iterative deepening: a shallower search of this node finds a first move.
    // It leaves its moves in this ply's list, and the generation below appends to them.
    ++s.stats.iid_count;
    search_pv(alpha, beta, ply, depth - 2, e);
    const TTEntry* entry = tt_probe(e);
    list.hash_move = entry ? tt_move(entry->data) : NULL_MOVE;
  }

  if (move_stack_short(e, list)) {
    here.pv[ply] = NULL_MOVE;
    int eval = evaluate(e, alpha, beta);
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
    ++s.stats.node_count;
    make_move(pos, move);
    prefetch_bucket(e);
    here.reducible = move_is_reducible(pos, move, s);
    int score;
    if (first) {
      score = -search_pv(-beta, -alpha, ply + 1, depth - 1, e);
      first = false;
    } else {
      ++s.stats.pv_scout_count;
      int r = 0;
      if (here.reducible) {
        r = reduction_pv[d][list.picked < 63 ? list.picked : 63];
        if (r > depth - 1) r = depth - 1;
        if (r > 0) ++s.stats.lmr_count;
      }
      score = -search_zero_window(-alpha, ply + 1, depth - r - 1, e);
      if (r > 0 && score > alpha) {
        ++s.stats.lmr_research_count;
        score = -search_zero_window(-alpha, ply + 1, depth - 1, e);
      }
      if (score > alpha) {
        ++s.stats.pv_research_count;
        score = -search_pv(-beta, -alpha, ply + 1, depth - 1, e);
      }
    }
    unmake_move(pos);
    if (score > alpha) {
      if (score < beta) {
        alpha = score;
        flag = TT_EXACT;
        best = move;
        update_pv_row(s, move, ply);
      } else {
        record_killer(here, move, score >= MATE_BOUND);
        tt_store(e, ply, depth, TT_LOWER, score, move);
        return beta;
      }
    }
  }
  tt_store(e, ply, depth, flag, alpha, best);
  return alpha;
}

}  // namespace vorn
