// The strength levels: what each level means to the search, and the choice of the move played.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "search/strength.h"

using namespace vorn;

namespace {

// The lines a level chooses from, as its last complete iteration left them.
struct Settled {
  LevelParameters level;
  uint64_t random = 12345;
  SettledLines settled{};
  PVLine played[MAX_MULTIPV]{};
  Settled(int elo, std::initializer_list<int> scores) : level(level_parameters(elo)) {
    for (int score : scores) {
      PVLine& line = settled.lines[settled.count];
      line.score = score;
      line.depth = 3;
      line.moves[0] = Move(settled.count + 1);  // stands for a root move
      ++settled.count;
    }
  }
  // How often each line is chosen in n choices.
  std::vector<int> tally(int n) {
    std::vector<int> counts(size_t(settled.count), 0);
    for (int i = 0; i < n; ++i) {
      choose_line(settled, level, random, played);
      ++counts[size_t(played[0].moves[0] - 1)];
    }
    return counts;
  }
};

}  // namespace

TEST(Strength, LevelsGrowStrongerWithTheRating) {
  // Within each search's levels: Classic's up to its top, then Strong's (nodes of the two
  // searches are not comparable).
  LevelParameters previous = level_parameters(ELO_MIN);
  for (int elo = ELO_MIN + 10; elo <= ELO_MAX; elo += 10) {
    if (elo == CLASSIC_ELO_TOP + 10) previous = level_parameters(CLASSIC_ELO_TOP + 1);
    const LevelParameters p = level_parameters(elo);
    EXPECT_GE(p.nodes, previous.nodes) << elo;
    EXPECT_LE(p.spread, previous.spread) << elo;
    EXPECT_LE(p.margin, previous.margin) << elo;
    EXPECT_GE(p.spread, 1) << elo;
    // A hanging queen outweighs every margin.
    EXPECT_LT(p.margin, 600) << elo;
    previous = p;
  }
  EXPECT_FALSE(level_parameters(ELO_MIN).sees_mates);
  EXPECT_TRUE(level_parameters(1500).sees_mates);
  EXPECT_TRUE(level_parameters(1500).quick);
  EXPECT_FALSE(level_parameters(ELO_MAX).quick);
}

TEST(Strength, ChoiceStaysWithinTheMargin) {
  // The near-equal moves are all played now and then; the one that loses a piece never.
  Settled s(ELO_MIN, {40, 30, 20, -500});
  const std::vector<int> counts = s.tally(400);
  EXPECT_GT(counts[0], counts[2]);
  for (int k = 0; k < 3; ++k) EXPECT_GT(counts[size_t(k)], 0) << k;
  EXPECT_EQ(counts[3], 0);
  // The line played comes first and the others follow it.
  EXPECT_EQ(s.played[0].score + s.played[1].score + s.played[2].score + s.played[3].score,
            40 + 30 + 20 - 500);
}

TEST(Strength, MateFoundIsPlayed) {
  Settled s(1500, {MATE - 1, 900, 880});
  EXPECT_EQ(s.tally(100)[0], 100);
}

TEST(Strength, PlanSettlesTheLimitAgainstTheLevel) {
  // With the limit on the search runs alone at every level; it is weaker except at the full
  // strength of Classic and of Strong, and Strong plays the levels above Classic's top.
  struct Case {
    int limited, elo;
    bool alone, weaker, strong;
  } cases[] = {
      {0, ELO_MIN, false, false, false},
      {0, ELO_MAX, false, false, false},
      {1, ELO_MIN, true, true, false},
      {1, CLASSIC_ELO_TOP - 1, true, true, false},
      {1, CLASSIC_ELO_TOP, true, false, false},
      {1, CLASSIC_ELO_TOP + 1, true, true, true},
      {1, ELO_MAX - 1, true, true, true},
      {1, ELO_MAX, true, false, true},
  };
  for (const Case& c : cases) {
    const StrengthPlan plan = plan_strength(Strength{c.limited, c.elo, 0});
    EXPECT_EQ(plan.alone, c.alone) << c.limited << " " << c.elo;
    EXPECT_EQ(plan.weaker, c.weaker) << c.limited << " " << c.elo;
    EXPECT_EQ(plan.strong, c.strong) << c.limited << " " << c.elo;
    EXPECT_EQ(plan.level.nodes, level_parameters(c.elo).nodes) << c.elo;
    EXPECT_GT(plan.node_cap, plan.level.nodes) << c.elo;
  }
}

TEST(Strength, BudgetGrowsWithTheTimePerMove) {
  // At the pace the levels were measured at (and without a clock) a level keeps its budget;
  // a slower clock multiplies it by the time's ratio to the reference to the level's power,
  // up to a bound.
  const double r60 = 2300.0 / double(PACE_REFERENCE_MS);  // 60 s + 0.6 s at the start
  struct Case {
    int elo;
    int64_t ms;
    double factor;
  } cases[] = {
      {ELO_MIN, 0, 1},
      {ELO_MIN, 2300, 1},  // the weakest levels do not grow
      {1600, 0, 1},
      {1600, 383, 1},  // 10 s + 0.1 s at the start
      {1600, PACE_REFERENCE_MS, 1},
      {1600, 2300, std::pow(r60, 0.75)},
      {1800, 3600000, PACE_RATIO_MAX},
      {1800, 2300, r60},
      {1400, 2300, std::pow(r60, 0.25)},
      {2000, 2300, std::pow(r60, 0.4)},
  };
  for (const Case& c : cases) {
    const LevelParameters level = level_parameters(c.elo);
    EXPECT_NEAR(double(level_budget(level, c.ms)), double(level.nodes) * c.factor, 2.0) << c.elo << " " << c.ms;
  }
}

TEST(Strength, ClockFitsOnlyALevelsBudget) {
  // Full strength has no budget to fit; Classic's levels are fitted exactly, Strong's vary
  // within their band (0.7 to 1.4 times), and not always the same.
  uint64_t random = 99;
  StrengthPlan full = plan_strength(Strength{1, ELO_MAX, 0});
  const StrengthPlan before = full;
  fit_level_to_clock(full, 2300, random);
  EXPECT_EQ(full.level.nodes, before.level.nodes);
  StrengthPlan classic = plan_strength(Strength{1, 1600, 0});
  fit_level_to_clock(classic, 2300, random);
  EXPECT_EQ(classic.level.nodes, level_budget(level_parameters(1600), 2300));
  EXPECT_GT(classic.node_cap, classic.level.nodes);
  std::vector<int64_t> budgets;
  for (int i = 0; i < 20; ++i) {
    StrengthPlan strong = plan_strength(Strength{1, 2000, 0});
    fit_level_to_clock(strong, 0, random);
    EXPECT_GE(strong.level.nodes, level_parameters(2000).nodes * 7 / 10);
    EXPECT_LE(strong.level.nodes, level_parameters(2000).nodes * 15 / 10);
    EXPECT_GT(strong.node_cap, strong.level.nodes);
    budgets.push_back(strong.level.nodes);
  }
  EXPECT_NE(*std::min_element(budgets.begin(), budgets.end()), *std::max_element(budgets.begin(), budgets.end()));
}
