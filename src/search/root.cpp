// Iterative deepening over the root moves, the MultiPV lines and the mate limit.
#include <csetjmp>

#include "search/search.h"
#include "board/makemove.h"
#include "movegen/movegen.h"
#include "search/tt.h"
#include "core/clock.h"
#include "search/timectl.h"
#include "uci/report.h"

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

void mate_finish(Engine& e) {
  report_iteration(e);
  hold_until_released(e);
  if (e.quit) return;
  report_result(e, e.pv_lines[0].moves[0], e.pv_lines[0].moves[1]);
  if (e.debug) report_statistics(e);
}

// Returns 0 when the root has no legal move, 1 when the mate limit ended the search
// (already reported), 2 when the iterations ran out.
int iterate(Engine& e) {
  SearchState& s = e.search;
  Position& pos = e.pos;
  s.iteration = 0;
  s.stats = SearchCounters{};
  s.root_material[WHITE] = pos.material[WHITE];
  s.root_material[BLACK] = pos.material[BLACK];
  for (PVLine& line : e.pv_lines) {
    line.score = -MATE;
    line.depth = 0;
    line.bound = 0;
    for (Move& m : line.moves) m = NULL_MOVE;
  }
  next_search_sequence(e);
  allocate_time(e);

  MoveList& root = s.plies[0].moves;
  if (!e.root_moves_given) {
    movelist_init(root, s.move_stack, pos);
    generate_moves(root);
  }
  if (root.end == root.begin) return 0;

  int limit = e.depth != 0 ? e.depth : 63;
  if (limit > 63) limit = 63;
  uint64_t last_count = 0;
  for (int i = 1; i <= limit; ++i) {
    sort_root(root);
    s.iteration = i;
    int alpha = -MATE;
    ScoredMove* best = root.begin;
    int j = 1;
    for (ScoredMove* entry = root.begin; entry < root.end; ++entry, ++j) {
      Move move = entry->move;
      ++s.stats.node_count;
      make_move(pos, move);
      report_root_move(e, move, j);
      if (j <= e.multipv) {
        int score = -search_pv(-MATE, -alpha, 1, i - 1, e);
        update_pv_row(s, move, 0);
        insert_pv_line(e, i, score);
        best = entry;
        if (e.mate != 0 && check_mate_target(e, score)) {
          unmake_move(pos);
          mate_finish(e);
          return 1;
        }
        if (j == e.multipv) alpha = e.pv_lines[0].score;
      } else {
        ++s.stats.pv_scout_count;
        int r = 0;
        if (!pos.in_check && move_captured(move) == 0) {
          r = reduction_pv[i][j - 1 < 63 ? j - 1 : 63];
          if (r > i - 1) r = i - 1;
          if (r > 0) ++s.stats.lmr_count;
        }
        int score = -search_zero_window(-alpha, 1, i - r - 1, e);
        if (r > 0 && score > alpha) {
          ++s.stats.lmr_research_count;
          score = -search_zero_window(-alpha, 1, i - 1, e);
        }
        if (score > alpha) {
          ++s.stats.pv_research_count;
          score = -search_pv(-MATE, MATE, 1, i - 1, e);
          if (score > alpha) {
            update_pv_row(s, move, 0);
            insert_pv_line(e, i, score);
            best = entry;
            if (e.mate != 0 && check_mate_target(e, score)) {
              unmake_move(pos);
              mate_finish(e);
              return 1;
            }
            alpha = score;
          }
        }
      }
      poll_search(e, 1);
      unmake_move(pos);
      uint64_t spent = s.stats.node_count - last_count;
      entry->score = int32_t(spent < ROOT_SCORE_CAP ? spent : ROOT_SCORE_CAP);
      last_count = s.stats.node_count;
    }
    e.elapsed = now_ms() - e.start_time;
    trim_pv_lines(e);
    e.saved_best = e.pv_lines[0].moves[0];
    e.saved_ponder = e.pv_lines[0].moves[1];
    best->score = BEST_ROOT_SCORE;
    report_iteration(e);
  }
  hold_until_released(e);
  return 2;
}

}  // namespace

int search_root(Engine& e) {
  e.saved_best = NULL_MOVE;
  e.saved_ponder = NULL_MOVE;
  e.searching = 1;
  // A stopped search comes back here after stop_search has unmade its line.
  if (setjmp(e.abort_point) == 0 && !e.stop) {
    int outcome = iterate(e);
    if (outcome == 0) {
      e.searching = 0;
      return 0;
    }
    if (outcome == 1) {
      e.searching = 0;
      return 1;
    }
  }
  // A node limit ends the work of an infinite or ponder search, not the search itself.
  if (e.limit_reached && !e.quit && (e.infinite || e.pondering)) {
    e.stop = 0;
    hold_until_released(e);
  }
  e.elapsed = now_ms() - e.start_time;
  if (!e.quit) {
    if (e.debug) report_statistics(e);
    report_result(e, e.saved_best, e.saved_ponder);
  }
  e.searching = 0;
  return 1;
}

void update_pv_row(SearchState& s, Move move, int ply) {
  Move* row = s.plies[ply].pv;
  row[ply] = move;
  if (ply + 1 >= MAX_PLY) return;
  const Move* child = s.plies[ply + 1].pv;
  for (int i = ply + 1; i < MAX_PLY; ++i) {
    row[i] = child[i];
    if (child[i] == NULL_MOVE) break;
  }
}

void insert_pv_line(Engine& e, int depth, int score) {
  PVLine* lines = e.pv_lines;
  const int count = e.multipv;
  int choice = 0;
  for (int k = 1; k < count; ++k) {
    if (lines[k].depth < lines[choice].depth)
      choice = k;
    else if (lines[k].score < lines[choice].score)
      choice = k;
  }
  PVLine& line = lines[choice];
  line.depth = depth;
  line.score = score;
  line.bound = 0;
  const Move* row = e.search.plies[0].pv;
  for (int i = 0; i < MAX_PLY; ++i) line.moves[i] = row[i];

  bool swapped = true;
  while (swapped) {
    swapped = false;
    for (int k = count - 1; k >= 1; --k) {
      PVLine& a = lines[k];
      PVLine& b = lines[k - 1];
      if (a.depth > b.depth || (a.depth == b.depth && a.score > b.score)) {
        PVLine t = a;
        a = b;
        b = t;
        swapped = true;
      }
    }
  }
}

bool check_mate_target(const Engine& e, int score) {
  // Any mate within the limit ends the search, not only one of exactly that length.
  return score >= MATE_BOUND && (MATE + 1 - score) / 2 <= e.mate;
}

}  // namespace vorn
