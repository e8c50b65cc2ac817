// Time allocation, search polling and abort.
#pragma once
#include "core/engine.h"

namespace vorn {

void allocate_time(Engine& e);
// The budget never exceeds the mover's clock minus this margin (milliseconds).
constexpr int64_t CLOCK_MARGIN_MS = 50;
int64_t clock_safety_margin(int64_t time_left);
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
