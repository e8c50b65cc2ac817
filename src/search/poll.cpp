// Polling a running search: time, commands that arrive meanwhile, and abandoning it.
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "search/timectl.h"
#include "core/clock.h"
#include "core/input.h"
#include "board/makemove.h"
#include "uci/report.h"
#include "uci/uci.h"
#include "xboard/xboard.h"

namespace vorn {

namespace {
constexpr uint64_t PROGRESS_INTERVAL_MASK = 2097152 - 1;
}  // namespace

bool dispatch_input_line(Engine& e) {
  const InputStatus status = read_input_line(e.line, LINE_SIZE);
  if (status == InputStatus::END) {
    e.input_ended = 1;
    return false;
  }
  if (status == InputStatus::TOO_LONG) {
    // Refused whole: a piece of it run on its own could be any command.
    if (e.protocol == PROTOCOL_XBOARD) {
      const size_t word = std::strcspn(e.line, " ");
      std::printf("Error (line too long): %.*s\n", int(word < 32 ? word : 32), e.line);
    } else {
      std::printf("info string Error: line too long\n");
    }
    return true;
  }
  if (e.protocol == PROTOCOL_XBOARD)
    xboard_dispatch(e);
  else
    uci_dispatch(e);
  return true;
}

void poll_search(Engine& e, int ply) {
  e.elapsed = now_ms() - e.start_time;
  if (!e.pondering && !e.infinite && e.elapsed > e.budget) e.stop = 1;
  if (e.stop) stop_search(e, ply);
  const uint64_t count = e.search.stats.node_count;
  // Without a protocol (tools, tests) standard input is not ours to read.
  if (e.protocol != PROTOCOL_NONE) {
    // With no one left to send "stop", a search answers now rather than run on unseen.
    if (e.input_ended || (input_waiting() && !dispatch_input_line(e))) e.stop = 1;
  }
  if (e.stop) stop_search(e, ply);
  if ((count & PROGRESS_INTERVAL_MASK) == 0 && e.search.iteration >= e.info_depth && e.protocol == PROTOCOL_UCI)
    report_progress(e);
}

void hold_until_released(Engine& e) {
  if (e.protocol != PROTOCOL_UCI) return;
  while ((e.infinite || e.pondering) && !e.stop && !e.input_ended)
    if (!dispatch_input_line(e)) break;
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
