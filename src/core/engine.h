// The Engine context: the one record of engine state, one per process, never moved.
#pragma once
#include <csetjmp>
#include "board/position.h"
#include "search/ordering.h"
#include "search/stats.h"
#include "search/tables.h"

namespace vorn {

struct XboardState;

constexpr int PROTOCOL_NONE = 0, PROTOCOL_UCI = 1, PROTOCOL_XBOARD = 2;
constexpr int MOVE_STACK_SIZE = 8192;
// A node that would generate with fewer free move-stack slots than this is searched as a leaf.
constexpr int MOVE_STACK_RESERVE = 256;
constexpr int MAX_MULTIPV = 10;
// The longest command line read whole (a "position" line of a game at the record limit
// needs about 5500 characters); a longer one is refused.
constexpr int LINE_SIZE = 8192;

struct SearchState {
  int iteration;
  int root_material[2];
  ScoredMove move_stack[MOVE_STACK_SIZE];
  PlyState plies[MAX_PLY];  // plies[0].moves is the root list
  SearchCounters stats;
};

struct PVLine {
  int score;
  int depth;
  int bound;
  Move moves[MAX_PLY];
};

struct Engine {
  Position pos;
  int info_depth;
  int multipv;
  int fen_dialect;       // the FEN_Version option
  int fen_chess960;      // the current position came from a FEN with file-letter castling
  int uci_chess960;      // the UCI_Chess960 option
  int protocol;
  int infinite;
  int wtime, btime, winc, binc, movestogo;
  int64_t start_time;    // monotonic milliseconds
  int64_t elapsed;
  int64_t budget;
  int64_t reserve;
  int mate;
  int depth;
  int64_t nodes;
  int movetime;
  int root_moves_given;
  SearchState search;
  PVLine pv_lines[MAX_MULTIPV];
  Move saved_best;       // survive the jump back to the root
  Move saved_ponder;
  TranspositionTable tt;
  EvalCache eval_cache;
  PawnCache pawn_cache;
  int debug;
  int pondering;
  int stop;
  int searching;         // a search is running (commands are dispatched from inside it)
  int input_ended;       // standard input has reached its end
  int limit_reached;     // the node limit ended the search
  int quit;              // "quit" arrived: the session ends without another answer
  char line[LINE_SIZE];
  XboardState* xboard_state;
  jmp_buf abort_point;
};

void init_context(Engine& e);
// The same, but the tables already allocated stay (for harnesses running several sessions).
void renew_context(Engine& e);
void reset_search(Engine& e);

// The dialect in which castling moves are written: Chess960 form when the GUI plays
// Chess960 (UCI_Chess960) or the position came with file-letter castling, else FEN_Version.
int move_dialect(const Engine& e);

}  // namespace vorn
