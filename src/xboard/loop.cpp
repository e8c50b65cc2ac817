// The xboard main loop: reads commands while idle and turns the pending action into
// think, ponder and analysis searches on a copy of the game.
#include <csignal>
#include <cstdio>
#include <algorithm>
#include <cstdlib>

#include "board/makemove.h"
#include "search/search.h"
#include "search/tables.h"
#include "core/clock.h"
#include "core/input.h"
#include "search/timectl.h"
#include "xboard/handlers.h"

namespace vorn {

namespace {

// The clocks count only under a "level" time control; under "st" (or with no control at
// all) they would be meaningless, and a negative one would cap the budget to nothing.
void load_clocks(Engine& e, const XboardState& xs) {
  const XboardControl& own = xs.control[e.pos.side];
  if (xs.st != 0 || (own.base == 0 && own.increment == 0)) {
    e.wtime = e.btime = e.winc = e.binc = e.movestogo = 0;
    return;
  }
  e.wtime = xs.clock[WHITE].time_left;
  e.btime = xs.clock[BLACK].time_left;
  e.winc = xs.control[WHITE].increment;
  e.binc = xs.control[BLACK].increment;
  e.movestogo = xs.clock[e.pos.side].moves_left;
}

// Sets up e.pos and the limits for the pending search; false when it cannot run.
bool prepare_search(Engine& e, XboardState& xs) {
  // Room on the undo stack for the ponder move, the search line and the reply.
  if (xs.game.ply + 2 + MAX_PLY > HISTORY_SIZE) return false;
  e.pos = xs.game;
  e.stop = 0;
  e.pondering = 0;
  xs.discard = 0;
  switch (xs.pending) {
    case PENDING_THINK: {
      // Time since the opponent's move arrived (a ponder search unwinding, a search
      // restarted) is the engine's own.
      XboardClock& own = xs.clock[xs.game.side];
      int64_t now = now_ms();
      if (own.running) own.time_left = int(std::max<int64_t>(int64_t(own.time_left) - (now - e.start_time), INT32_MIN));
      e.start_time = now;
      e.infinite = 0;
      load_clocks(e, xs);
      return true;
    }
    case PENDING_PONDER:
      // Never make a move that is not legal, whatever happened to the game meanwhile.
      if (!move_is_legal(e.pos, xs.ponder_move, xs.move_storage)) {
        xs.ponder_move = NULL_MOVE;
        return false;
      }
      make_move(e.pos, xs.ponder_move);
      std::printf("Hint: %s\n", xs.hint);
      e.pondering = 1;
      e.infinite = 0;
      load_clocks(e, xs);
      return true;
    default:
      e.infinite = 1;
      return true;
  }
}

int run_session(Engine& e, XboardState& xs) {
  if (!dispatch_input_line(e) || e.quit) return 0;
  if (xs.protover != 2) {
    std::printf("Error (Vorn requires xboard version 2)\n");
    return 0;
  }

  // After an analysis or ponder search that ended by itself the loop waits for input
  // instead of starting the same search again, until the game or the action changes.
  bool held = false;
  for (;;) {
    if (e.quit) return 0;
    answer_pings(xs);
    // A think search still plays its move (it stops at once, as on "?").
    if (e.input_ended && xs.pending != PENDING_THINK) return 0;

    if (xs.pending == PENDING_NONE || held) {
      int pending = xs.pending;
      Key key = xs.game.key;
      int ply = xs.game.ply;
      if (!dispatch_input_line(e)) continue;
      if (held && (xs.pending != pending || xs.game.key != key || xs.game.ply != ply)) held = false;
      continue;
    }

    if (!prepare_search(e, xs)) {
      xs.pending = PENDING_NONE;
      continue;
    }
    int kind = xs.pending;
    Key key = xs.game.key;
    int ply = xs.game.ply;
    int found = search_root(e);
    e.stop = 1;
    e.pondering = 0;

    if (!found) {
      // No legal move: analysis stays on, so that "undo" resumes it.
      if (kind == PENDING_ANALYZE) held = true;
      else xs.pending = PENDING_NONE;
    } else if (kind != PENDING_THINK) {
      held = xs.pending == kind && xs.game.key == key && xs.game.ply == ply;
    } else if (xs.pending == PENDING_THINK && !xs.discard) {
      xs.pending = PENDING_NONE;  // nothing was played: never search the same move for ever
    }
  }
}

}  // namespace

int xboard_loop(Engine& e, bool ignore_interrupt) {
  // Interfaces that send SIGINT to stop a search would otherwise kill the engine.
  if (ignore_interrupt) std::signal(SIGINT, SIG_IGN);

  static_assert(sizeof(XboardState) < 512 * 1024, "the loop frame holds the game record");
  if (!e.tt.storage) allocate_transposition_table(e, e.tt.size_mb);
  if (!e.eval_cache.storage) allocate_eval_cache(e, e.eval_cache.size_mb);
  if (!e.pawn_cache.storage) allocate_pawn_cache(e, e.pawn_cache.size_mb);

  XboardState xs{};
  // Interfaces send "new" first; anything earlier acts on the start position.
  set_start_position(xs.game);
  e.protocol = PROTOCOL_XBOARD;
  e.xboard_state = &xs;
  const int status = run_session(e, xs);
  e.xboard_state = nullptr;
  return status;
}

}  // namespace vorn
