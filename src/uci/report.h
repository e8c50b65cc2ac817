// Everything the search tells the interface: iteration lines, currmove, progress, result.
#pragma once
#include "core/engine.h"

namespace vorn {

void report_iteration(Engine& e);
void report_root_move(Engine& e, Move move, int number);
void report_progress(Engine& e);
void report_result(Engine& e, Move best, Move ponder);

}  // namespace vorn
