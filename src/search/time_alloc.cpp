// How long a search may run.
#include <cstdio>

#include "search/timectl.h"
#include "core/clock.h"
#include "search/strength.h"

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

void allocate_time(Worker& w) {
  Search& s = *w.search;
  const SearchLimits& l = s.limits;
  s.start_time = now_ms();
  if (l.infinite) return;
  const bool white = w.pos.side == WHITE;
  const int64_t time = white ? l.wtime : l.btime;
  const int64_t increment = white ? l.winc : l.binc;
  const int64_t movetime = l.movetime > 0 ? l.movetime : 0;  // a negative one is none, unless given
  const bool fixed = movetime != 0 || l.movetime_given;
  if (!fixed && !l.clock_given && time == 0 && increment == 0) {
    s.budget = NO_TIME_LIMIT;  // depth, nodes, mate or "stop" ends the search
    s.reserve = 0;
  } else {
    const int64_t divisor = l.movestogo > 0 ? int64_t(l.movestogo) + 1 : 30;
    s.budget = fixed ? movetime : time / divisor + increment / 2;
    s.reserve = s.budget / 4 + increment / 4;
    // Never plan beyond what the clock holds: a large increment on a nearly empty clock
    // would otherwise lose on time.
    if (time != 0) {
      const int64_t cap = time - clock_safety_margin(time);
      if (s.budget > cap) s.budget = cap;
    }
  }
  // A level takes more nodes on a slower clock, by the time it has for this move.
  fit_level_to_clock(s.plan, s.budget == NO_TIME_LIMIT ? 0 : s.budget, s.strength.random);
  // A person waiting for a weak opponent's reply should not wait long, whatever the clock.
  if (s.plan.weaker && s.plan.level.quick && s.budget > QUICK_REPLY_MS)
    s.budget = QUICK_REPLY_MS;
  if (s.debug) {
    const char* prefix = s.hooks && s.hooks->comment ? s.hooks->comment : "";
    printf("%s Time allocation:\n", prefix);
    printf("%s Budget: %lld Reserve: %lld (%d moves to go)\n", prefix, (long long)s.budget, (long long)s.reserve,
           l.movestogo);
    printf("%s White : %d / %d\n", prefix, l.wtime, l.winc);
    printf("%s Black : %d / %d\n", prefix, l.btime, l.binc);
  }
}

}  // namespace vorn
