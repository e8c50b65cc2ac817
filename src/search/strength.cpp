// The levels below full strength and the choice of the move played at them.
#include "search/strength.h"

#include <sys/time.h>

#include <cmath>

namespace vorn {

namespace {

// The levels as measured (tools/calibrate_elo.py); a level between two rows takes the
// node budget on a logarithmic scale between theirs and the rest on a straight line. The
// top row only shapes the levels below it: at the top the search is at full strength.
struct LevelRow {
  int elo;
  int64_t nodes;
  int spread, margin;
  int growth;  // percent, see level_budget
};
// The weakest levels gain little from time (their faults are in the choice, not the depth);
// from 1600 on the budget grows as the time (tools/calibrate_elo.py at 60 s + 0.6 s).
constexpr LevelRow LEVEL_ROWS[] = {
    {ELO_MIN, 1700, 25, 170, 0}, {1200, 3200, 20, 135, 0},  {1400, 9000, 15, 100, 25},
    {1600, 30000, 10, 80, 75},   {1800, 220000, 6, 60, 100}, {CLASSIC_ELO_TOP, 800000, 3, 30, 100},
};
constexpr int ROW_COUNT = int(sizeof LEVEL_ROWS / sizeof LEVEL_ROWS[0]);
static_assert(LEVEL_ROWS[0].elo == ELO_MIN && LEVEL_ROWS[ROW_COUNT - 1].elo == CLASSIC_ELO_TOP);
// The levels of the Strong search, from Classic's top to Strong's, searching one line. Its full
// strength at 10 s + 0.1 s takes some 200000 to 1 M nodes a move; with four lines at full width a
// budget of 1.06 M nodes measured only about 1830, with one line far fewer nodes play as well:
// at 2000, 70000 nodes measured about 2130 and 20000 about 1880. The rows beside it follow its
// budget at some 110 Elo a doubling. Grown as the time to the power 0.9 the levels read some 120
// higher at 60 s + 0.6 s than at 10 s + 0.1 s, hence a smaller power.
constexpr LevelRow STRONG_ROWS[] = {
    {CLASSIC_ELO_TOP, 12500, 6, 60, 40},
    {2000, 32000, 4, 45, 40},
    {2150, 80000, 3, 30, 40},
    {ELO_MAX, 400000, 2, 20, 40},
};
constexpr int STRONG_ROW_COUNT = int(sizeof STRONG_ROWS / sizeof STRONG_ROWS[0]);
static_assert(STRONG_ROWS[0].elo == CLASSIC_ELO_TOP && STRONG_ROWS[STRONG_ROW_COUNT - 1].elo == ELO_MAX);
// A weak player misses a mate in one now and then; from this level on it never does.
constexpr int MATE_SEEN_FROM = 1100;
// Below this level a reply never waits for the clock.
constexpr int QUICK_BELOW = 1800;
// The search never runs past this many times the level's node budget: an iteration begun
// just under it is cut short, and its lines are not used.
constexpr int64_t NODE_CAP_FACTOR = 4;
// The width of a Strong level's budget variation, on a logarithmic scale: ln(1.4 / 0.7).
constexpr double BUDGET_SPREAD = 0.6931471805599453;
// Scores compared in the choice are held within this (a mate counts as this much).
constexpr int SCORE_CLAMP = 2000;

uint64_t next_random(uint64_t& state) {
  uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

int clamp_score(int score) { return score > SCORE_CLAMP ? SCORE_CLAMP : score < -SCORE_CLAMP ? -SCORE_CLAMP : score; }

}  // namespace

LevelParameters level_parameters(int elo) {
  if (elo < ELO_MIN) elo = ELO_MIN;
  if (elo > ELO_MAX) elo = ELO_MAX;
  const bool strong = elo > CLASSIC_ELO_TOP;
  const LevelRow* rows = strong ? STRONG_ROWS : LEVEL_ROWS;
  const int count = strong ? STRONG_ROW_COUNT : ROW_COUNT;
  int k = 0;
  while (k + 2 < count && rows[k + 1].elo <= elo) ++k;
  const LevelRow& a = rows[k];
  const LevelRow& b = rows[k + 1];
  const double t = double(elo - a.elo) / double(b.elo - a.elo);
  LevelParameters p;
  p.nodes = int64_t(std::exp(std::log(double(a.nodes)) * (1 - t) + std::log(double(b.nodes)) * t));
  p.spread = int(a.spread + (b.spread - a.spread) * t);
  p.margin = int(a.margin + (b.margin - a.margin) * t);
  p.growth = int(a.growth + (b.growth - a.growth) * t);
  if (p.spread < 1) p.spread = 1;
  p.sees_mates = elo >= MATE_SEEN_FROM;
  p.quick = elo < QUICK_BELOW;
  return p;
}

StrengthPlan plan_strength(const Strength& s) {
  StrengthPlan plan{};
  plan.alone = s.limited != 0;
  // Each search's full strength is a level of its own.
  plan.weaker = s.limited && s.elo < ELO_MAX && s.elo != CLASSIC_ELO_TOP;
  plan.strong = s.limited && s.elo > CLASSIC_ELO_TOP;
  plan.level = level_parameters(s.elo);
  plan.node_cap = plan.level.nodes * NODE_CAP_FACTOR;
  return plan;
}

int64_t level_budget(const LevelParameters& level, int64_t ms_per_move) {
  if (ms_per_move <= PACE_REFERENCE_MS || level.growth <= 0) return level.nodes;
  double ratio = double(ms_per_move) / double(PACE_REFERENCE_MS);
  if (ratio > PACE_RATIO_MAX) ratio = PACE_RATIO_MAX;
  return int64_t(double(level.nodes) * std::pow(ratio, level.growth / 100.0));
}

void fit_level_to_clock(StrengthPlan& plan, int64_t ms_per_move, uint64_t& random) {
  if (!plan.weaker) return;
  int64_t nodes = level_budget(plan.level, ms_per_move);
  if (plan.strong) {
    // From 0.7 to 1.4 times the budget, evenly on a logarithmic scale.
    const double u = double(next_random(random) >> 11) * 0x1.0p-53;
    nodes = int64_t(double(nodes) * std::exp((u - 0.5) * BUDGET_SPREAD));
  }
  plan.level.nodes = nodes;
  plan.node_cap = nodes * NODE_CAP_FACTOR;
}

void seed_strength(Strength& s) {
  timeval tv;
  gettimeofday(&tv, nullptr);
  int local = 0;
  s.random = uint64_t(tv.tv_sec) * 1000000u + uint64_t(tv.tv_usec);
  s.random ^= uint64_t(reinterpret_cast<uintptr_t>(&local)) << 17;
  next_random(s.random);
}

void settle_lines(SettledLines& settled, const PVLine* lines, int count) {
  int n = 0;
  while (n < count && lines[n].moves[0] != NULL_MOVE && lines[n].depth == lines[0].depth) {
    settled.lines[n] = lines[n];
    ++n;
  }
  settled.count = n;
}

void choose_line(const SettledLines& settled, const LevelParameters& level, uint64_t& random, PVLine* out) {
  const int count = settled.count;
  if (count == 0) return;
  const PVLine* lines = settled.lines;
  const int best = clamp_score(lines[0].score);
  int choice = 0;
  if (!(level.sees_mates && lines[0].score >= MATE_BOUND)) {
    double weights[MAX_MULTIPV];
    double total = 0;
    for (int k = 0; k < count; ++k) {
      const int loss = best - clamp_score(lines[k].score);
      weights[k] = loss > level.margin ? 0.0 : std::exp(-double(loss) / level.spread);
      total += weights[k];
    }
    double r = double(next_random(random) >> 11) * 0x1.0p-53 * total;
    for (choice = 0; choice < count - 1; ++choice) {
      r -= weights[choice];
      if (r < 0 && weights[choice] > 0) break;
    }
    while (weights[choice] == 0) --choice;  // rounding past the last candidate
  }
  // The line played first, the others after it in their order.
  out[0] = lines[choice];
  for (int k = 0, j = 1; k < count; ++k)
    if (k != choice) out[j++] = lines[k];
}

}  // namespace vorn
