// Root search with iterative deepening, principal-variation, zero-window and quiescence search.
#pragma once
#include "core/engine.h"

namespace vorn {

extern int reduction_pv[64][64];
extern int reduction_zw[64][64];
void init_reduction_tables();

constexpr int NO_EVAL = INT32_MIN;  // quiescence: no static evaluation handed over

int search_root(Engine& e);
void insert_pv_line(Engine& e, int depth, int score);
void update_pv_row(SearchState& s, Move move, int ply);
bool check_mate_target(const Engine& e, int score);
int search_pv(int alpha, int beta, int ply, int depth, Engine& e);
int search_zero_window(int beta, int ply, int depth, Engine& e);
int quiescence(int alpha, int beta, int ply, Engine& e, int eval);

}  // namespace vorn
