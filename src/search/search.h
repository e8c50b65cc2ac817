// The search: iterative deepening at the root, principal-variation, zero-window and
// quiescence nodes, and the record of what the workers of one search share.
#pragma once
#include "search/limits.h"
#include "search/strength.h"
#include "search/tt.h"
#include "search/worker.h"

namespace vorn {

// How the search talks to the front end that runs it; the front end installs it. Every
// member may be null (tools and tests run searches without a front end).
struct SearchHooks {
  void (*iteration_done)(void* front, Worker& w);  // the PV lines of an iteration are final
  void (*root_move)(void* front, Worker& w, Move move, int number);
  void (*progress)(void* front, Worker& w);  // every 2^21 nodes
  void (*result)(void* front, Worker& w, Move best, Move ponder);
  // Reads one waiting input line and dispatches it; false at end of input.
  bool (*dispatch_input)(void* front);
  // Whether an infinite or ponder search that has nothing more to do waits for the
  // command that ends it before it reports its result.
  bool holds_result;
  const char* comment;  // the protocol's prefix for debug lines, e.g. "info string"
};

struct HelperPool;

// The node search a search runs, chosen once at its start.
enum SearchMode : int { MODE_CLASSIC = 0, MODE_STRONG = 1 };

struct Search {
  SearchLimits limits;
  int64_t node_limit;  // in force for this search: the nodes limit, or a level's cap under it
  Strength strength;  // the settings, kept from one search to the next
  SearchMode mode;     // the Mode option
  SearchMode running;  // the mode of the search under way, fixed at its start for every worker
  int64_t start_time;  // monotonic milliseconds
  int64_t elapsed;
  int64_t budget;
  int64_t reserve;
  int stop;           // set by the front end or a limit: the search unwinds at its next poll
  int pondering;
  int searching;      // a search is running (commands are dispatched from inside it)
  int limit_reached;  // the node limit ended the search
  int input_ended;    // standard input has reached its end
  int quit;           // "quit" arrived: the session ends without another answer
  int debug;
  TranspositionTable tt;  // shared by the workers
  HelperPool* helpers;    // the helper threads (search/threads.h); null: the main worker alone
  const SearchHooks* hooks;
  void* front;  // handed to every hook
  // What the strength settings make of the running search (set by search_root), and
  // below full strength the lines its move is chosen from; last, so that the fields
  // every node reads stay close together.
  StrengthPlan plan;
  SettledLines settled;
};

// What differs between the modes at the root: one pass over the root moves at a depth
// (null when the mate limit was met, else the entry of the best line), what a search does
// before its first iteration, and whether another iteration may begin (null: always).
struct RootSearch {
  ScoredMove* (*iteration)(Worker& w, int depth, uint64_t& last_count);
  void (*begin)(Worker& w);
  bool (*continues)(Worker& w, int depth);
};

extern int reduction_pv[64][64];
extern int reduction_zw[64][64];
void init_reduction_tables();

constexpr int NO_EVAL = INT32_MIN;  // quiescence: no static evaluation handed over

// Searches w.pos under w.search's limits and reports through its hooks. Returns 0 when
// the root has no legal move (nothing is reported then), else 1.
int search_root(Worker& w);
// A helper's search of the root its record holds, until the main worker halts it.
void search_helper(Worker& w);
void insert_pv_line(Worker& w, int depth, int score);
void update_pv_row(Worker& w, Move move, int ply);
bool check_mate_target(const Worker& w, int score);
int search_pv(Worker& w, int alpha, int beta, int ply, int depth);
int search_zero_window(Worker& w, int beta, int ply, int depth);
int quiescence(Worker& w, int alpha, int beta, int ply, int eval);
// A zero-window node of depth 0 before its table test (ply below MAX_PLY - 1): its table
// test and then quiescence's search, the table read once, after the work that does not
// depend on it.
int quiescence_leaf(Worker& w, int beta, int ply);

// The reports of a search, through its hooks. An iteration's lines are trimmed first
// (see trim_pv_lines) and report `nodes`, the count they are final at; a result names
// only a legal best move, and a ponder move only when it is legal after it; the
// statistics come only when the debug switch is on.
void publish_iteration(Worker& w, uint64_t nodes);
void publish_result(Worker& w, Move best, Move ponder);
void publish_statistics(const Worker& w);

// Cuts every PV line in use at its first move that is not legal in turn from the root
// (the rows can carry moves of other branches), so that what is printed can be played,
// and after the move with which the game ends drawn (the history before the root counts).
void trim_pv_lines(Worker& w);

}  // namespace vorn
