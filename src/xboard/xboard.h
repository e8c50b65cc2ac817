// The xboard (protocol 2) front end.
#pragma once
#include "frontend/engine.h"

namespace vorn {

// What the loop does next with the game.
enum Pending : int { PENDING_NONE = 0, PENDING_THINK = 1, PENDING_PONDER = 2, PENDING_ANALYZE = 3 };
constexpr int FEATURE_COUNT = 20;
constexpr int PING_QUEUE_SIZE = 64;

struct XboardClock {
  int time_left;
  int moves_left;
  int running;
};
struct XboardControl {
  int base;
  int increment;
  int moves_per_period;
};

struct XboardState {
  Position game;
  XboardClock clock[2];
  XboardControl control[2];
  Move ponder_move;
  int pings[PING_QUEUE_SIZE];  // answered in order once the think search has moved
  int ping_count;
  Pending pending;
  int game_sets;  // positions set by "setboard", "undo" and "remove": a new one, even if the same
  int protover;  // 2 after "protover"; 1 when the first command was another (version 1)
  int usermove_rejected;  // the interface sends bare moves although version 2
  int st;
  int force;
  int hard;
  int nopost;
  int post_given;  // "post" or "nopost" has come
  int discard;
  char hint[12];
  int feature_sent[FEATURE_COUNT];
};

// Runs an xboard session on standard input until "quit" or its end; returns the exit status.
// With ignore_interrupt, SIGINT is ignored (an interface may send it on every move).
int xboard_loop(Engine& e, bool ignore_interrupt);
void xboard_dispatch(Engine& e);
// Reads one command line and dispatches it (a line too long to be read whole is refused
// with a message); false at end of input.
bool xboard_read_and_dispatch(Engine& e);
// Makes the thinking and move output the reports of e's searches.
void install_xboard_reports(Engine& e);
void thinking_line(Engine& e);
void xboard_move_output(Engine& e, Move best, Move ponder);
// A version-1 interface that sets no time control, or one without any time, is served
// under xboard's own default: 40 moves in 5 minutes.
constexpr int VERSION_1_DEFAULT_MOVES = 40, VERSION_1_DEFAULT_BASE_MS = 5 * 60000;
void default_version_1_control(XboardState& xs);

}  // namespace vorn
