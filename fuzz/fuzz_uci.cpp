// The UCI front end: the input is the session's whole standard input (after the "uci" line
// that picks the protocol). Searches are bounded: every "go" word gets a node limit right
// after it and the input's own "nodes" words are dropped, so no search outlasts the limit;
// empty lines follow each line with a "go" (see session.h). Everything else reaches the
// engine as written.
#include <cstdint>
#include <string>

#include "session.h"
#include "uci/uci.h"

namespace {

using fuzzsession::MAX_SEARCHES;
using fuzzsession::NODE_LIMIT;
using fuzzsession::SEARCH_PADDING;

// The words as the dispatcher splits them (at single spaces), with the limit inserted.
// "g" and "go" are the only words that select "go", any prefix of "nodes" selects "nodes".
// Beyond the cap on searches, "go" words are dropped.
std::string bound_line(const std::string& line, int& searches, bool& started) {
  std::string out;
  size_t i = 0;
  for (;;) {
    const size_t j = line.find(' ', i);
    const std::string word = line.substr(i, j == std::string::npos ? std::string::npos : j - i);
    const bool go = word == "go" || word == "g";
    bool drop = !word.empty() && std::string("nodes").compare(0, word.size(), word) == 0;
    if (go) {
      drop = ++searches > MAX_SEARCHES;
      started |= !drop;
    }
    if (!drop) out += go ? word + " nodes " + std::to_string(NODE_LIMIT) : word;
    if (j == std::string::npos) return out;
    if (!drop) out += ' ';
    i = j + 1;
  }
}

std::string bound_searches(const std::string& input) {
  std::string out;
  int searches = 0;
  for (const std::string& line : fuzzsession::input_lines(input)) {
    bool started = false;
    out += bound_line(line, searches, started) + '\n';
    if (started) out += std::string(SEARCH_PADDING, '\n');
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsession::start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  const std::string input(reinterpret_cast<const char*>(data), size);
  fuzzsession::run(fuzzsession::start(), bound_searches(input), vorn::uci_loop);
  return 0;
}
