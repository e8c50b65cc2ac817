// Time allocation and the search's reports: budgets, mate distances, unsigned counters,
// lines cut at their first unplayable move.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "board/fen.h"
#include "board/makemove.h"
#include "board/movetext.h"
#include "frontend/engine.h"
#include "search/stats.h"
#include "search/timectl.h"
#include "uci/report.h"
#include "xboard/xboard.h"
#include "search/search.h"
#include "search/threads.h"
#include "support/fixtures.h"

using namespace vorn;

namespace {

// Checks how thinking time is budgeted and what the search prints, without running a search. Tests
// get the shared engine from setup, which installs a protocol's report hooks, resets the search
// and loads a position. They then fill in limits, counters or PV lines by hand, call allocate_time
// or one of the report functions, and compare the budget or the captured standard output. Because
// the engine outlives each test, settings such as the protocol are put back at the end where a
// test changes them.
void use_protocol(Engine& e, Protocol protocol) {
  e.protocol = protocol;
  if (protocol == PROTOCOL_UCI)
    install_uci_reports(e);
  else if (protocol == PROTOCOL_XBOARD)
    install_xboard_reports(e);
  else
    e.search.hooks = nullptr;
}

Engine& setup(const char* fen, int protocol) {
  Engine& e = engine();
  use_protocol(e, Protocol(protocol));
  // Tests set only the limits they care about and count on this reset to leave the remaining ones,
  // from an earlier case, unset.
  reset_search(e);
  int file_castling = 0;
  static Position parsed;
  EXPECT_EQ(parse_fen(parsed, fen, &file_castling), 1);
  std::memcpy(&e.worker.pos, &parsed, sizeof parsed);
  e.search.limits.multipv = 1;
  e.search.debug = 0;
  // Depth 0 marks a line as unfilled, and the zeroed moves end any line a test writes only partly,
  // so nothing from an earlier test can be printed.
  for (PVLine& l : e.worker.pv_lines) {
    l.score = -MATE;
    l.depth = 0;
    l.bound = BOUND_EXACT;
    std::memset(l.moves, 0, sizeof l.moves);
  }
  return e;
}

// Reads the text in the current position, so it suits only moves of the side to move there;
// replies go through reply().
Move move(Engine& e, const char* text) { return text_to_move(text, e.worker.pos); }

// The word of a reply, read in the position after the first move.
Move reply(Engine& e, Move first, const char* text) {
  // Made and taken back, so the caller's position is unchanged afterwards.
  make_move(e.worker.pos, first);
  Move m = text_to_move(text, e.worker.pos);
  unmake_move(e.worker.pos);
  return m;
}

const char* const START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
const char* const BLACK_TO_MOVE = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1";

}  // namespace

TEST(TimeAllocation, BudgetFromTheClock) {
  struct Case {
    int wtime, winc, movestogo;
    int64_t budget, reserve;
  };
  // Without moves-to-go the clock is divided by 30, and half the increment is added: 60000 / 30 +
  // 1000 / 2 = 2500. With n moves to go the divisor is n + 1, so a single remaining move gets half
  // the clock and not all of it. The reserves fit a quarter of the budget plus a quarter of the
  // increment: 2500 / 4 + 1000 / 4 = 875.
  const Case cases[] = {
      {60000, 0, 0, 2000, 500},
      {60000, 1000, 0, 2500, 875},
      {60000, 0, 10, 60000 / 11, (60000 / 11) / 4},
      {60000, 0, 1, 30000, 7500},
      {10000, 2000, 0, 1333, 833},
  };
  for (const Case& c : cases) {
    Engine& e = setup(START, PROTOCOL_UCI);
    e.search.limits.wtime = c.wtime;
    e.search.limits.winc = c.winc;
    e.search.limits.movestogo = c.movestogo;
    e.search.limits.btime = 5;  // not the mover's clock
    allocate_time(e.worker);
    EXPECT_EQ(e.search.budget, c.budget) << c.wtime << " " << c.winc << " " << c.movestogo;
    EXPECT_EQ(e.search.reserve, c.reserve);
  }
  // Black to move reads Black's clock.
  Engine& e = setup(BLACK_TO_MOVE, PROTOCOL_UCI);
  // The roles are swapped: reading White's 5 here would give almost no budget.
  e.search.limits.wtime = 5;
  e.search.limits.btime = 60000;
  e.search.limits.binc = 1000;
  allocate_time(e.worker);
  EXPECT_EQ(e.search.budget, 2500);
}

TEST(TimeAllocation, NeverMoreThanTheClockHolds) {
  struct Case {
    int time, inc;
  };
  // Half the increment alone can exceed the clock: 300 / 30 + 10000 / 2 is 5010 with only 300
  // left. The budget must then be cut to the clock less the safety margin.
  const Case cases[] = {{300, 10000}, {1000, 5000}, {100, 100000}, {60000, 120000}, {20, 0}};
  for (const Case& c : cases) {
    Engine& e = setup(START, PROTOCOL_UCI);
    e.search.limits.wtime = c.time;
    e.search.limits.winc = c.inc;
    allocate_time(e.worker);
    EXPECT_LE(e.search.budget, c.time - clock_safety_margin(c.time)) << c.time << " " << c.inc;
    EXPECT_GE(clock_safety_margin(c.time), CLOCK_MARGIN_MS);
  }
  // A movetime beyond the clock is cut as well.
  Engine& e = setup(START, PROTOCOL_UCI);
  e.search.limits.wtime = 1000;
  e.search.limits.movetime = 5000;
  allocate_time(e.worker);
  EXPECT_LE(e.search.budget, 1000 - clock_safety_margin(1000));
}

TEST(TimeAllocation, MovetimeAndSearchesWithoutClock) {
  Engine& e = setup(START, PROTOCOL_UCI);
  e.search.limits.movetime = 750;
  allocate_time(e.worker);
  EXPECT_EQ(e.search.budget, 750);
  // No clock, no movetime, no increment: no time limit at all.
  e = setup(START, PROTOCOL_UCI);
  e.search.limits.depth = 5;
  allocate_time(e.worker);
  // 2^40 milliseconds is over 34 years; the test asks for something that large without fixing the
  // exact value used for no limit.
  EXPECT_GT(e.search.budget, int64_t(1) << 40);
  // An increment alone is a clock.
  e = setup(START, PROTOCOL_UCI);
  e.search.limits.winc = 1000;
  allocate_time(e.worker);
  // 0 / 30 + 1000 / 2. The cut to the remaining clock does not apply here, since no clock time was
  // set.
  EXPECT_EQ(e.search.budget, 500);
}

TEST(TimeAllocation, TimeGivenAsZeroOrLessIsALimit) {
  // A clock or movetime that was given times the search even at 0 or below; the same
  // figures without the given flags mean no limit.
  struct Case {
    // The flags separate a figure sent as 0 from one not sent at all, which the numbers alone
    // cannot do.
    int wtime, btime, movetime, clock_given, movetime_given;
    int64_t budget;  // at most this; -1: no limit
  };
  // In the second row White is to move with 0 left, so Black's 1000 must not lengthen the budget.
  // The third and fifth rows show that negative figures limit the search just as 0 does, and the
  // last row repeats movetime -5 without its flag and gets no limit.
  const Case cases[] = {
      {0, 0, 0, 1, 0, 0},    {0, 1000, 0, 1, 0, 0},  {-300, 0, 0, 1, 0, 0}, {0, 0, 0, 0, 1, 0},
      {0, 0, -5, 0, 1, 0},   {0, 0, 0, 0, 0, -1},    {0, 0, -5, 0, 0, -1},
  };
  for (const Case& c : cases) {
    Engine& e = setup(START, PROTOCOL_UCI);
    e.search.limits.wtime = c.wtime;
    e.search.limits.btime = c.btime;
    e.search.limits.movetime = c.movetime;
    e.search.limits.clock_given = c.clock_given;
    e.search.limits.movetime_given = c.movetime_given;
    allocate_time(e.worker);
    if (c.budget < 0)
      EXPECT_GT(e.search.budget, int64_t(1) << 40) << c.wtime << " " << c.movetime;
    else
      EXPECT_LE(e.search.budget, c.budget) << c.wtime << " " << c.movetime;
  }
}

TEST(TimeAllocation, AbsurdFigures) {
  // A negative moves-to-go never divides by zero, and a negative movetime counts as none.
  struct Case {
    int wtime, winc, movestogo, movetime;
    int64_t budget;
  };
  // With the usual n + 1 divisor, -1 would divide by 0 and -31 would give a negative budget; both
  // must behave like 0 and yield 60000 / 30. The last row has the largest 32-bit clock and
  // increment, whose plain sum would not fit an int, and expects 71582788 + 1073741823.
  const Case cases[] = {{60000, 0, -1, 0, 2000}, {60000, 0, -31, 0, 2000}, {0, 0, 0, -1, 0},
                        {2147483647, 2147483647, 0, 0, 2147483647 / 30 + 2147483647 / 2}};
  for (const Case& c : cases) {
    Engine& e = setup(START, PROTOCOL_UCI);
    e.search.limits.wtime = c.wtime;
    e.search.limits.winc = c.winc;
    e.search.limits.movestogo = c.movestogo;
    e.search.limits.movetime = c.movetime;
    allocate_time(e.worker);
    // In this table 0 stands for no limit, unlike the table above, where -1 does.
    if (c.budget == 0)
      EXPECT_GT(e.search.budget, int64_t(1) << 40);
    else
      EXPECT_EQ(e.search.budget, c.budget) << c.wtime << " " << c.movestogo;
  }
}

TEST(TimeAllocation, DebugLines) {
  Engine& e = setup(START, PROTOCOL_XBOARD);
  e.search.debug = 1;
  e.search.limits.wtime = 60000;
  e.search.limits.btime = 50000;
  e.search.limits.winc = 1000;
  e.search.limits.binc = 2000;
  e.search.limits.movestogo = 0;
  testing::internal::CaptureStdout();
  allocate_time(e.worker);
  // Both clocks are listed as time / increment whichever side is to move, while the budget comes
  // from White's alone.
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "# Time allocation:\n# Budget: 2500 Reserve: 875 (0 moves to go)\n# White : 60000 / 1000\n"
            "# Black : 50000 / 2000\n");
  // An infinite search prints no allocation lines, even with debug on.
  e.search.limits.infinite = 1;
  testing::internal::CaptureStdout();
  allocate_time(e.worker);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  use_protocol(e, PROTOCOL_UCI);
}

TEST(Statistics, UnsignedCountersAndPercentages) {
  Engine& e = setup(START, PROTOCOL_UCI);
  SearchCounters& c = e.worker.stats;
  // Above 2147483647, so a counter printed as a signed 32-bit number would come out negative. The
  // percentages are shares of this count: 750 million hits are 25.00%, 2500 million quiescence
  // nodes 83.33%.
  c.node_count = 3000000000ull;
  c.tt_hit_count = 750000000ull;
  c.qnode_count = 2500000000ull;
  e.search.debug = 1;
  testing::internal::CaptureStdout();
  publish_statistics(e.worker);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("info string Transposition Table: [Hits 750000000 (25.00%) | Moves 0 (0.00%) | IID calls: 0 (0.00%)]\n"),
            std::string::npos)
      << out;
  // With no tries the cutoff share must print as 0.00%, not as the result of a division by zero.
  EXPECT_NE(out.find("info string Null move:           [Tries 0 | Cutoffs 0 (0.00%)]\n"), std::string::npos);
  EXPECT_NE(out.find("info string Quiescence Nodes:    [2500000000 (83.33%)]\n"), std::string::npos);
  use_protocol(e, PROTOCOL_XBOARD);
  testing::internal::CaptureStdout();
  publish_statistics(e.worker);
  out = testing::internal::GetCapturedStdout();
  // rfind with position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(out.rfind("# Transposition Table: ", 0), 0u) << out;
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 7);
  // This protocol has no hooks installed, so publishing must stay silent although debug is still
  // on.
  use_protocol(e, PROTOCOL_NONE);
  testing::internal::CaptureStdout();
  publish_statistics(e.worker);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  use_protocol(e, PROTOCOL_UCI);
  e.search.debug = 0;
}

TEST(IterationReport, ScoresMateDistancesAndBigCounts) {
  struct Case {
    int score;
    const char* shown;
  };
  // Scores count plies to mate while the report counts moves, rounded up: MATE - 3 and MATE - 4
  // are both mate in 2. A negative number means the side to move is being mated. MATE_BOUND is the
  // smallest score shown as a mate, 64 plies or 32 moves away; one less is printed as centipawns.
  const Case cases[] = {{25, "score cp 25 "},         {-7, "score cp -7 "},          {MATE - 1, "score mate 1 "},
                        {MATE - 3, "score mate 2 "},  {MATE - 4, "score mate 2 "},   {2 - MATE, "score mate -1 "},
                        {4 - MATE, "score mate -2 "}, {MATE_BOUND, "score mate 32 "}, {MATE_BOUND - 1, "score cp 29935 "}};
  for (const Case& c : cases) {
    Engine& e = setup(START, PROTOCOL_UCI);
    // Larger than 2^32, so the total must stay 64 bits wide all the way to the output.
    e.worker.stats.node_count = 5000000000ull;
    e.search.elapsed = 1234;
    e.worker.pv_lines[0].score = c.score;
    e.worker.pv_lines[0].depth = 7;
    e.worker.pv_lines[0].moves[0] = move(e, "e2e4");
    testing::internal::CaptureStdout();
    publish_iteration(e.worker, total_nodes(e.worker));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              std::string("info ") + c.shown + "depth 7 nodes 5000000000 time 1234 pv e2e4 \n");
  }
}

TEST(IterationReport, MultiPVAndUnfilledLines) {
  Engine& e = setup(START, PROTOCOL_UCI);
  // Three lines are asked for but two are filled; the third keeps depth 0 and must not be printed.
  // The multipv field appears here, while reports with a single line leave it out.
  e.search.limits.multipv = 3;
  const char* firsts[2] = {"e2e4", "d2d4"};
  for (int k = 0; k < 2; ++k) {
    e.worker.pv_lines[k].score = 10 - k;
    e.worker.pv_lines[k].depth = 2;
    e.worker.pv_lines[k].moves[0] = move(e, firsts[k]);
  }
  testing::internal::CaptureStdout();
  publish_iteration(e.worker, total_nodes(e.worker));
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "info score cp 10 depth 2 nodes 0 time 0 multipv 1 pv e2e4 \n"
            "info score cp 9 depth 2 nodes 0 time 0 multipv 2 pv d2d4 \n");
}

TEST(IterationReport, LinesStopAtTheirFirstUnplayableMove) {
  Engine& e = setup(START, PROTOCOL_UCI);
  Move e4 = move(e, "e2e4"), e5 = reply(e, e4, "e7e5"), nf3 = move(e, "g1f3");
  e.worker.pv_lines[0].score = 5;
  e.worker.pv_lines[0].depth = 4;
  // After the bad move the line is not resumed: g1f3 would be legal after e2e4 e7e5, yet it is
  // dropped along with the repeated e2e4.
  Move line[4] = {e4, e5, e4, nf3};  // the second e2e4 is not playable there
  for (int i = 0; i < 4; ++i) e.worker.pv_lines[0].moves[i] = line[i];
  testing::internal::CaptureStdout();
  publish_iteration(e.worker, total_nodes(e.worker));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "info score cp 5 depth 4 nodes 0 time 0 pv e2e4 e7e5 \n");
  // The cut is written back into the stored line, not just applied to the printed text.
  EXPECT_EQ(e.worker.pv_lines[0].moves[2], NULL_MOVE);
  EXPECT_EQ(e.worker.pv_lines[0].moves[3], NULL_MOVE);
  EXPECT_EQ(e.worker.pos.ply, 0);  // the position is back at the root
}

// The moves of a line given as text, each read in the position the ones before it reach.
void set_line(Engine& e, const char* text) {
  Move* moves = e.worker.pv_lines[0].moves;
  int n = 0;
  // Room for the longest move text, five characters with a promotion letter, and the terminating
  // zero.
  char word[8];
  for (const char* p = text; *p;) {
    int length = 0;
    while (*p && *p != ' ') word[length++] = *p++;
    word[length] = 0;
    while (*p == ' ') ++p;
    moves[n] = text_to_move(word, e.worker.pos);
    // The move is played at once, because the next word can only be read in the position it leads
    // to.
    make_move(e.worker.pos, moves[n++]);
  }
  // Takes back exactly the moves made here, leaving any game history before the root in place.
  for (int i = 0; i < n; ++i) unmake_move(e.worker.pos);
}

TEST(IterationReport, LinesStopAfterTheMoveThatDrawsTheGame) {
  // The first two rows differ only in history. With it, the line reaches the start position for
  // the third time and stops there; without it, that is only the second occurrence, which does not
  // end the game, so e2e4 is still shown. From a clock of 98, two quiet moves reach 100. Capturing
  // on d4 leaves bare kings, or bishops on c1 and e1 of the same square colour, both drawn at
  // once; bishops on c1 and f1 stand on opposite colours, so play goes on.
  struct Case {
    const char* fen;
    const char* history;  // game moves before the root
    const char* line;
    const char* printed;
  } cases[] = {
      {START, "g1f3 g8f6 f3g1 f6g8", "g1f3 g8f6 f3g1 f6g8 e2e4", "g1f3 g8f6 f3g1 f6g8 "},
      {START, "", "g1f3 g8f6 f3g1 f6g8 e2e4", "g1f3 g8f6 f3g1 f6g8 e2e4 "},
      {"8/8/4k3/8/8/4K3/8/4R3 w - - 98 80", "", "e1b1 e6d5 b1b2", "e1b1 e6d5 "},
      {"8/8/4k3/8/3r4/4K3/8/8 w - - 0 1", "", "e3d4 e6d6 d4e4", "e3d4 "},
      {"8/8/4k3/8/3r4/4K3/8/2B1b3 w - - 0 1", "", "e3d4 e6d6 d4e4", "e3d4 "},
      {"8/8/4k3/8/3r4/4K3/8/2B2b2 w - - 0 1", "", "e3d4 e6d6 d4e4", "e3d4 e6d6 d4e4 "},
  };
  for (const Case& c : cases) {
    Engine& e = setup(c.fen, PROTOCOL_UCI);
    char history[64];
    // strtok writes into the string it splits, so it needs a copy of the constant text.
    std::snprintf(history, sizeof history, "%s", c.history);
    for (char* word = std::strtok(history, " "); word; word = std::strtok(nullptr, " "))
      make_move(e.worker.pos, text_to_move(word, e.worker.pos));
    // Not 0 when history was played: the report must return to the root, not to the start of the
    // game.
    const int root_ply = e.worker.pos.ply;
    e.worker.pv_lines[0].score = 0;
    e.worker.pv_lines[0].depth = 5;
    set_line(e, c.line);
    testing::internal::CaptureStdout();
    publish_iteration(e.worker, total_nodes(e.worker));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              std::string("info score cp 0 depth 5 nodes 0 time 0 pv ") + c.printed + "\n")
        << c.fen << " " << c.history;
    EXPECT_EQ(e.worker.pos.ply, root_ply);
  }
}

TEST(FinalReport, BestmovePonderAndFallback) {
  Engine& e = setup(START, PROTOCOL_UCI);
  Move e4 = move(e, "e2e4"), e5 = reply(e, e4, "e7e5");
  testing::internal::CaptureStdout();
  publish_result(e.worker, e4, e5);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "bestmove e2e4 ponder e7e5\n");
  // A ponder move that is not legal after the best move is left out.
  testing::internal::CaptureStdout();
  // After e2e4 it is Black's turn, so the same move cannot be the reply.
  publish_result(e.worker, e4, e4);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "bestmove e2e4\n");
  // No best move: the error line, then the first root move.
  MoveList& root = e.worker.plies[0].moves;
  movelist_init(root, e.worker.move_stack, e.worker.pos);
  // Adds one root move by hand; end points just past the last entry, so it is written first and
  // then advanced.
  root.end->move = move(e, "g1f3");
  ++root.end;
  testing::internal::CaptureStdout();
  publish_result(e.worker, NULL_MOVE, NULL_MOVE);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "info string ERROR: no best move\nbestmove g1f3\n");
}

TEST(RootMoveReport, FromInfoDepthOn) {
  Engine& e = setup(START, PROTOCOL_UCI);
  e.info_depth = 3;
  // One iteration short of info_depth, so nothing may be printed; the next iteration, equal to it,
  // is the first to report.
  e.worker.iteration = 2;
  testing::internal::CaptureStdout();
  report_root_move(e, move(e, "e2e4"), 4);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  e.worker.iteration = 3;
  testing::internal::CaptureStdout();
  report_root_move(e, move(e, "e2e4"), 4);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "info currmovenumber 4 currmove e2e4\n");
  // setup does not set this field itself, so it is put back here for the tests that share the
  // engine.
  e.info_depth = 1;
}
