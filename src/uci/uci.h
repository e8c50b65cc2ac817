// The UCI front end.
#pragma once
#include "core/engine.h"

namespace vorn {

// Runs a UCI session on standard input until "quit" or its end; returns the exit status.
int uci_loop(Engine& e);
void uci_dispatch(Engine& e);
void print_identification();
// The words after "setoption"; *used is set to the number of words the option took.
int uci_setoption(Engine& e, char** words, int count, int* used);
// The three tables at the sizes held in the context, smaller ones when memory is short.
void allocate_start_tables(Engine& e);
// A decimal number from the leading sign and digits of word (0 without digits), held in
// [low, high] instead of overflowing.
int64_t parse_number(const char* word, int64_t low, int64_t high);

}  // namespace vorn
