// Everything the search tells the interface: iteration lines, currmove, progress, result.
#pragma once
#include "core/engine.h"

namespace vorn {

void report_iteration(Engine& e);
void report_root_move(Engine& e, Move move, int number);
void report_progress(Engine& e);
void report_result(Engine& e, Move best, Move ponder);

// Cuts every PV line in use at its first move that is not legal in turn from the root
// (the rows can carry moves of other branches), so that what is printed can be played,
// and after the move with which the game ends drawn (the history before the root counts).
void trim_pv_lines(Engine& e);
// Whether m is a legal move of e.pos.
bool is_legal_move(Engine& e, Move m);

}  // namespace vorn
