// Quiescence search.
#include "search/search.h"

namespace vorn {

int quiescence(int alpha, int beta, int ply, Engine& e, int eval) { (void)beta; (void)ply; (void)e; (void)eval; return alpha; }

}  // namespace vorn
