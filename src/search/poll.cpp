// Polling a running search: time, commands that arrive meanwhile, and abandoning it.
#include <csetjmp>

#include "board/makemove.h"
#include "core/clock.h"
#include "core/input.h"
#include "search/threads.h"
#include "search/timectl.h"

namespace vorn {

namespace {
constexpr uint64_t PROGRESS_INTERVAL_MASK = 2097152 - 1;
}  // namespace

void poll_search(Worker& w, int ply) {
  if (w.id != 0) return poll_helper(w, ply);
  Search& s = *w.search;
  refresh_other_nodes(w);
  s.elapsed = now_ms() - s.start_time;
  // The answer is always a searched move: a time limit or a stop waits for the end of the
  // first iteration (well under a millisecond), which then stops the search (see iterate).
  // Only "quit" ends it at once, as it prints nothing.
  const bool answerable = w.iteration > 1;
  if (!s.pondering && !s.limits.infinite && s.elapsed > s.budget) s.stop = 1;
  if (s.stop) {
    // Nothing more is read meanwhile: the commands behind a "stop" are for after the search.
    if (answerable || s.quit) stop_search(w, ply);
    return;
  }
  const uint64_t count = w.stats.node_count;
  // Without a front end (tools, tests) standard input is not ours to read.
  if (s.hooks && s.hooks->dispatch_input) {
    // With no one left to send "stop", a search answers now rather than run on unseen.
    if (s.input_ended || (input_waiting() && !s.hooks->dispatch_input(s.front))) s.stop = 1;
  }
  if (s.stop && (answerable || s.quit)) stop_search(w, ply);
  // A node can be polled twice at one count (a zero-window leaf, then its quiescence
  // search): the report is made once.
  if ((count & PROGRESS_INTERVAL_MASK) == 0 && count != w.progress_count && s.hooks && s.hooks->progress) {
    w.progress_count = count;
    s.hooks->progress(s.front, w);
  }
}

void reach_node_limit(Worker& w, int ply) {
  if (w.id == 0) {
    Search& s = *w.search;
    s.stop = 1;
    s.limit_reached = 1;
  }
  stop_search(w, ply);
}

void hold_until_released(Search& s) {
  if (!s.hooks || !s.hooks->holds_result || !s.hooks->dispatch_input) return;
  while ((s.limits.infinite || s.pondering) && !s.stop && !s.input_ended)
    if (!s.hooks->dispatch_input(s.front)) break;
}

void stop_search(Worker& w, int ply) {
  // Back to the root position, then straight to the root search: the frames in between
  // hold nothing that needs releasing.
  for (int i = 0; i < ply; ++i) unmake_move(w.pos);
  longjmp(w.abort_point, 1);
}

void ponder_hit(Search& s) {
  s.pondering = 0;
  s.budget += now_ms() - s.start_time;
}

}  // namespace vorn
