// The Strong search: a fail-soft principal-variation search with the pruning, reductions,
// extensions and move histories of a modern engine, beside the Classic one. It shares the
// root frame (iterations, time, reports, threads) and runs its own nodes.
#pragma once
#include "search/search.h"

namespace vorn {

extern const RootSearch STRONG_ROOT;

// Whether Strong evaluates with the network (eval/nnue.h), as it does unless the build
// asks for the hand-written evaluation (VORN_STRONG_CLASSIC_EVAL, for comparisons).
#if defined(VORN_STRONG_CLASSIC_EVAL) && VORN_STRONG_CLASSIC_EVAL
constexpr bool STRONG_NNUE = false;
#else
constexpr bool STRONG_NNUE = true;
#endif

constexpr int NO_SCORE = -MATE - 1;  // a ply's static evaluation when it is in check

// The order of the moves: the table's move, captures that do not lose material and queen
// promotions, killers and the counter-move, the other quiet moves by their histories,
// losing captures, under-promotions.
constexpr int32_t SCORE_TT_MOVE = 1 << 30;
constexpr int32_t SCORE_GOOD_CAPTURE = 1 << 29;
constexpr int32_t SCORE_KILLER = 1 << 28;
constexpr int32_t SCORE_BAD_CAPTURE = -(1 << 28);
constexpr int32_t SCORE_UNDER_PROMOTION = -(1 << 29);
// Moves ordered at or above this are neither reduced nor pruned as losing captures.
constexpr int32_t SCORE_KILLER_FLOOR = SCORE_KILLER;

// Late-move reductions by depth and move number (a start-up table).
extern int strong_reductions[64][64];

// The start-up table of late-move reductions.
void init_strong_tables();
// Forgets the worker's histories (a new game, or the bench's next position).
void clear_strong_state(Worker& w);

// Every move Strong makes and unmakes inside its search passes through these, and every
// static evaluation through strong_evaluate: an evaluation that follows the moves hooks here.
void strong_make(Worker& w, Move move);
void strong_unmake(Worker& w);
int strong_evaluate(Worker& w);

// The node searches. depth <= 0 enters the quiescence search.
int strong_search_pv(Worker& w, int alpha, int beta, int ply, int depth);
int strong_search_zw(Worker& w, int alpha, int ply, int depth, bool cut_node);  // window (alpha, alpha + 1)

// The history tables (strong_order.cpp).
int piece_to_index(const Position& pos, Move m);
void strong_score_moves(Worker& w, MoveList& list, int ply, Move tt_move);
void strong_score_captures(MoveList& list);
int quiet_history(const Worker& w, int ply, Move m, int piece_to);
// A quiet move caused a cutoff at depth: it gains, the quiets tried before it lose.
void reward_quiet(Worker& w, int ply, int depth, Move best, const Move* tried, int tried_count);
void reward_capture(Worker& w, int depth, Move best, const Move* tried, int tried_count);

}  // namespace vorn
