// Principal-variation nodes.
#include "search/search.h"

namespace vorn {

int search_pv(int alpha, int beta, int ply, int depth, Engine& e) { (void)beta; (void)ply; (void)depth; (void)e; return alpha; }

}  // namespace vorn
