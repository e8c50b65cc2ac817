// Runs protocol sessions in the fuzzing process: one context with small tables for the
// whole run, and each input as the complete standard input of one session.
#pragma once
#include <string>
#include <vector>

#include "frontend/engine.h"

namespace fuzzsession {

// The engine stops a search when it finds the end of its input, and reads one line at each
// poll; so many empty lines follow each line that starts a search, for the search to reach
// its node limit before the end of input (or the next command) cuts it short.
constexpr int SEARCH_PADDING = 256;
// A node limit for every search, and a cap on the searches one input may start.
constexpr int NODE_LIMIT = 4000;
constexpr int MAX_SEARCHES = 32;

// The lines of an input as the engine's reader sees them: split at newlines, carriage
// returns before a line's end dropped, a NUL read as a blank. The last line is kept
// even without its newline.
std::vector<std::string> input_lines(const std::string& input);

// Start-up tables, standard output to /dev/null, the context and its 1 MB tables.
vorn::Engine& start();

// A fresh context (the tables kept, emptied and at 1 MB again), then `loop` run with
// `text` as its standard input, to its end; then the context's position is checked.
int run(vorn::Engine& e, const std::string& text, int (*loop)(vorn::Engine&));

}  // namespace fuzzsession
