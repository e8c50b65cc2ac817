// The xboard main loop.
#include <cstdlib>

#include "xboard/handlers.h"

namespace vorn {

void xboard_loop() {
  std::exit(0);
}

}  // namespace vorn
