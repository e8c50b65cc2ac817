// Process entry: the start-up tables, then the protocol chosen by the first input line.
#include <cstdio>
#include <cstring>

#include "core/startup.h"
#include "timectl/input.h"
#include "uci/uci.h"
#include "xboard/xboard.h"

int main() {
  vorn::init_tables();
  std::setbuf(stdout, nullptr);

  // Only the first 9 characters take part in the choice; the rest of a longer line is
  // left for the chosen loop to read as its first line.
  char first[10];
  if (!vorn::read_input_line(first, sizeof first)) return 0;

  if (std::strncmp(first, "uci", 3) == 0) {
    vorn::ignore_interrupt = 1;
    vorn::uci_loop();
  }
  if (std::strncmp(first, "xboard", 6) == 0) {
    vorn::ignore_interrupt = 1;
    vorn::xboard_loop();
  }
  if (std::strncmp(first, "cuci", 4) == 0) {
    vorn::ignore_interrupt = 0;
    vorn::uci_loop();
  }
  if (std::strncmp(first, "cxboard", 7) == 0) {
    vorn::ignore_interrupt = 0;
    vorn::xboard_loop();
  }
  return 0;
}
