// Iterative deepening over the root moves.
#include "search/search.h"

namespace vorn {

int search_root(Engine& e) { (void)e; return 0; }
void insert_pv_line(Engine& e, int depth, int score) { (void)e; (void)depth; (void)score; }
void update_pv_row(SearchState& s, Move move, int ply) { (void)s; (void)move; (void)ply; }
bool check_mate_target(const Engine& e, int score) { return score >= MATE_BOUND && (MATE + 1 - score) / 2 <= e.mate; }

}  // namespace vorn
