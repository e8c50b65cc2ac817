// The engine record: its initial state, the per-search reset, the castling dialect, and
// the command line read for the protocol's dispatcher.
#include "frontend/engine.h"

#include <cstring>

#include "board/fen.h"
#include "core/input.h"
#include "frontend/options.h"
#include "search/strong.h"
#include "search/threads.h"
#include "search/timectl.h"

namespace vorn {

void init_context(Engine& e) {
  std::memset(&e, 0, sizeof e);
  e.worker.search = &e.search;
  e.worker.table = &e.search.tt;
  e.worker.poll_mask = POLL_INTERVAL - 1;
  reset_search(e);
  e.xboard_state = nullptr;
  e.protocol = PROTOCOL_NONE;
  // No table yet: the loop allocates them at the sizes recorded here.
  set_option_defaults(e);
  seed_strength(e.search.strength);
  set_start_position(e.worker.pos);
}

void renew_context(Engine& e) {
  // Saved by value because init_context zeroes the whole record, and the only pointers to this
  // memory here would be lost. The copies also carry size_mb, so the sizes in use replace the
  // defaults when they are put back.
  const TranspositionTable tt = e.search.tt;
  const EvalCaches caches = e.worker.caches;
  HelperPool* helpers = e.search.helpers;
  init_context(e);
  e.search.tt = tt;
  e.search.helpers = helpers;
  e.worker.caches = caches;
}

void reset_search(Engine& e) {
  Search& s = e.search;
  SearchLimits& l = s.limits;
  // Under xboard the clocks carry over from one search to the next.
  if (e.protocol == PROTOCOL_UCI) {
    l.infinite = 0;
    l.wtime = l.btime = l.winc = l.binc = l.movestogo = 0;
    l.clock_given = 0;
    s.start_time = s.elapsed = s.budget = s.reserve = 0;
  }
  l.mate = 0;
  l.depth = 0;
  l.nodes = 0;
  l.movetime = 0;
  l.movetime_given = 0;
  Worker& w = e.worker;
  w.root_moves_given = 0;
  w.iteration = 0;
  w.root_material[WHITE] = w.root_material[BLACK] = 0;
  std::memset(w.move_stack, 0, sizeof w.move_stack);
  std::memset(w.plies, 0, sizeof w.plies);
  w.stats = SearchCounters{};
  w.eval_counts = EvalCounters{};
  s.pondering = 0;
  s.limit_reached = 0;
  s.stop = 1;
}

void clear_tables(Engine& e) {
  clear_transposition_table(e.search.tt);
  clear_eval_cache(e.worker.caches.eval);
  clear_pawn_cache(e.worker.caches.pawn);
  clear_strong_state(e.worker);
  clear_helper_caches(e.search);
}

void free_tables(Engine& e) {
  // Going down to one thread comes first, so the helpers have ended before the tables are
  // released.
  set_thread_count(e.search, e.worker, 1);
  free_transposition_table(e.search.tt);
  free_eval_cache(e.worker.caches.eval);
  free_pawn_cache(e.worker.caches.pawn);
}

Dialect move_dialect(const Engine& e) {
  // Either flag is enough, and both override the FEN_Version choice.
  if (e.uci_chess960 || e.fen_chess960) return FEN_CHESS960;
  return e.fen_dialect;
}

InputStatus read_command(Engine& e) {
  const InputStatus status = read_input_line(e.line, LINE_SIZE);
  // Only END raises the flag; any other status goes to the caller with no change to the search.
  if (status == InputStatus::END) e.search.input_ended = 1;
  return status;
}

}  // namespace vorn
