// How long a search may run.
#include <cstdio>

#include "search/timectl.h"
#include "core/clock.h"

namespace vorn {

namespace {
// Far beyond any search, and small enough that a ponder hit can add to it without overflow.
constexpr int64_t NO_TIME_LIMIT = INT64_MAX / 4;
}  // namespace

int64_t clock_safety_margin(int64_t time_left) {
  // A fixed part covers the poll granularity (POLL_INTERVAL nodes) of the slower build and the
  // reply's way to the interface: tools/time_overshoot.py finds searches ending at most
  // about 35 ms past their budget on vorn32. The proportional part covers a loaded machine.
  return CLOCK_MARGIN_MS + time_left / 32;
}

void allocate_time(Engine& e) {
  e.start_time = now_ms();
  if (e.infinite) return;
  const bool white = e.pos.side == WHITE;
  const int64_t time = white ? e.wtime : e.btime;
  const int64_t increment = white ? e.winc : e.binc;
  const int64_t movetime = e.movetime > 0 ? e.movetime : 0;  // a negative one counts as none
  if (movetime == 0 && time == 0 && increment == 0) {
    e.budget = NO_TIME_LIMIT;  // depth, nodes, mate or "stop" ends the search
    e.reserve = 0;
  } else {
    const int64_t divisor = e.movestogo > 0 ? int64_t(e.movestogo) + 1 : 30;
    e.budget = movetime != 0 ? movetime : time / divisor + increment / 2;
    e.reserve = e.budget / 4 + increment / 4;
    // Never plan beyond what the clock holds: a large increment on a nearly empty clock
    // would otherwise lose on time.
    if (time != 0) {
      const int64_t cap = time - clock_safety_margin(time);
      if (e.budget > cap) e.budget = cap;
    }
  }
  if (e.debug) {
    const char* prefix = e.protocol == PROTOCOL_UCI ? "info string" : e.protocol == PROTOCOL_XBOARD ? "#" : "";
    printf("%s Time allocation:\n", prefix);
    printf("%s Budget: %lld Reserve: %lld (%d moves to go)\n", prefix, (long long)e.budget, (long long)e.reserve,
           e.movestogo);
    printf("%s White : %d / %d\n", prefix, e.wtime, e.winc);
    printf("%s Black : %d / %d\n", prefix, e.btime, e.binc);
  }
}

}  // namespace vorn
