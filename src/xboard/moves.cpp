// User moves, clocks, draw claims, the engine's move and the thinking line.
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "board/draw.h"
#include "board/makemove.h"
#include "board/movetext.h"
#include "movegen/legal.h"
#include "core/clock.h"
#include "search/timectl.h"
#include "search/threads.h"
#include "xboard/handlers.h"

namespace vorn {

namespace {

int clamp_int(int64_t v) { return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : int(v); }

// A search needs room on the undo stack for the ponder move, its own line and the reply.
bool game_record_full(const Position& game) { return game.ply >= GAME_PLY_LIMIT; }

}  // namespace

void game_changed(XboardState& xs) {
  ++xs.game_sets;
  if (xs.pending == PENDING_PONDER) {
    xs.pending = PENDING_NONE;
    xs.ponder_move = NULL_MOVE;
  } else if (xs.pending == PENDING_THINK) {
    xs.discard = 1;  // the loop searches the new position instead
  }
}

int draw_claim(Position& pos) {
  const int claim = fifty_move_rule(pos) ? 1 : threefold_repetition(pos) ? 2 : 0;
  // A mate given with the hundredth ply wins: no claim then.
  if (claim && pos.in_check && first_legal_move(pos) == NULL_MOVE) return 0;
  return claim;
}

namespace {

// Charges the clock of the colour that has just moved up to the given moment.
void clock_update_at(Engine& e, int colour, int64_t moment) {
  XboardState& xs = *e.xboard_state;
  XboardClock& clock = xs.clock[colour];
  const XboardControl& control = xs.control[colour];
  if (control.moves_per_period != 0 && --clock.moves_left <= 0) {
    clock.moves_left = control.moves_per_period;
    clock.time_left = clamp_int(int64_t(clock.time_left) + control.base);
  }
  if (clock.running)
    clock.time_left = clamp_int(int64_t(clock.time_left) + control.increment - (moment - e.search.start_time));
  clock.running = 0;
  xs.clock[colour ^ 1].running = 1;
  e.search.start_time = moment;
}

// A line that arrives while a search runs waits for the next poll, up to POLL_INTERVAL
// nodes later; the interface's clock counts that wait as the engine's time. The wait is
// estimated from the search's node rate, at its longest, so that the engine's own clock
// never runs ahead of the interface's.
constexpr int64_t MAX_POLL_WAIT_MS = 500;

int64_t poll_wait_estimate(const Engine& e, int64_t now) {
  int64_t elapsed = now - e.search.start_time;
  uint64_t nodes = e.worker.stats.node_count;
  if (elapsed <= 0) return 0;
  int64_t wait = nodes == 0 ? elapsed : int64_t(uint64_t(elapsed) * POLL_INTERVAL / nodes);
  if (wait > elapsed) wait = elapsed;
  return wait < MAX_POLL_WAIT_MS ? wait : MAX_POLL_WAIT_MS;
}

}  // namespace

void clock_update(Engine& e, int colour) { clock_update_at(e, colour, now_ms()); }

void user_move(Engine& e, const char* text) {
  if (!text) return;
  XboardState& xs = *e.xboard_state;
  Position& game = xs.game;
  if (game_record_full(game)) {
    std::printf("Error (game too long): %s\n", text);
    return;
  }
  Move m = text_to_move(text, game);
  if (!is_legal_move(game, m)) {
    std::printf("Illegal move: %s\n", text);
    return;
  }
  int64_t now = now_ms();
  int64_t arrival = e.search.stop ? now : now - poll_wait_estimate(e, now);
  clock_update_at(e, game.side, arrival);

  bool expected = xs.ponder_move != NULL_MOVE && m == xs.ponder_move;
  // The ponder search may already have ended by itself; its result then answers at once.
  bool answer_now = expected && xs.pending == PENDING_PONDER && e.search.stop;
  if (expected) {
    ponder_hit(e.search);
    // The budget counts from the arrival of the move, like the engine's clock.
    e.search.budget -= now - arrival;
  } else {
    e.search.stop = 1;
    if (xs.pending == PENDING_PONDER || xs.pending == PENDING_THINK) xs.discard = 1;
  }
  xs.ponder_move = NULL_MOVE;
  if (!xs.force && xs.pending != PENDING_ANALYZE) xs.pending = PENDING_THINK;
  make_move(game, m);

  // Analysis claims nothing: the user is exploring, and analysis goes on past a draw.
  int claim = xs.pending == PENDING_ANALYZE ? 0 : draw_claim(game);
  if (claim) {
    std::printf("1/2-1/2 {%s}\n", claim == 1 ? "Draw by 50 move rule" : "Draw by repetition");
    xs.pending = PENDING_NONE;
    e.search.stop = 1;
    return;
  }
  if (answer_now && xs.pending == PENDING_THINK) {
    xs.discard = 0;
    xboard_move_output(e, e.worker.pv_lines[0].moves[0], e.worker.pv_lines[0].moves[1]);
  }
}

void xboard_move_output(Engine& e, Move best, Move ponder) {
  XboardState& xs = *e.xboard_state;
  if (xs.pending != PENDING_THINK || xs.discard || xs.force) return;
  Position& game = xs.game;
  if (!is_legal_move(game, best)) {
    // Stopped before its first iteration completed (or nothing usable): a move must still
    // be played, or the game is lost on time.
    Move first = e.worker.plies[0].moves.begin ? e.worker.plies[0].moves.begin->move : NULL_MOVE;
    best = is_legal_move(game, first) ? first : first_legal_move(game);
    ponder = NULL_MOVE;
    if (best == NULL_MOVE) {
      xs.pending = PENDING_NONE;
      return;
    }
  }
  char text[16];
  move_to_text(text, best, game, move_dialect(e));
  std::printf("move %s\n", text);
  clock_update(e, game.side);
  make_move(game, best);
  xs.pending = PENDING_NONE;
  if (xs.hard && ponder != NULL_MOVE && !game_record_full(game) && is_legal_move(game, ponder)) {
    move_to_text(xs.hint, ponder, game, move_dialect(e));
    xs.ponder_move = ponder;
    xs.pending = PENDING_PONDER;
  }
}

namespace {

// xboard shows 100000 + N as a mate in N moves and -100000 - N as being mated in N.
int xboard_score(int score) {
  if (score >= MATE_BOUND) return 100000 + (MATE + 1 - score) / 2;
  if (score <= -MATE_BOUND) return -100000 - (MATE + score) / 2;
  return score;
}

}  // namespace

void thinking_line(Engine& e) {
  XboardState& xs = *e.xboard_state;
  const PVLine& line = e.worker.pv_lines[0];
  const Dialect dialect = move_dialect(e);
  if (xs.pending == PENDING_ANALYZE && line.moves[0] != NULL_MOVE && is_legal_move(e.worker.pos, line.moves[0]))
    move_to_text(xs.hint, line.moves[0], e.worker.pos, dialect);
  if (xs.nopost) return;

  std::printf("%3d %6d %10lld %10llu ", line.depth, xboard_score(line.score), (long long)(e.search.elapsed / 10),
              (unsigned long long)e.worker.reported_nodes);
  int limit = MAX_PLY;
  int magnitude = std::abs(line.score);
  if (magnitude >= MATE_BOUND && MATE - magnitude < limit) limit = MATE - magnitude;
  // Walk the line on the search's root position so that each move is written (and
  // checked) where it is played; a line that runs into another branch is cut there.
  int made = 0;
  char text[16];
  while (made < limit && line.moves[made] != NULL_MOVE && e.worker.pos.ply < HISTORY_SIZE - 1 &&
         is_legal_move(e.worker.pos, line.moves[made])) {
    move_to_text(text, line.moves[made], e.worker.pos, dialect);
    std::printf("%s ", text);
    make_move(e.worker.pos, line.moves[made]);
    ++made;
  }
  for (int i = 0; i < made; ++i) unmake_move(e.worker.pos);
  std::printf("\n");
}

}  // namespace vorn
