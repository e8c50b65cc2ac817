// The Engine context's initial state and reset, the castling dialect, and number reading.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "board/fen.h"
#include "core/engine.h"
#include "uci/uci.h"

using namespace vorn;

namespace {

Engine& fresh_engine() {
  static Engine e;  // too large for the stack of a test
  init_context(e);
  return e;
}

void set_limits(Engine& e) {
  e.infinite = 1;
  e.wtime = 60000;
  e.btime = 50000;
  e.winc = 1000;
  e.binc = 900;
  e.movestogo = 20;
  e.budget = 1234;
  e.depth = 7;
  e.nodes = 5000;
  e.mate = 3;
  e.movetime = 100;
  e.root_moves_given = 1;
  e.pondering = 1;
  e.stop = 0;
  e.search.iteration = 5;
  e.search.stats.node_count = 99;
  e.search.move_stack[17].score = 42;
}

}  // namespace

TEST(EngineContext, FreshContextHoldsTheDefaults) {
  Engine& e = fresh_engine();
  EXPECT_EQ(e.stop, 1);
  EXPECT_EQ(e.tt.size_mb, 128);
  EXPECT_EQ(e.eval_cache.size_mb, 3);
  EXPECT_EQ(e.pawn_cache.size_mb, 1);
  EXPECT_EQ(e.tt.storage, nullptr);
  EXPECT_EQ(e.multipv, 1);
  EXPECT_EQ(e.info_depth, 1);
  EXPECT_EQ(e.fen_dialect, FEN_STANDARD);
  EXPECT_EQ(e.protocol, PROTOCOL_NONE);
  EXPECT_EQ(e.debug, 0);
  EXPECT_EQ(e.xboard_state, nullptr);
  char fen[FEN_BUFFER_SIZE];
  write_fen(e.pos, fen);
  EXPECT_STREQ(fen, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
}

TEST(EngineContext, ResetUnderUciClearsClocksAndLimits) {
  Engine& e = fresh_engine();
  e.protocol = PROTOCOL_UCI;
  e.multipv = 4;
  set_limits(e);
  reset_search(e);
  EXPECT_EQ(e.infinite, 0);
  EXPECT_EQ(e.wtime, 0);
  EXPECT_EQ(e.btime, 0);
  EXPECT_EQ(e.winc, 0);
  EXPECT_EQ(e.binc, 0);
  EXPECT_EQ(e.movestogo, 0);
  EXPECT_EQ(e.budget, 0);
  EXPECT_EQ(e.depth, 0);
  EXPECT_EQ(e.nodes, 0);
  EXPECT_EQ(e.mate, 0);
  EXPECT_EQ(e.movetime, 0);
  EXPECT_EQ(e.root_moves_given, 0);
  EXPECT_EQ(e.pondering, 0);
  EXPECT_EQ(e.stop, 1);
  EXPECT_EQ(e.search.iteration, 0);
  EXPECT_EQ(e.search.stats.node_count, 0u);
  EXPECT_EQ(e.search.move_stack[17].score, 0);
  EXPECT_EQ(e.multipv, 4);  // options are not limits
}

TEST(EngineContext, ResetUnderXboardKeepsTheClocks) {
  Engine& e = fresh_engine();
  e.protocol = PROTOCOL_XBOARD;
  set_limits(e);
  reset_search(e);
  EXPECT_EQ(e.infinite, 1);
  EXPECT_EQ(e.wtime, 60000);
  EXPECT_EQ(e.btime, 50000);
  EXPECT_EQ(e.winc, 1000);
  EXPECT_EQ(e.binc, 900);
  EXPECT_EQ(e.movestogo, 20);
  EXPECT_EQ(e.budget, 1234);
  EXPECT_EQ(e.depth, 0);
  EXPECT_EQ(e.nodes, 0);
  EXPECT_EQ(e.movetime, 0);
  EXPECT_EQ(e.stop, 1);
  EXPECT_EQ(e.search.iteration, 0);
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
