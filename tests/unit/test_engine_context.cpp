// The Engine context's initial state and reset, the castling dialect, and number reading.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "board/fen.h"
#include "core/numbers.h"
#include "frontend/engine.h"
#include "uci/uci.h"

using namespace vorn;

namespace {

Engine& fresh_engine() {
  static Engine e;  // too large for the stack of a test
  init_context(e);
  return e;
}

void set_limits(Engine& e) {
  e.search.limits.infinite = 1;
  e.search.limits.wtime = 60000;
  e.search.limits.btime = 50000;
  e.search.limits.winc = 1000;
  e.search.limits.binc = 900;
  e.search.limits.movestogo = 20;
  e.search.budget = 1234;
  e.search.limits.depth = 7;
  e.search.limits.nodes = 5000;
  e.search.limits.mate = 3;
  e.search.limits.movetime = 100;
  e.worker.root_moves_given = 1;
  e.search.pondering = 1;
  e.search.stop = 0;
  e.worker.iteration = 5;
  e.worker.stats.node_count = 99;
  e.worker.move_stack[17].score = 42;
}

}  // namespace

TEST(EngineContext, FreshContextHoldsTheDefaults) {
  Engine& e = fresh_engine();
  EXPECT_EQ(e.search.stop, 1);
  EXPECT_EQ(e.search.tables.tt.size_mb, 128);
  EXPECT_EQ(e.search.tables.caches.eval.size_mb, 3);
  EXPECT_EQ(e.search.tables.caches.pawn.size_mb, 1);
  EXPECT_EQ(e.search.tables.tt.storage, nullptr);
  EXPECT_EQ(e.search.limits.multipv, 1);
  EXPECT_EQ(e.info_depth, 1);
  EXPECT_EQ(e.fen_dialect, FEN_STANDARD);
  EXPECT_EQ(e.protocol, PROTOCOL_NONE);
  EXPECT_EQ(e.search.debug, 0);
  EXPECT_EQ(e.xboard_state, nullptr);
  char fen[FEN_BUFFER_SIZE];
  write_fen(e.worker.pos, fen);
  EXPECT_STREQ(fen, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
}

TEST(EngineContext, ResetUnderUciClearsClocksAndLimits) {
  Engine& e = fresh_engine();
  e.protocol = PROTOCOL_UCI;
  e.search.limits.multipv = 4;
  set_limits(e);
  reset_search(e);
  EXPECT_EQ(e.search.limits.infinite, 0);
  EXPECT_EQ(e.search.limits.wtime, 0);
  EXPECT_EQ(e.search.limits.btime, 0);
  EXPECT_EQ(e.search.limits.winc, 0);
  EXPECT_EQ(e.search.limits.binc, 0);
  EXPECT_EQ(e.search.limits.movestogo, 0);
  EXPECT_EQ(e.search.budget, 0);
  EXPECT_EQ(e.search.limits.depth, 0);
  EXPECT_EQ(e.search.limits.nodes, 0);
  EXPECT_EQ(e.search.limits.mate, 0);
  EXPECT_EQ(e.search.limits.movetime, 0);
  EXPECT_EQ(e.worker.root_moves_given, 0);
  EXPECT_EQ(e.search.pondering, 0);
  EXPECT_EQ(e.search.stop, 1);
  EXPECT_EQ(e.worker.iteration, 0);
  EXPECT_EQ(e.worker.stats.node_count, 0u);
  EXPECT_EQ(e.worker.move_stack[17].score, 0);
  EXPECT_EQ(e.search.limits.multipv, 4);  // options are not limits
}

TEST(EngineContext, ResetUnderXboardKeepsTheClocks) {
  Engine& e = fresh_engine();
  e.protocol = PROTOCOL_XBOARD;
  set_limits(e);
  reset_search(e);
  EXPECT_EQ(e.search.limits.infinite, 1);
  EXPECT_EQ(e.search.limits.wtime, 60000);
  EXPECT_EQ(e.search.limits.btime, 50000);
  EXPECT_EQ(e.search.limits.winc, 1000);
  EXPECT_EQ(e.search.limits.binc, 900);
  EXPECT_EQ(e.search.limits.movestogo, 20);
  EXPECT_EQ(e.search.budget, 1234);
  EXPECT_EQ(e.search.limits.depth, 0);
  EXPECT_EQ(e.search.limits.nodes, 0);
  EXPECT_EQ(e.search.limits.movetime, 0);
  EXPECT_EQ(e.search.stop, 1);
  EXPECT_EQ(e.worker.iteration, 0);
}

TEST(EngineContext, MoveDialect) {
  Engine& e = fresh_engine();
  struct Case {
    int fen_dialect, fen_chess960, uci_chess960, expected;
  } cases[] = {
      {FEN_STANDARD, 0, 0, FEN_STANDARD}, {FEN_ARENA, 0, 0, FEN_ARENA},
      {FEN_XFEN, 0, 0, FEN_XFEN},         {FEN_STANDARD, 1, 0, FEN_CHESS960},
      {FEN_ARENA, 0, 1, FEN_CHESS960},    {FEN_CHESS960, 0, 0, FEN_CHESS960},
  };
  for (const Case& c : cases) {
    e.fen_dialect = c.fen_dialect;
    e.fen_chess960 = c.fen_chess960;
    e.uci_chess960 = c.uci_chess960;
    EXPECT_EQ(move_dialect(e), c.expected) << c.fen_dialect << " " << c.fen_chess960 << " " << c.uci_chess960;
  }
}

TEST(NumberReading, LeadingDigitsClampedIntoRange) {
  struct Case {
    const char* text;
    int64_t expected;
  } cases[] = {
      {"0", 0},
      {"60000", 60000},
      {"-25", -25},
      {"+7", 7},
      {"12abc", 12},
      {"abc", 0},
      {"", 0},
      {"-", 0},
      {"--5", 0},
      {"2147483647", INT_MAX},
      {"2147483648", INT_MAX},
      {"-2147483648", INT_MIN},
      {"-2147483649", INT_MIN},
      {"99999999999999999999999999", INT_MAX},
      {"-99999999999999999999999999", INT_MIN},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_number(c.text, INT_MIN, INT_MAX), c.expected) << c.text;
  EXPECT_EQ(parse_number("99999999999999999999999999", INT64_MIN, INT64_MAX), INT64_MAX);
  EXPECT_EQ(parse_number("5000000000", INT64_MIN, INT64_MAX), 5000000000LL);
  EXPECT_EQ(parse_number("-99999999999999999999999999", INT64_MIN, INT64_MAX), -INT64_MAX);
}
