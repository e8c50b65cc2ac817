// The xboard command table.
#include "xboard/handlers.h"

namespace vorn {

void xboard_dispatch(Engine& e) { (void)e; }

}  // namespace vorn
