// How long a search may run.
#include "timectl/timectl.h"
#include "timectl/clock.h"

namespace vorn {

void allocate_time(Engine& e) { e.start_time = now_ms(); }

}  // namespace vorn
