// Polling a running search, and abandoning it.
#include <csetjmp>

#include "timectl/timectl.h"
#include "timectl/clock.h"
#include "board/makemove.h"

namespace vorn {

void poll_search(Engine& e, int ply) { (void)e; (void)ply; }
void stop_search(Engine& e, int ply) {
  for (int i = 0; i < ply; ++i) unmake_move(e.pos);
  longjmp(e.abort_point, 1);
}
void ponder_hit(Engine& e) { e.pondering = 0; e.budget += now_ms() - e.start_time; }

}  // namespace vorn
