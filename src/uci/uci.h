// The UCI front end.
#pragma once
#include "frontend/engine.h"

namespace vorn {

// Runs a UCI session on standard input until "quit" or its end; returns the exit status.
int uci_loop(Engine& e);
void uci_dispatch(Engine& e);
// Reads one command line and dispatches it (a line too long to be read whole is refused
// with a message); false at end of input.
bool uci_read_and_dispatch(Engine& e);
void print_identification();
// The words after "setoption"; *used is set to the number of words the option took.
int uci_setoption(Engine& e, char** words, int count, int* used);
// The three tables at the sizes held in the context, smaller ones when memory is short.
void allocate_start_tables(Engine& e);

}  // namespace vorn
