// The xboard main loop: reads commands while idle and turns the pending action into
// think, ponder and analysis searches on a copy of the game.
#include <csignal>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "board/makemove.h"
#include "movegen/legal.h"
#include "search/search.h"
#include "core/clock.h"
#include "core/input.h"
#include "search/timectl.h"
#include "xboard/handlers.h"

namespace vorn {

namespace {

// The clocks count only under a "level" time control; under "st" (or with no control at
// all) they would be meaningless, and a negative one would cap the budget to nothing.
void load_clocks(Engine& e, const XboardState& xs) {
  const XboardControl& own = xs.control[e.worker.pos.side];
  if (xs.st != 0 || (own.base == 0 && own.increment == 0)) {
    e.search.limits.wtime = e.search.limits.btime = e.search.limits.winc = e.search.limits.binc = e.search.limits.movestogo = 0;
    return;
  }
  e.search.limits.wtime = xs.clock[WHITE].time_left;
  e.search.limits.btime = xs.clock[BLACK].time_left;
  e.search.limits.winc = xs.control[WHITE].increment;
  e.search.limits.binc = xs.control[BLACK].increment;
  e.search.limits.movestogo = xs.clock[e.worker.pos.side].moves_left;
}

// Sets up e.worker.pos and the limits for the pending search; false when it cannot run.
bool prepare_search(Engine& e, XboardState& xs) {
  // Room on the undo stack for the ponder move, the search line and the reply.
  if (xs.game.ply + 2 + MAX_PLY > HISTORY_SIZE) return false;
  e.worker.pos = xs.game;
  e.search.stop = 0;
  e.search.pondering = 0;
  xs.discard = 0;
  switch (xs.pending) {
    case PENDING_THINK: {
      // Time since the opponent's move arrived (a ponder search unwinding, a search
      // restarted) is the engine's own.
      XboardClock& own = xs.clock[xs.game.side];
      int64_t now = now_ms();
      if (own.running) own.time_left = int(std::max<int64_t>(int64_t(own.time_left) - (now - e.search.start_time), INT32_MIN));
      e.search.start_time = now;
      e.search.limits.infinite = 0;
      load_clocks(e, xs);
      return true;
    }
    case PENDING_PONDER:
      // Never make a move that is not legal, whatever happened to the game meanwhile.
      if (!is_legal_move(e.worker.pos, xs.ponder_move)) {
        xs.ponder_move = NULL_MOVE;
        return false;
      }
      make_move(e.worker.pos, xs.ponder_move);
      std::printf("Hint: %s\n", xs.hint);
      e.search.pondering = 1;
      e.search.limits.infinite = 0;
      load_clocks(e, xs);
      return true;
    default:
      e.search.limits.infinite = 1;
      return true;
  }
}

int run_session(Engine& e, XboardState& xs) {
  if (!xboard_read_and_dispatch(e) || e.search.quit) return 0;
  // An interface that does not begin with "protover" speaks version 1: it is sent no
  // features and sends its moves alone; the commands act as in version 2. It may never
  // send "post" or "nopost", and may read a thinking line's last move as the engine's
  // move: the thinking stays unprinted until "post" asks for it.
  if (xs.protover != 2) {
    xs.protover = 1;
    default_version_1_control(xs);
    if (!xs.post_given) xs.nopost = 1;
  }

  // After an analysis or ponder search that ended by itself the loop waits for input
  // instead of starting the same search again, until the game or the action changes.
  bool held = false;
  for (;;) {
    if (e.search.quit) return 0;
    answer_pings(xs);
    // A think search still plays its move (it stops at once, as on "?").
    if (e.search.input_ended && xs.pending != PENDING_THINK) return 0;

    if (xs.pending == PENDING_NONE || held) {
      int pending = xs.pending;
      Key key = xs.game.key;
      int ply = xs.game.ply;
      int sets = xs.game_sets;
      if (!xboard_read_and_dispatch(e)) continue;
      if (held && (xs.pending != pending || xs.game.key != key || xs.game.ply != ply || xs.game_sets != sets))
        held = false;
      continue;
    }

    if (!prepare_search(e, xs)) {
      xs.pending = PENDING_NONE;
      continue;
    }
    int kind = xs.pending;
    Key key = xs.game.key;
    int ply = xs.game.ply;
    int sets = xs.game_sets;
    int found = search_root(e.worker);
    e.search.stop = 1;
    e.search.pondering = 0;

    if (!found) {
      // No legal move: analysis stays on, so that "undo" resumes it.
      if (kind == PENDING_ANALYZE) held = true;
      else xs.pending = PENDING_NONE;
    } else if (kind != PENDING_THINK) {
      // A position set again, even the same one, was sent to be analysed anew: only a
      // search that ended by itself is held.
      held = xs.pending == kind && xs.game.key == key && xs.game.ply == ply && xs.game_sets == sets;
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
    if (!e.search.tt.storage) allocate_transposition_table(e.search.tt, e.search.tt.size_mb);
  if (!e.worker.caches.eval.storage) allocate_eval_cache(e.worker.caches.eval, e.worker.caches.eval.size_mb);
  if (!e.worker.caches.pawn.storage) allocate_pawn_cache(e.worker.caches.pawn, e.worker.caches.pawn.size_mb);

  XboardState xs{};
  // Interfaces send "new" first; anything earlier acts on the start position.
  set_start_position(xs.game);
  e.protocol = PROTOCOL_XBOARD;
  e.xboard_state = &xs;
  e.game = &xs.game;
  install_xboard_reports(e);
  const int status = run_session(e, xs);
  e.xboard_state = nullptr;
  e.game = nullptr;
  return status;
}

bool xboard_read_and_dispatch(Engine& e) {
  switch (read_command(e)) {
    case InputStatus::END:
      return false;
    case InputStatus::TOO_LONG: {
      // Refused whole: a piece of it run on its own could be any command.
      const size_t word = std::strcspn(e.line, " ");
      std::printf("Error (line too long): %.*s\n", int(word < 32 ? word : 32), e.line);
      return true;
    }
    case InputStatus::LINE:
      xboard_dispatch(e);
      return true;
  }
  return true;
}

namespace {

Engine& engine(void* front) { return *static_cast<Engine*>(front); }

const SearchHooks xboard_hooks = {
    [](void* front, Worker&) { thinking_line(engine(front)); },
    nullptr,
    nullptr,
    [](void* front, Worker&, Move best, Move ponder) { xboard_move_output(engine(front), best, ponder); },
    [](void* front) { return xboard_read_and_dispatch(engine(front)); },
    false,
    "#",
};

}  // namespace

void install_xboard_reports(Engine& e) {
  e.search.hooks = &xboard_hooks;
  e.search.front = &e;
}

}  // namespace vorn
