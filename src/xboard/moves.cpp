// User moves, clocks, draw claims, the engine's move and the thinking line.
#include "xboard/handlers.h"

namespace vorn {

void user_move(Engine& e, const char* text) { (void)e; (void)text; }
void clock_update(Engine& e, int colour) { (void)e; (void)colour; }
int draw_claim(const Position& pos) { (void)pos; return 0; }
void xboard_move_output(Engine& e, Move best, Move ponder) { (void)e; (void)best; (void)ponder; }
void thinking_line(Engine& e) { (void)e; }

}  // namespace vorn
