// Iterative deepening over the root moves, the MultiPV lines and the mate limit.
#include <csetjmp>
#include <cstdio>

#include "board/makemove.h"
#include "core/clock.h"
#include "movegen/legal.h"
#include "movegen/movegen.h"
#include "search/search.h"
#include "search/strength.h"
#include "search/strong.h"
#include "search/threads.h"
#include "search/timectl.h"
#include "search/tt.h"

namespace vorn {

namespace {

constexpr int32_t BEST_ROOT_SCORE = 2147483647;
constexpr uint64_t ROOT_SCORE_CAP = 2147483646;  // node counts above this still sort below the best move

// Stable insertion sort, highest score first (the root list is short; no allocation).
void sort_root(MoveList& root) {
  for (ScoredMove* p = root.begin + 1; p < root.end; ++p) {
    ScoredMove item = *p;
    ScoredMove* q = p;
    while (q > root.begin && (q - 1)->score < item.score) {
      *q = *(q - 1);
      --q;
    }
    *q = item;
  }
}

void mate_finish(Worker& w) {
  halt_helpers(w);
  publish_iteration(w, total_nodes(w));
  hold_until_released(*w.search);
  if (w.search->quit) return;
  publish_result(w, w.pv_lines[0].moves[0], w.pv_lines[0].moves[1]);
  publish_statistics(w);
}

void begin_search(Worker& w) {
  const Position& pos = w.pos;
  w.iteration = 0;
  w.progress_count = 0;
  w.stats = SearchCounters{};
  w.eval_counts = EvalCounters{};
  w.other_nodes = 0;
  w.root_material[WHITE] = pos.material[WHITE];
  w.root_material[BLACK] = pos.material[BLACK];
  w.lines = w.search->limits.multipv;
  for (PVLine& line : w.pv_lines) {
    line.score = -MATE;
    line.depth = 0;
    line.bound = BOUND_EXACT;
    for (Move& m : line.moves) m = NULL_MOVE;
  }
}

// Takes the line of the root move just searched (and made) among the PV lines. True when
// it meets the mate limit: the search is then over, its position back at the root.
bool accept_line(Worker& w, Move move, int depth, int score, bool mate_limit) {
  update_pv_row(w, move, 0);
  insert_pv_line(w, depth, score);
  if (!(mate_limit && check_mate_target(w, score))) return false;
  unmake_move(w.pos);
  return true;
}

// One pass over the root moves at depth i. Returns null when the main worker met the mate
// limit (its position is then back at the root), else the entry that holds the best line.
ScoredMove* search_iteration(Worker& w, int i, uint64_t& last_count) {
  Search& s = *w.search;
  const SearchLimits& limits = s.limits;
  Position& pos = w.pos;
  MoveList& root = w.plies[0].moves;
  const bool main = w.id == 0;
  const bool mate_limit = main && limits.mate != 0;
  // Below full strength every line kept is searched exactly (a later move replaces the
  // worst, not only the best): the choice compares them all.
  const bool whole_width = main && s.plan.weaker;
  int alpha = -MATE;
  ScoredMove* best = root.begin;
  int j = 1;
  for (ScoredMove* entry = root.begin; entry < root.end; ++entry, ++j) {
    Move move = entry->move;
    ++w.stats.node_count;
    make_move(pos, move);
    if (main && s.hooks && s.hooks->root_move) s.hooks->root_move(s.front, w, move, j);
    if (j <= w.lines) {
      int score = -search_pv(w, -MATE, -alpha, 1, i - 1);
      best = entry;
      if (accept_line(w, move, i, score, mate_limit)) return nullptr;
      if (j == w.lines) alpha = w.pv_lines[whole_width ? w.lines - 1 : 0].score;
    } else {
      ++w.stats.pv_scout_count;
      int r = 0;
      if (!pos.in_check && move_captured(move) == 0) {
        r = reduction_pv[i][j - 1 < 63 ? j - 1 : 63];
        if (r > i - 1) r = i - 1;
        if (r > 0) ++w.stats.lmr_count;
      }
      int score = -search_zero_window(w, -alpha, 1, i - r - 1);
      if (r > 0 && score > alpha) {
        ++w.stats.lmr_research_count;
        score = -search_zero_window(w, -alpha, 1, i - 1);
      }
      if (score > alpha) {
        ++w.stats.pv_research_count;
        score = -search_pv(w, -MATE, MATE, 1, i - 1);
        if (score > alpha) {
          best = entry;
          if (accept_line(w, move, i, score, mate_limit)) return nullptr;
          alpha = whole_width ? w.pv_lines[w.lines - 1].score : score;
        }
      }
    }
    poll_search(w, 1);
    unmake_move(pos);
    uint64_t spent = w.stats.node_count - last_count;
    entry->score = int32_t(spent < ROOT_SCORE_CAP ? spent : ROOT_SCORE_CAP);
    last_count = w.stats.node_count;
  }
  return best;
}

constexpr RootSearch CLASSIC_ROOT = {search_iteration, nullptr, nullptr};

const RootSearch& root_search_for(const Search& s) { return s.running == MODE_STRONG ? STRONG_ROOT : CLASSIC_ROOT; }

// Returns 0 when the root has no legal move, 1 when the mate limit ended the search
// (already reported), 2 when the iterations ran out.
int iterate(Worker& w) {
  Search& s = *w.search;
  const SearchLimits& limits = s.limits;
  Position& pos = w.pos;
  // With the strength limit on, the level decides the mode. The option may change while
  // the search runs; the helpers read the mode it began with.
  s.running = s.plan.alone ? (s.plan.strong ? MODE_STRONG : MODE_CLASSIC) : s.mode;
  const RootSearch& mode = root_search_for(s);
  begin_search(w);
  next_search_sequence(s.tt);
  allocate_time(w);

  MoveList& root = w.plies[0].moves;
  if (!w.root_moves_given) {
    movelist_init(root, w.move_stack, pos);
    generate_moves(root);
  }
  if (root.end == root.begin) return 0;

  int limit = limits.depth != 0 ? limits.depth : MAX_DEPTH;
  if (limit > MAX_DEPTH) limit = MAX_DEPTH;
  s.node_limit = limits.nodes;
  const StrengthPlan& plan = s.plan;
  // The helpers' counts of the last search are not this one's (and a limited search, which
  // they sit out, has none).
  clear_helper_counts(s);
  // Below full strength Classic keeps the lines it chooses from.
  if (plan.weaker && !plan.strong && w.lines < STRENGTH_LINES) w.lines = STRENGTH_LINES;
  if (mode.begin) mode.begin(w);
  uint64_t last_count = 0;
  for (int i = 1; i <= limit; ++i) {
    sort_root(root);
    w.iteration = i;
    ScoredMove* best = mode.iteration(w, i, last_count);
    if (!best) {
      mate_finish(w);
      return 1;
    }
    // The helpers' nodes count against a node limit too, though the main worker sees
    // them only when it polls: lines that would report more nodes than the limit were
    // cut short by it. The lines report the count checked here.
    const uint64_t nodes = total_nodes(w);
    if (i > 1 && s.node_limit > 0 && nodes > uint64_t(s.node_limit) && nodes != w.stats.node_count)
      reach_node_limit(w, 0);
    s.elapsed = now_ms() - s.start_time;
    trim_pv_lines(w);
    w.saved_best = w.pv_lines[0].moves[0];
    w.saved_ponder = w.pv_lines[0].moves[1];
    best->score = BEST_ROOT_SCORE;
    publish_iteration(w, nodes);
    if (plan.weaker) {
      settle_lines(s.settled, w.pv_lines, w.lines);
      if (w.stats.node_count >= uint64_t(plan.level.nodes)) break;
      // The first iteration always completes; later ones may be cut short.
      if (i == 1 && (s.node_limit <= 0 || s.node_limit > plan.node_cap)) s.node_limit = plan.node_cap;
    }
    // A stop or time limit that came during the first iteration takes effect now.
    if (s.stop) stop_search(w, 0);
    // The helpers join once the main worker has a result of its own: a node limit that
    // counts their nodes then still leaves it a first iteration.
    if (i == 1 && !plan.alone) start_helpers(w);
    if (mode.continues && !mode.continues(w, i)) break;
  }
  halt_helpers(w);
  hold_until_released(s);
  return 2;
}

// Helpers search beside the main worker until it halts them. Every other one starts a
// depth deeper, so that they do not all walk the same tree in step.
void iterate_helper(Worker& w) {
  const RootSearch& mode = root_search_for(*w.search);
  begin_search(w);
  if (mode.begin) mode.begin(w);
  MoveList& root = w.plies[0].moves;
  uint64_t last_count = 0;
  for (int i = 1 + (w.id & 1); i <= MAX_DEPTH; ++i) {
    sort_root(root);
    w.iteration = i;
    ScoredMove* best = mode.iteration(w, i, last_count);
    best->score = BEST_ROOT_SCORE;
  }
}

}  // namespace

void publish_iteration(Worker& w, uint64_t nodes) {
  trim_pv_lines(w);
  w.reported_nodes = nodes;
  const Search& s = *w.search;
  if (s.hooks && s.hooks->iteration_done) s.hooks->iteration_done(s.front, w);
}

void publish_statistics(const Worker& w) {
  const Search& s = *w.search;
  if (!s.debug || !s.hooks || !s.hooks->comment) return;
  char prefix[32];
  std::snprintf(prefix, sizeof prefix, "%s ", s.hooks->comment);
  SearchCounters counters = w.stats;
  EvalCounters eval_counts = w.eval_counts;
  add_helper_counters(s, counters, eval_counts);
  report_statistics(counters, eval_counts, prefix);
}

// Only a legal move is ever reported, and a ponder move only behind a legal best move.
void publish_result(Worker& w, Move best, Move ponder) {
  if (best != NULL_MOVE && !is_legal_move(w.pos, best)) best = NULL_MOVE;
  if (best != NULL_MOVE && ponder != NULL_MOVE) {
    make_move(w.pos, best);
    if (!is_legal_move(w.pos, ponder)) ponder = NULL_MOVE;
    unmake_move(w.pos);
  } else {
    ponder = NULL_MOVE;
  }
  const Search& s = *w.search;
  if (s.hooks && s.hooks->result) s.hooks->result(s.front, w, best, ponder);
}

void search_helper(Worker& w) {
  if (setjmp(w.abort_point) == 0) iterate_helper(w);
}

int search_root(Worker& w) {
  Search& s = *w.search;
  w.saved_best = NULL_MOVE;
  w.saved_ponder = NULL_MOVE;
  // The strength settings are read once, here; a change during the search waits for the next.
  s.plan = plan_strength(s.strength);
  s.settled.count = 0;
  s.searching = 1;
  // A stopped search comes back here after stop_search has unmade its line.
  if (setjmp(w.abort_point) == 0 && !s.stop) {
    int outcome = iterate(w);
    if (outcome == 0) {
      s.searching = 0;
      return 0;
    }
    if (outcome == 1) {
      s.searching = 0;
      return 1;
    }
  }
  halt_helpers(w);
  // A node limit ends the work of an infinite or ponder search, not the search itself.
  if (s.limit_reached && !s.quit && (s.limits.infinite || s.pondering)) {
    s.stop = 0;
    hold_until_released(s);
  }
  s.elapsed = now_ms() - s.start_time;
  if (!s.quit) {
    // The move played and its line are the last reported.
    if (s.plan.weaker && s.settled.count > 0) {
      choose_line(s.settled, s.plan.level, s.strength.random, w.pv_lines);
      // The lines settled were the last reported: they are reported again only when the
      // choice put another first.
      if (w.pv_lines[0].moves[0] != s.settled.lines[0].moves[0]) publish_iteration(w, total_nodes(w));
      w.saved_best = w.pv_lines[0].moves[0];
      w.saved_ponder = w.pv_lines[0].moves[1];
    }
    publish_statistics(w);
    publish_result(w, w.saved_best, w.saved_ponder);
  }
  s.searching = 0;
  return 1;
}

bool check_mate_target(const Worker& w, int score) {
  // Any mate within the limit ends the search, not only one of exactly that length.
  return score >= MATE_BOUND && (MATE + 1 - score) / 2 <= w.search->limits.mate;
}

}  // namespace vorn
