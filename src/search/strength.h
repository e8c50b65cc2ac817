// Playing below full strength: a node budget that falls with the level, and a choice among
// the best few root moves weighted by their scores with a spread that widens as it falls.
#pragma once
#include <cstdint>

namespace vorn {

struct Worker;

// The UCI_Elo range. The top is full-strength Vorn on the scale the levels are calibrated on
// (tools/calibrate_elo.py); a limited search at the top plays at full strength on one thread.
constexpr int ELO_MIN = 1000;
constexpr int ELO_MAX = 1850;

// Root moves whose scores a limited search keeps, to choose among.
constexpr int STRENGTH_LINES = 4;

struct Strength {
  int limited;      // UCI_LimitStrength
  int elo;          // UCI_Elo, ELO_MIN..ELO_MAX
  uint64_t random;  // the choice's generator, seeded per process
};

// What a level means to the search.
struct LevelParameters {
  int64_t nodes;  // no new iteration begins past this many nodes (0: no budget)
  int spread;     // centipawns: a move this much worse is chosen 1/e times as often
  int margin;     // centipawns: a move worse than the best by more is never chosen
  bool sees_mates;  // a mate found is always played
  bool quick;       // answers within QUICK_REPLY_MS whatever the clock
};
constexpr int64_t QUICK_REPLY_MS = 1000;

LevelParameters level_parameters(int elo);
// The most nodes a search at the level may take (its budget can end an iteration late).
int64_t level_node_cap(int elo);

// Seeds the generator from the clock (and the process's addresses), like the hash keys.
void seed_strength(Strength& s);

// Whether a search runs below full strength (the level is under the top).
bool below_full_strength(const Strength& s);

// Keeps the lines of the iteration just completed: the choice takes them, not those of an
// iteration cut short.
void settle_lines(Worker& w);
// Chooses the move to play among the settled lines, puts its line first and makes it the
// search's result. Does nothing when no iteration was completed.
void choose_line(Worker& w);

}  // namespace vorn
