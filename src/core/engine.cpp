// The Engine context: its initial state, the per-search reset, the castling dialect.
#include "core/engine.h"

#include <cstring>

#include "board/fen.h"

namespace vorn {

void init_context(Engine& e) {
  std::memset(&e, 0, sizeof e);
  reset_search(e);
  // No table yet: the loop allocates them at these sizes.
  e.tt.size_mb = 128;
  e.eval_cache.size_mb = 3;
  e.pawn_cache.size_mb = 1;
  e.fen_dialect = FEN_STANDARD;
  e.multipv = 1;
  e.xboard_state = nullptr;
  e.protocol = PROTOCOL_NONE;
  e.info_depth = 1;
  e.debug = 0;
  set_start_position(e.pos);
}

void renew_context(Engine& e) {
  const TranspositionTable tt = e.tt;
  const EvalCache eval_cache = e.eval_cache;
  const PawnCache pawn_cache = e.pawn_cache;
  init_context(e);
  e.tt = tt;
  e.eval_cache = eval_cache;
  e.pawn_cache = pawn_cache;
}

void reset_search(Engine& e) {
  // Under xboard the clocks carry over from one search to the next.
  if (e.protocol == PROTOCOL_UCI) {
    e.infinite = 0;
    e.wtime = e.btime = e.winc = e.binc = e.movestogo = 0;
    e.start_time = e.elapsed = e.budget = e.reserve = 0;
  }
  e.mate = 0;
  e.depth = 0;
  e.nodes = 0;
  e.movetime = 0;
  e.root_moves_given = 0;
  std::memset(&e.search, 0, sizeof e.search);
  e.pondering = 0;
  e.limit_reached = 0;
  e.stop = 1;
}

int move_dialect(const Engine& e) {
  if (e.uci_chess960 || e.fen_chess960) return FEN_CHESS960;
  return e.fen_dialect;
}

}  // namespace vorn
