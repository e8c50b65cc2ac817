// Strong at the root: a pass over the root moves inside an aspiration window, widened
// until the score falls inside it, and the time it spends: an iteration begins only
// before a soft limit that shrinks while the best move stays the same.
#include <cstdlib>
#include <cstring>

#include "search/strong.h"
#include "search/timectl.h"

namespace vorn {

namespace {

constexpr bool USE_ASPIRATION = true;
constexpr bool USE_STABILITY = true;
constexpr int ASPIRATION_DELTA = 16;
constexpr int ASPIRATION_DEPTH = 4;

// The soft limit as a share of the classic allocation (percent), and the hard limit as a
// multiple of it. The soft limit is scaled by how many iterations the best move has held.
constexpr int SOFT_PERCENT = 90;
constexpr int HARD_FACTOR = 3;
constexpr int STABILITY_PERCENT[6] = {170, 125, 100, 85, 75, 65};

struct PassResult {
  int score;
  ScoredMove* best;  // the entry of the best line (the first when none beat alpha)
  bool mate_met;     // the mate limit was met: the position is back at the root
};

// Moves an entry to the front of the root list, the others keeping their order.
ScoredMove* bring_to_front(MoveList& root, ScoredMove* entry) {
  const ScoredMove moved = *entry;
  for (ScoredMove* p = entry; p > root.begin; --p) *p = p[-1];
  *root.begin = moved;
  return root.begin;
}

// One pass at depth within (alpha, beta). With several lines (MultiPV, or a level's
// choice) the window is full and a move must beat the last line kept to enter.
PassResult root_pass(Worker& w, int depth, int alpha, int beta, uint64_t& last_count) {
  Search& s = *w.search;
  Position& pos = w.pos;
  MoveList& root = w.plies[0].moves;
  StrongPly& here = w.strong.stack[STRONG_STACK_OFFSET];
  const bool main = w.id == 0;
  const bool mate_limit = main && s.limits.mate != 0;
  const int lines = w.lines;
  PassResult result{-MATE, root.begin, false};
  int floor = alpha;
  int j = 1;
  const int d = depth < 63 ? depth : 63;
  for (ScoredMove* entry = root.begin; entry < root.end; ++entry, ++j) {
    const Move move = entry->move;
    here.move = move;
    here.piece_to = piece_to_index(pos, move);
    strong_make(w, move);
    if (main && s.hooks && s.hooks->root_move) s.hooks->root_move(s.front, w, move, j);
    int score;
    if (j <= lines) {
      score = -strong_search_pv(w, -beta, -floor, 1, depth - 1);
    } else {
      ++w.stats.pv_scout_count;
      int r = 0;
      if (depth >= 3 && j > 3 && !pos.in_check && move_captured(move) == 0 && move_promotion(move) == 0) {
        r = strong_reductions[d][j < 63 ? j : 63];
        if (r > depth - 2) r = depth - 2;
        if (r > 0) ++w.stats.lmr_count;
      }
      score = -strong_search_zw(w, -floor - 1, 1, depth - 1 - r, true);
      if (r > 0 && score > floor) {
        ++w.stats.lmr_research_count;
        score = -strong_search_zw(w, -floor - 1, 1, depth - 1, false);
      }
      if (score > floor && score < beta) {
        ++w.stats.pv_research_count;
        score = -strong_search_pv(w, -beta, -floor, 1, depth - 1);
      }
    }
    poll_search(w, 1);
    strong_unmake(w);
    const uint64_t spent = w.stats.node_count - last_count;
    entry->score = int32_t(spent < 2147483646u ? spent : 2147483646u);
    last_count = w.stats.node_count;

    if (score > result.score) result.score = score;
    if (score <= floor && !(lines > 1 && j <= lines)) continue;
    update_pv_row(w, move, 0);
    if (score >= beta) {
      // The window is too low: the caller widens it and searches this move first.
      result.best = bring_to_front(root, entry);
      return result;
    }
    insert_pv_line(w, depth, score);
    result.best = entry;
    if (mate_limit && check_mate_target(w, score)) {
      result.mate_met = true;
      return result;
    }
    floor = lines > 1 ? (j >= lines ? w.pv_lines[lines - 1].score : -MATE) : score;
  }
  return result;
}

ScoredMove* strong_iteration(Worker& w, int depth, uint64_t& last_count) {
  int alpha = -MATE, beta = MATE, delta = ASPIRATION_DELTA;
  const int previous = w.pv_lines[0].score;
  if (USE_ASPIRATION && w.lines == 1 && depth >= ASPIRATION_DEPTH && std::abs(previous) < MATE_BOUND) {
    alpha = previous - delta;
    beta = previous + delta;
  }
  for (;;) {
    const PassResult r = root_pass(w, depth, alpha, beta, last_count);
    if (r.mate_met) return nullptr;
    if (r.score <= alpha && alpha > -MATE) {
      beta = (alpha + beta) / 2;
      alpha = r.score - delta > -MATE ? r.score - delta : -MATE;
    } else if (r.score >= beta && beta < MATE) {
      beta = r.score + delta < MATE ? r.score + delta : MATE;
    } else {
      return r.best;
    }
    delta += delta / 2;
    if (delta > 600) alpha = -MATE, beta = MATE;
  }
}

void strong_begin(Worker& w) {
  StrongState& st = w.strong;
  if (STRONG_NNUE) nnue_reset(st.nnue, w.pos);
  // The stack: no ply before the root has an evaluation, a move or an exclusion.
  for (StrongPly& p : st.stack) {
    p.static_eval = NO_SCORE;
    p.move = NULL_MOVE;
    p.piece_to = 0;
    p.excluded = NULL_MOVE;
    p.in_check = 0;
  }
  st.last_best = NULL_MOVE;
  st.stable_iterations = 0;
  st.last_score = 0;
  st.soft_ms = -1;
  if (w.id != 0) return;
  Search& s = *w.search;
  const SearchLimits& l = s.limits;
  const bool white = w.pos.side == WHITE;
  const int64_t time = white ? l.wtime : l.btime;
  const int64_t increment = white ? l.winc : l.binc;
  // Only a clock is spent by judgement; a fixed time, depth, nodes or infinite search is not.
  // A level spends it so too: its budget of nodes ends the search first, and an iteration
  // it begins is not cut short by Classic's allocation.
  if (l.infinite || l.movetime > 0 || l.movetime_given || time <= 0) return;
  st.soft_ms = s.budget * SOFT_PERCENT / 100;
  int64_t hard = s.budget * HARD_FACTOR;
  const int64_t share = time / 6 + increment;
  if (hard > share) hard = share;
  const int64_t cap = time - clock_safety_margin(time);
  if (hard > cap) hard = cap;
  if (hard < s.budget) hard = s.budget;
  s.budget = hard;
  st.hard_base = hard;
}

bool strong_continues(Worker& w, int) {
  StrongState& st = w.strong;
  const Search& s = *w.search;
  const Move best = w.pv_lines[0].moves[0];
  st.stable_iterations = best == st.last_best ? st.stable_iterations + 1 : 0;
  st.last_best = best;
  const int score = w.pv_lines[0].score;
  const int drop = st.last_score - score;
  st.last_score = score;
  if (st.soft_ms < 0 || s.pondering || s.limits.infinite) return true;
  int64_t percent = 100;
  if (USE_STABILITY) {
    percent = STABILITY_PERCENT[st.stable_iterations < 5 ? st.stable_iterations : 5];
    if (drop > 25) percent += 40;  // the score is falling: look for a way out
  }
  const MoveList& root = w.plies[0].moves;
  if (root.end - root.begin == 1) percent = 10;
  const int64_t pondered = s.budget - st.hard_base;  // what a ponder hit added
  return s.elapsed < pondered + st.soft_ms * percent / 100;
}

}  // namespace

const RootSearch STRONG_ROOT = {strong_iteration, strong_begin, strong_continues};

}  // namespace vorn
