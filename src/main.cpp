// Process entry: the start-up tables, then the protocol chosen by the first input line.
#include <cstdio>
#include <cstring>

#include "search/startup.h"
#include "core/input.h"
#include "uci/uci.h"
#include "xboard/xboard.h"

int main() {
  vorn::init_tables();
  std::setbuf(stdout, nullptr);

  // Only the first 9 characters take part in the choice; the rest of a longer line is
  // left for the chosen loop to read as its first line.
  char first[10];
  if (!vorn::read_input_piece(first, sizeof first)) return 0;

  // One context for the whole process; it never moves while a search keeps a jump target in it.
  static vorn::Engine e;
  vorn::init_context(e);
  int status = 0;
  // "cuci" and "cxboard" are the same protocols with the interrupt signal left to end
  // the process (a person at a terminal pressing ^C).
  if (std::strncmp(first, "uci", 3) == 0 || std::strncmp(first, "cuci", 4) == 0)
    status = vorn::uci_loop(e);
  else if (std::strncmp(first, "xboard", 6) == 0)
    status = vorn::xboard_loop(e, true);
  else if (std::strncmp(first, "cxboard", 7) == 0)
    status = vorn::xboard_loop(e, false);
  vorn::free_tables(e);
  return status;
}
