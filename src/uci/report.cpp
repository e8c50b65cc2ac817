// Search reports to the interface.
#include "uci/report.h"

namespace vorn {

void report_iteration(Engine& e) { (void)e; }
void report_root_move(Engine& e, Move move, int number) { (void)e; (void)move; (void)number; }
void report_progress(Engine& e) { (void)e; }
void report_result(Engine& e, Move best, Move ponder) { (void)e; (void)best; (void)ponder; }

}  // namespace vorn
