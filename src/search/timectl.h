// Time allocation, search polling and abort.
#pragma once
#include "core/engine.h"

namespace vorn {

void allocate_time(Engine& e);
// The budget never exceeds the mover's clock minus this margin (milliseconds).
constexpr int64_t CLOCK_MARGIN_MS = 50;
int64_t clock_safety_margin(int64_t time_left);
// A running search looks at the clock and the input every this many nodes (a power of
// two): at about 3 M nodes a second, a "stop" is answered within about 5 ms.
constexpr uint64_t POLL_INTERVAL = 16384;
void poll_search(Engine& e, int ply);
// Reads one command line and hands it to the protocol's dispatcher (a line too long to be
// read whole is refused with a message). Returns false at end of input.
bool dispatch_input_line(Engine& e);
// An infinite or ponder search that has nothing more to do reports only when told to
// ("stop", "ponderhit", or the end of input); meanwhile commands are dispatched.
void hold_until_released(Engine& e);
[[noreturn]] void stop_search(Engine& e, int ply);
void ponder_hit(Engine& e);

}  // namespace vorn
