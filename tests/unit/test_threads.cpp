// Searches with helper threads: what the main worker counts and reports, and that one
// thread is the one-thread search again once the helpers have ended.
#include <gtest/gtest.h>

#include <cstring>

#include "board/fen.h"
#include "frontend/engine.h"
#include "frontend/options.h"
#include "movegen/legal.h"
#include "search/search.h"
#include "search/threads.h"
#include "support/fixtures.h"

using namespace vorn;

namespace {

const char* const MIDDLEGAME = "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N2N2/PP2BPPP/R2QKB1R w KQ - 0 9";

// A search from cleared tables, without a front end; returns every worker's nodes.
uint64_t search(Engine& e, int depth, int64_t nodes = 0) {
  clear_tables(e);
  reset_search(e);
  int file_castling = 0;
  EXPECT_EQ(parse_fen(e.worker.pos, MIDDLEGAME, &file_castling), 1);
  e.search.limits.depth = depth;
  e.search.limits.nodes = nodes;
  e.search.limits.infinite = 1;  // no clock
  e.search.stop = 0;
  EXPECT_EQ(search_root(e.worker), 1);
  EXPECT_TRUE(is_legal_move(e.worker.pos, e.worker.saved_best));
  return total_nodes(e.worker);
}

TEST(Threads, OneThreadAfterHelpersSearchesAsBefore) {
  Engine& e = engine(8);
  const uint64_t before = search(e, 8);
  const Move best = e.worker.saved_best;
  ASSERT_EQ(set_threads(e, 4), 4);
  EXPECT_EQ(thread_count(e.search), 4);
  EXPECT_GT(search(e, 8), 0u);
  ASSERT_EQ(set_threads(e, 1), 1);
  EXPECT_EQ(thread_count(e.search), 1);
  EXPECT_EQ(search(e, 8), before);
  EXPECT_EQ(e.worker.saved_best, best);
}

TEST(Threads, CountsOutsideTheRangeAreHeldInIt) {
  Engine& e = engine(8);
  EXPECT_EQ(set_threads(e, 0), 1);
  EXPECT_EQ(set_threads(e, -5), 1);
  EXPECT_EQ(thread_count(e.search), 1);
}

// Were only the main worker's nodes counted, four workers would run to about four times the limit.
TEST(Threads, NodeLimitCountsEveryWorker) {
  Engine& e = engine(8);
  ASSERT_EQ(set_threads(e, 4), 4);
  constexpr int64_t LIMIT = 400000;
  const uint64_t nodes = search(e, 0, LIMIT);
  EXPECT_TRUE(e.search.limit_reached);
  EXPECT_GE(nodes, uint64_t(LIMIT));
  EXPECT_LT(nodes, uint64_t(2 * LIMIT));
  set_threads(e, 1);
}

TEST(Threads, StatisticsAndFillAddUpOverTheWorkers) {
  Engine& e = engine(8);
  ASSERT_EQ(set_threads(e, 3), 3);
  const uint64_t nodes = search(e, 9);
  SearchCounters c = e.worker.stats;
  EvalCounters ev = e.worker.eval_counts;
  add_helper_counters(e.search, c, ev);
  EXPECT_EQ(c.node_count, nodes);
  EXPECT_GT(nodes, e.worker.stats.node_count);
  EXPECT_GE(ev.eval_calls, e.worker.eval_counts.eval_calls);
  // Once halted the helpers' fills are the table's own.
  EXPECT_EQ(helper_fills(e.search), 0);
  EXPECT_GT(e.search.tt.fill_count, 0);
  EXPECT_LE(search_hashfull(e.search), 1000.0);
  set_threads(e, 1);
}

}  // namespace

TEST(Threads, CounterRecordsAddEveryField) {
  SearchCounters c{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
  c += SearchCounters{10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, uint64_t(1) << 40};
  const SearchCounters sum{11, 22, 33, 44, 55, 66, 77, 88, 99, 110, 121, 132, (uint64_t(1) << 40) + 13};
  EXPECT_EQ(std::memcmp(&c, &sum, sizeof c), 0);
  EvalCounters e{1, 2, 3, 4};
  e += e;
  const EvalCounters twice{2, 4, 6, 8};
  EXPECT_EQ(std::memcmp(&e, &twice, sizeof e), 0);
}
