// A search worker: the position it searches, its per-ply stack, move stack, PV lines,
// counters and abort point. The state all workers of a search share is in Search.
#pragma once
#include <csetjmp>

#include "eval/eval.h"
#include "search/limits.h"
#include "search/ordering.h"
#include "search/stats.h"
#include "search/strong_state.h"
#include "search/tt.h"

namespace vorn {

struct Search;

constexpr int MOVE_STACK_SIZE = 8192;
// A node that would generate with fewer free move-stack slots than this is searched as a leaf.
constexpr int MOVE_STACK_RESERVE = 256;

// How a line's score bounds the true value.
enum Bound : int { BOUND_EXACT = 0, BOUND_LOWER = 1, BOUND_UPPER = 2 };

struct PVLine {
  int score;
  int depth;
  Bound bound;
  Move moves[MAX_PLY];
};

// The evaluator part (position, evaluation caches and counters) comes first: the
// evaluation takes it by one reference, like the worker's own fields.
struct alignas(64) Worker : Evaluator {
  Search* search;  // the search this worker works for
  int id;          // 0: the main worker, which alone reads input, keeps time and reports
  uint64_t poll_mask;     // polls when its node count has these bits clear
  uint64_t other_nodes;   // the other workers' nodes, as last seen (the main worker's node limit)
  uint64_t reported_nodes;  // every worker's nodes when the lines last published were final
  TranspositionTable* table;  // the shared table, through the search's record or a helper's own
  int iteration;
  uint64_t progress_count;  // the node count of the last progress report (main worker)
  int root_material[2];
  int root_moves_given;  // plies[0].moves holds a "searchmoves" list
  ScoredMove move_stack[MOVE_STACK_SIZE];
  PlyState plies[MAX_PLY];  // plies[0].moves is the root list
  SearchCounters stats;
  PVLine pv_lines[MAX_MULTIPV];
  int lines;  // PV lines searched: the MultiPV count, more when playing below full strength
  Move saved_best;  // survive the jump back to the root
  Move saved_ponder;
  jmp_buf abort_point;
  // A helper's own record of the shared table (its fills counted apart) and what it
  // publishes for the main worker to read while it runs.
  TranspositionTable table_view;
  uint64_t published_nodes;
  int published_fills;
  StrongState strong;  // the Strong search's stack and histories
};

}  // namespace vorn
