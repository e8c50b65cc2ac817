// The xboard front end: the input is the session's whole standard input (after the
// "xboard" line that picks the protocol, so it normally starts with "protover 2").
// xboard has no node-limit command, so the harness sets the context's limit, which no
// xboard command changes; empty lines follow each line that may start a search (see
// session.h). Everything else reaches the engine as written.
#include <cstdint>
#include <cstring>
#include <string>

#include "frontend/engine.h"
#include "session.h"
#include "xboard/xboard.h"

namespace {

using fuzzsession::MAX_SEARCHES;
using fuzzsession::NODE_LIMIT;
using fuzzsession::SEARCH_PADDING;

// Commands are matched on the start of the line's first word; these may start a think,
// ponder or analysis search, or restart one.
bool may_search(const std::string& line) {
  static const char* const starters[] = {"go", "usermove", "analyze", "playother", "hard", "undo", "remove", "setboard"};
  const size_t start = line.find_first_not_of(' ');
  if (start == std::string::npos) return false;
  for (const char* word : starters)
    if (line.compare(start, std::strlen(word), word) == 0) return true;
  return false;
}

std::string pad_searches(const std::string& input) {
  std::string out;
  int searches = 0;
  for (const std::string& line : fuzzsession::input_lines(input)) {
    out += line + '\n';
    if (may_search(line) && ++searches <= MAX_SEARCHES) out += std::string(SEARCH_PADDING, '\n');
  }
  return out;
}

int bounded_xboard_loop(vorn::Engine& e) {
  e.search.limits.nodes = NODE_LIMIT;
  return vorn::xboard_loop(e, false);  // libFuzzer keeps its own SIGINT handler
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsession::start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  const std::string input(reinterpret_cast<const char*>(data), size);
  fuzzsession::run(fuzzsession::start(), pad_searches(input), bounded_xboard_loop);
  return 0;
}
