// The strength levels: what each level means to the search, and the choice of the move played.
#include <gtest/gtest.h>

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
