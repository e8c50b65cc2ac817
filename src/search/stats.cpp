// The debug summary of the search counters.
#include "search/stats.h"
#include "core/engine.h"

namespace vorn {

void report_statistics(const Engine& e) { (void)e; }

}  // namespace vorn
