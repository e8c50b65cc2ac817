// Time allocation, search polling and abort.
#pragma once
#include "search/search.h"

namespace vorn {

// The budget of the search about to start, under its strength plan (a quick reply below full strength).
void allocate_time(Worker& w);
// The budget never exceeds the mover's clock minus this margin (milliseconds).
constexpr int64_t CLOCK_MARGIN_MS = 50;
int64_t clock_safety_margin(int64_t time_left);
// A running search looks at the clock and the input every this many nodes (a power of
// two): at about 3 M nodes a second, a "stop" is answered within about 5 ms.
constexpr uint64_t POLL_INTERVAL = 16384;
void poll_search(Worker& w, int ply);
// A helper polls more often: it only looks whether the main worker has stopped it, and a
// "stop" waits for every helper to leave its search.
constexpr uint64_t HELPER_POLL_INTERVAL = 1024;
// The node limit is reached: the main worker stops the search, a helper its own part.
[[noreturn]] void reach_node_limit(Worker& w, int ply);
// An infinite or ponder search that has nothing more to do reports only when told to
// ("stop", "ponderhit", or the end of input); meanwhile commands are dispatched.
void hold_until_released(Search& s);
[[noreturn]] void stop_search(Worker& w, int ply);
// The opponent played the expected move: the ponder search becomes a timed one.
void ponder_hit(Search& s);

}  // namespace vorn
