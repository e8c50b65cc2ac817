// Time allocation, search polling and abort.
#pragma once
#include "core/engine.h"

namespace vorn {

void allocate_time(Engine& e);
void poll_search(Engine& e, int ply);
[[noreturn]] void stop_search(Engine& e, int ply);
void ponder_hit(Engine& e);

}  // namespace vorn
