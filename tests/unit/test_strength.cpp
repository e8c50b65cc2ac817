// The strength levels: what each level means to the search, and the choice of the move played.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "search/search.h"
#include "search/strength.h"

using namespace vorn;

namespace {

// A search record and a worker whose last complete iteration left these root scores.
struct Settled {
  Search search{};
  std::unique_ptr<Worker> w = std::make_unique<Worker>();
  Settled(int elo, std::initializer_list<int> scores) {
    search.strength = Strength{1, elo, 12345};
    w->search = &search;
    w->settled_count = 0;
    for (int score : scores) {
      PVLine& line = w->settled_lines[w->settled_count];
      line = PVLine{};
      line.score = score;
      line.depth = 3;
      line.moves[0] = Move(w->settled_count + 1);  // stands for a root move
      ++w->settled_count;
    }
  }
  // How often each line is chosen in n choices.
  std::vector<int> tally(int n) {
    std::vector<int> counts(size_t(w->settled_count), 0);
    for (int i = 0; i < n; ++i) {
      choose_line(*w);
      ++counts[size_t(w->pv_lines[0].moves[0] - 1)];
    }
    return counts;
  }
};

}  // namespace

TEST(Strength, LevelsGrowStrongerWithTheRating) {
  LevelParameters previous = level_parameters(ELO_MIN);
  for (int elo = ELO_MIN + 10; elo <= ELO_MAX; elo += 10) {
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
  EXPECT_EQ(s.w->pv_lines[0].score + s.w->pv_lines[1].score + s.w->pv_lines[2].score + s.w->pv_lines[3].score,
            40 + 30 + 20 - 500);
}

TEST(Strength, MateFoundIsPlayed) {
  Settled s(1500, {MATE - 1, 900, 880});
  EXPECT_EQ(s.tally(100)[0], 100);
}
