// The engine record a front end runs: the search (limits, signals, table), its worker,
// and the state of the front end itself. One per process, never moved while a search
// keeps a jump target in it.
#pragma once
#include "board/fen.h"
#include "core/input.h"
#include "core/memory.h"
#include "search/search.h"

namespace vorn {

struct XboardState;

enum Protocol : int { PROTOCOL_NONE = 0, PROTOCOL_UCI = 1, PROTOCOL_XBOARD = 2 };

// The tables' sizes at start-up (and after xboard's "memory", the caches'), in MB.
constexpr int DEFAULT_HASH_MB = TABLE_MB_START, DEFAULT_EVAL_CACHE_MB = 3, DEFAULT_PAWN_CACHE_MB = 1;

// The longest command line read whole (a "position" line of a game at the record limit
// needs about 5500 characters); a longer one is refused.
constexpr int LINE_SIZE = 8192;

struct Engine {
  Search search;
  Worker worker;  // worker.pos is the position the next search starts from
  Protocol protocol;
  int info_depth;    // the Info_Depth option: iterations before the first root-move lines
  Dialect fen_dialect;  // the FEN_Version option
  int fen_chess960;  // the current position came from a FEN with file-letter castling
  int uci_chess960;  // the UCI_Chess960 option
  XboardState* xboard_state;
  const Position* game;  // what the debug commands show: the xboard game, else worker.pos
  char line[LINE_SIZE];
};

void init_context(Engine& e);
// The same, but the tables already allocated stay (for harnesses running several sessions).
void renew_context(Engine& e);
// Clears the limits of the last search (under xboard the clocks carry over) and its state.
void reset_search(Engine& e);

// The transposition table and the workers' caches, together. Freeing ends the helper threads.
void clear_tables(Engine& e);
void free_tables(Engine& e);

// The dialect in which castling moves are written: Chess960 form when the GUI plays
// Chess960 (UCI_Chess960) or the position came with file-letter castling, else FEN_Version.
Dialect move_dialect(const Engine& e);

// Reads one command line into e.line; at the end of input the search learns it too.
InputStatus read_command(Engine& e);

}  // namespace vorn
