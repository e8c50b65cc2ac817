// Playing below full strength: a node budget that falls with the level, and a choice among
// the best few root moves weighted by their scores with a spread that widens as it falls.
#pragma once
#include <cstdint>

#include "search/limits.h"
#include "search/worker.h"

namespace vorn {

// The UCI_Elo range, on the scale the levels are calibrated on (tools/calibrate_elo.py).
// Classic's levels reach its full strength, at CLASSIC_ELO_TOP; the levels above it play
// the Strong search, and the top is Strong's full strength. A limited search at either
// full strength plays it on one thread.
constexpr int ELO_MIN = 1000;
constexpr int CLASSIC_ELO_TOP = 1850;
constexpr int ELO_MAX = 2300;

// Root moves whose scores a limited Classic search keeps, to choose among. Strong's levels keep
// the lines asked for (one, in its aspiration window, unless MultiPV asks for more): lines at full
// width cost its pruned search far more.
constexpr int STRENGTH_LINES = 4;

// The settings, and the choice's generator.
struct Strength {
  int limited;      // UCI_LimitStrength
  int elo;          // UCI_Elo, ELO_MIN..ELO_MAX
  uint64_t random;  // seeded per process
};

// What a level means to the search.
struct LevelParameters {
  int64_t nodes;  // no new iteration begins past this many nodes (0: no budget)
  int spread;     // centipawns: a move this much worse is chosen 1/e times as often
  int margin;     // centipawns: a move worse than the best by more is never chosen
  bool sees_mates;  // a mate found is always played
  bool quick;       // answers within QUICK_REPLY_MS whatever the clock
  int growth;       // percent: the budget grows as the time per move to this power (see level_budget)
};
constexpr int64_t QUICK_REPLY_MS = 1000;

LevelParameters level_parameters(int elo);

// The levels' budgets hold at the pace they were measured at (10 s + 0.1 s a game: about
// 380 ms a move at the start); a slower clock gives a level more nodes, as a player with more
// time sees more. Up to PACE_REFERENCE_MS a move the budget is the level's own (a fast game
// whose clock grows by its increment stays there), beyond it the budget grows with the time as
// level.growth says, up to PACE_RATIO_MAX times that reference.
constexpr int64_t PACE_REFERENCE_MS = 600;
constexpr int PACE_RATIO_MAX = 8;
// The node budget of a level given ms_per_move for the move (0: no clock, the level's own).
int64_t level_budget(const LevelParameters& level, int64_t ms_per_move);

// What the settings make of one search, settled once at its start.
struct StrengthPlan {
  bool alone;   // the limit is on: the search runs on one thread, at the top level too
  bool weaker;  // below full strength: the level's budget, its quick reply and the choice apply
  bool strong;  // the level is above Classic's: the Strong search plays it
  LevelParameters level;  // the level's parameters (when weaker)
  int64_t node_cap;       // the most nodes the search may take (its budget can end an iteration late)
};
StrengthPlan plan_strength(const Strength& s);
// Fits the plan's budget to the time the search has for its move (0: no clock). The levels
// of the Strong search, which keep a single line, vary their budget by the generator from
// move to move, so that the same position does not always give the same move.
void fit_level_to_clock(StrengthPlan& plan, int64_t ms_per_move, uint64_t& random);

// The lines a move below full strength is chosen from: those of the last iteration
// completed, not those of an iteration cut short.
struct SettledLines {
  int count;
  PVLine lines[MAX_MULTIPV];
};

// Seeds the generator from the clock (and the process's addresses), like the hash keys.
void seed_strength(Strength& s);

// Keeps the best lines of the iteration just completed (of the count searched).
void settle_lines(SettledLines& settled, const PVLine* lines, int count);
// Chooses the move to play among the settled lines and writes them to lines, the one
// chosen first. Does nothing when no iteration was completed.
void choose_line(const SettledLines& settled, const LevelParameters& level, uint64_t& random, PVLine* lines);

}  // namespace vorn
