// Zero-window nodes.
#include "search/search.h"

namespace vorn {

int search_zero_window(int beta, int ply, int depth, Engine& e) { (void)ply; (void)depth; (void)e; return beta - 1; }

}  // namespace vorn
