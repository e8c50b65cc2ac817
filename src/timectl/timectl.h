// Time allocation, search polling and abort.
#pragma once
#include "core/engine.h"

namespace vorn {

void allocate_time(Engine& e);
// The budget never exceeds the mover's clock minus this margin (milliseconds).
constexpr int64_t CLOCK_MARGIN_MS = 50;
int64_t clock_safety_margin(int64_t time_left);
void poll_search(Engine& e, int ply);
[[noreturn]] void stop_search(Engine& e, int ply);
void ponder_hit(Engine& e);

}  // namespace vorn
