// The UCI front end.
#pragma once
#include "core/engine.h"

namespace vorn {

[[noreturn]] void uci_loop();
void uci_dispatch(Engine& e);
void print_identification();
int uci_setoption(Engine& e, char** words, int count, int* used);

}  // namespace vorn
