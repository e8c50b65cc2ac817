// Polling a running search: time, commands that arrive meanwhile, and abandoning it.
#include <csetjmp>

#include "timectl/timectl.h"
#include "timectl/clock.h"
#include "timectl/input.h"
#include "board/makemove.h"
#include "uci/report.h"
#include "uci/uci.h"
#include "xboard/xboard.h"

namespace vorn {

namespace {
constexpr uint64_t PROGRESS_INTERVAL_MASK = 2097152 - 1;
}  // namespace

void poll_search(Engine& e, int ply) {
  e.elapsed = now_ms() - e.start_time;
  if (!e.pondering && !e.infinite && e.elapsed > e.budget) e.stop = 1;
  if (e.stop) stop_search(e, ply);
  const uint64_t count = e.search.stats.node_count;
  // Without a protocol (tools, tests) standard input is not ours to read.
  if (e.protocol != PROTOCOL_NONE && !e.input_ended && input_waiting()) {
    if (read_input_line(e.line, LINE_SIZE)) {
      if (e.protocol == PROTOCOL_UCI)
        uci_dispatch(e);
      else
        xboard_dispatch(e);
    } else {
      // Natural limits still run to their end; a search that would wait for a command stops.
      e.input_ended = 1;
      if (e.infinite || e.pondering) e.stop = 1;
    }
  }
  if (e.stop) stop_search(e, ply);
  if ((count & PROGRESS_INTERVAL_MASK) == 0 && e.search.iteration >= e.info_depth && e.protocol == PROTOCOL_UCI)
    report_progress(e);
}

void stop_search(Engine& e, int ply) {
  // Back to the root position, then straight to the root search: the frames in between
  // hold nothing that needs releasing.
  for (int i = 0; i < ply; ++i) unmake_move(e.pos);
  longjmp(e.abort_point, 1);
}

void ponder_hit(Engine& e) {
  e.pondering = 0;
  e.budget += now_ms() - e.start_time;
}

}  // namespace vorn
