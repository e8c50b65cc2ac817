// Zero-window nodes: a fail-hard test of one bound, with futility pruning, razoring,
// the null move and late-move reductions. Also the draw rules shared by all nodes.
#include "search/node.h"
#include "board/draw.h"
#include "board/makemove.h"
#include "movegen/movegen.h"
#include "eval/eval.h"
#include "search/tt.h"

namespace vorn {

namespace {
constexpr int FUTILITY_MARGIN = 300;
constexpr int RAZOR_MARGIN = 900;
constexpr int NULL_MOVE_MATERIAL = 900;
constexpr int NULL_MOVE_REDUCTION = 3;
}  // namespace

int search_zero_window(Worker& w, int beta, int ply, int depth) {
  Position& pos = w.pos;
  check_limits(w, ply);
  MoveList& list = open_list(w, ply);
  if (is_draw(pos)) return 0;
  if (depth == 0 && ply < MAX_PLY - 1) return quiescence_leaf(w, beta, ply);

  // Where a null move may follow, its child is known before the table answers: its bucket
  // loads meanwhile.
  if (depth > 0 && !pos.in_check && w.plies[ply - 1].null_move_made == 0 && pos.material[WHITE] > NULL_MOVE_MATERIAL &&
      pos.material[BLACK] > NULL_MOVE_MATERIAL)
    prefetch_child(w, NULL_MOVE);

  bool null_veto = false;
  list.hash_move = 0;
  if (const uint64_t d = probe(w)) {
    list.hash_move = tt_move(d);
    int flag = tt_flag(d);
    if (flag != TT_EMPTY) {
      if (flag == TT_UPPER && depth >= tt_depth(d) - NULL_MOVE_REDUCTION && tt_raw_value(d) < beta) null_veto = true;
      if (tt_depth(d) >= depth) {
        int value = tt_value_at(d, ply);
        if (flag == TT_EXACT) {
          ++w.stats.tt_hit_count;
          return value < beta ? beta - 1 : beta;
        }
        if (flag == TT_UPPER && value <= beta - 1) {
          ++w.stats.tt_hit_count;
          return beta - 1;
        }
        if (flag == TT_LOWER && value >= beta) {
          ++w.stats.tt_hit_count;
          return beta;
        }
      }
    }
  }

  if (depth == 0) return quiescence(w, beta - 1, beta, ply, NO_EVAL);
  if (list.hash_move) prefetch_child(w, list.hash_move);

  const PlyState& parent = w.plies[ply - 1];
  if ((depth == 1 || depth == 2) && parent.reducible == 1) {
    int eval = static_eval(w, beta - 1, beta);
    if (depth == 1 && eval + FUTILITY_MARGIN < beta) {
      ++w.stats.futility_count;
      return quiescence(w, beta - 1, beta, ply, eval);
    }
    if (depth == 2 && eval + RAZOR_MARGIN < beta) {
      ++w.stats.razor_count;
      return quiescence(w, beta - 1, beta, ply, eval);
    }
  }

  PlyState& here = w.plies[ply];
  if (!null_veto && pos.material[WHITE] > NULL_MOVE_MATERIAL && pos.material[BLACK] > NULL_MOVE_MATERIAL &&
      parent.null_move_made == 0 && !pos.in_check) {
    ++w.stats.null_try_count;
    make_move(pos, NULL_MOVE);
    prefetch_bucket(w);
    here.null_move_made = 1;
    int score = depth > NULL_MOVE_REDUCTION ? -search_zero_window(w, 1 - beta, ply + 1, depth - NULL_MOVE_REDUCTION)
                                            : -quiescence(w, -beta, 1 - beta, ply + 1, NO_EVAL);
    here.null_move_made = 0;
    unmake_move(pos);
    if (score >= beta) {
      ++w.stats.null_cutoff_count;
      store(w, ply, depth, TT_LOWER, beta, NULL_MOVE);
      return beta;
    }
  }

  if (move_stack_short(w, list)) {
    int eval = static_eval(w, beta - 1, beta);
    return eval >= beta ? beta : beta - 1;
  }
  generate_moves(list);
  // The hash move, when it is in the list, is picked first whatever the other scores are,
  // and it often ends the node: the others are scored only once it has failed.
  Move move = list.hash_move ? movelist_take(list, list.hash_move) : NULL_MOVE;
  bool scored = move == NULL_MOVE;
  if (scored) {
    score_moves(here, pos);
    move = movelist_next(list);
    if (move == NULL_MOVE) return pos.in_check ? ply - MATE : 0;
  } else {
    list.select_limit = INT32_MAX;  // not yet known; no entry is read in order before then
  }

  const int d = depth < 63 ? depth : 63;
  for (; move != NULL_MOVE; move = movelist_next(list)) {
    ++w.stats.node_count;
    // Past the selection the list is read in order, so the move after this one is known:
    // its child's bucket loads while this move's subtree is searched.
    if (list.picked > list.select_limit && list.cursor < list.end) prefetch_child(w, list.cursor->move);
    make_move(pos, move);
    prefetch_bucket(w);
    here.reducible = move_is_reducible(w, move);
    int r = 0;
    if (here.reducible) {
      r = reduction_zw[d][list.picked < 63 ? list.picked : 63];
      if (r > depth - 1) r = depth - 1;
      if (r > 0) ++w.stats.lmr_count;
    }
    int score = -search_zero_window(w, 1 - beta, ply + 1, depth - r - 1);
    if (r > 0 && score >= beta) {
      ++w.stats.lmr_research_count;
      score = -search_zero_window(w, 1 - beta, ply + 1, depth - 1);
    }
    unmake_move(pos);
    if (score >= beta) {
      record_killer(here, move, score >= MATE_BOUND);
      store(w, ply, depth, TT_LOWER, beta, move);
      return beta;
    }
    // The first move has failed: most nodes where that happens search every move, so the
    // children of the rest start loading now.
    if (depth <= 2 && list.picked == 1) {
      const Key base = key_hint_base(pos);
      for (const ScoredMove* sm = list.cursor; sm != list.end; ++sm)
        if (!is_special(sm->move)) prefetch_hinted_child(w, base, sm->move);
    }
    if (!scored) {
      score_moves_after_hash_move(here, pos);
      scored = true;
    }
  }
  store(w, ply, depth, TT_UPPER, beta - 1, NULL_MOVE);
  return beta - 1;
}

}  // namespace vorn
