// Debug commands: printposition, legalmoves, printhash.
#pragma once
#include "frontend/engine.h"

namespace vorn {

bool debug_command(Engine& e, const char* word);

}  // namespace vorn
