// The UCI search reports: iteration lines, currmove, progress, result.
#pragma once
#include "frontend/engine.h"

namespace vorn {

void report_iteration(Engine& e);
void report_root_move(Engine& e, Move move, int number);
void report_progress(Engine& e);
void report_result(Engine& e, Move best, Move ponder);
// Makes these the reports of e's searches.
void install_uci_reports(Engine& e);

}  // namespace vorn
