// The search's own rules: reduction tables, draw rules, the pruning conditions of
// zero-window nodes, the move-stack guard, the PV lines and the mate limit.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "frontend/engine.h"
#include "board/fen.h"
#include "board/makemove.h"
#include "board/movetext.h"
#include "eval/eval.h"
#include "search/node.h"
#include "search/search.h"
#include "search/tt.h"
#include "support/fixtures.h"

using namespace vorn;

namespace {

// A fresh search state over the given position, as if a root move had led to ply 1.
Engine& setup(const char* fen) {
  Engine& e = engine();
  clear_transposition_table(e.search.tt);
  clear_eval_cache(e.worker.caches.eval);
  clear_pawn_cache(e.worker.caches.pawn);
  reset_search(e);
  int file_castling = 0;
  static Position parsed;
  EXPECT_EQ(parse_fen(parsed, fen, &file_castling), 1) << fen;
  std::memcpy(&e.worker.pos, &parsed, sizeof parsed);
  e.search.limits.infinite = 1;  // polls never stop these searches for time
  e.search.stop = 0;
  movelist_init(e.worker.plies[0].moves, e.worker.move_stack, e.worker.pos);
  e.worker.root_material[WHITE] = e.worker.pos.material[WHITE];
  e.worker.root_material[BLACK] = e.worker.pos.material[BLACK];
  return e;
}

void play(Engine& e, const char* moves) {
  char text[16];
  for (const char* p = moves; *p;) {
    int n = 0;
    while (p[n] && p[n] != ' ') ++n;
    std::memcpy(text, p, n);
    text[n] = 0;
    Move m = text_to_move(text, e.worker.pos);
    ASSERT_NE(m, INVALID_MOVE) << text;
    make_move(e.worker.pos, m);
    p += n;
    while (*p == ' ') ++p;
  }
}

const char* const START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

}  // namespace

TEST(Reductions, TellingRows) {
  const int columns[10] = {2, 3, 4, 6, 8, 12, 16, 24, 32, 63};
  struct Row {
    int depth;
    int pv[10];
    int zw[10];
  };
  const Row rows[] = {
      {3, {0, 0, 0, 0, 0, 0, 1, 1, 1, 1}, {0, 0, 1, 1, 1, 1, 2, 2, 2, 3}},
      {5, {0, 0, 0, 0, 1, 1, 1, 1, 1, 2}, {0, 1, 1, 1, 2, 2, 2, 3, 3, 4}},
      {10, {0, 0, 1, 1, 1, 1, 2, 2, 2, 3}, {1, 1, 2, 2, 3, 3, 4, 4, 5, 6}},
      {16, {0, 1, 1, 1, 1, 2, 2, 2, 3, 3}, {1, 2, 2, 3, 3, 4, 5, 5, 6, 7}},
      {63, {0, 1, 1, 2, 2, 3, 3, 4, 4, 5}, {1, 3, 3, 4, 5, 6, 7, 8, 9, 11}},
  };
  for (const Row& row : rows)
    for (int i = 0; i < 10; ++i) {
      EXPECT_EQ(reduction_pv[row.depth][columns[i]], row.pv[i]) << row.depth << " " << columns[i];
      EXPECT_EQ(reduction_zw[row.depth][columns[i]], row.zw[i]) << row.depth << " " << columns[i];
    }
  // The first move is never reduced.
  for (int d = 0; d < 64; ++d) {
    EXPECT_EQ(reduction_pv[d][1], 0);
    EXPECT_EQ(reduction_zw[d][1], 0);
  }
}

TEST(DrawRules, FiftyMovesAndRepetitions) {
  Engine& e = setup("8/8/8/4k3/8/8/8/4K2Q w - - 100 80");
  EXPECT_TRUE(is_draw(e.worker.pos));
  e.worker.pos.halfmove_clock = 99;
  EXPECT_FALSE(is_draw(e.worker.pos));

  // Back to the start position after four knight moves: a repetition.
  e = setup(START);
  play(e, "g1f3 g8f6 f3g1 f6g8");
  EXPECT_EQ(e.worker.pos.halfmove_clock, 4);
  EXPECT_TRUE(is_draw(e.worker.pos));
  // A clock below 4 is never a repetition, whatever the keys say.
  e.worker.pos.halfmove_clock = 3;
  EXPECT_FALSE(is_draw(e.worker.pos));

  // An occurrence 6 plies back is looked for only when the clock reaches 6.
  e = setup(START);
  play(e, "g1f3 g8f6 b1c3 b8c6 f3g1 f6g8");
  e.worker.pos.history[e.worker.pos.ply - 6].key = e.worker.pos.key;
  e.worker.pos.halfmove_clock = 5;
  EXPECT_FALSE(is_draw(e.worker.pos));
  e.worker.pos.halfmove_clock = 6;
  EXPECT_TRUE(is_draw(e.worker.pos));

  // A FEN's clock reaches further back than the moves made since: only those are compared.
  e = setup("4k3/8/8/8/8/8/8/R3K3 w - - 50 60");
  play(e, "a1a2 e8d8");
  EXPECT_EQ(e.worker.pos.ply, 2);
  EXPECT_FALSE(is_draw(e.worker.pos));
  e.worker.pos.history[0].key = e.worker.pos.key;
  EXPECT_TRUE(is_draw(e.worker.pos));
}

TEST(DrawRules, NodesReturnZeroBeforeTheTable) {
  // A mate in one for White, but the clock has run out: the node is a draw.
  Engine& e = setup("6k1/5ppp/8/8/8/8/8/R5K1 w - - 100 80");
  EXPECT_EQ(search_pv(e.worker, -MATE, MATE, 1, 3), 0);
  EXPECT_EQ(search_zero_window(e.worker, 100, 1, 3), 0);
  EXPECT_EQ(e.worker.stats.node_count, 0u);
}

TEST(ZeroWindow, FutilityAndRazoringConditions) {
  // Material is level, so the lazy exit of the evaluation cannot decide these windows alone.
  const char* fen = "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3";
  Engine& e0 = setup(fen);
  const int base = evaluate(e0.worker, -MATE, MATE);
  struct Case {
    int depth;
    int reducible;
    int offset;  // beta = base + offset
  };
  const Case cases[] = {{1, 1, 299}, {1, 1, 300}, {1, 1, 301}, {1, 1, 600}, {1, 0, 2000},
                        {2, 1, 899}, {2, 1, 900}, {2, 1, 901}, {2, 0, 2000}, {3, 1, 2000}};
  for (const Case& c : cases) {
    Engine& e = setup(fen);
    const int beta = base + c.offset;
    const int seen = evaluate(e.worker, beta - 1, beta);
    const bool prune = c.reducible == 1 && ((c.depth == 1 && seen + 300 < beta) || (c.depth == 2 && seen + 900 < beta));
    e.worker.plies[0].reducible = c.reducible;
    search_zero_window(e.worker, beta, 1, c.depth);
    const uint64_t pruned = c.depth == 1 ? e.worker.stats.futility_count : e.worker.stats.razor_count;
    EXPECT_EQ(pruned, prune ? 1u : 0u) << "depth " << c.depth << " offset " << c.offset << " eval " << seen;
    if (!prune) {
      EXPECT_EQ(e.worker.stats.futility_count + e.worker.stats.razor_count, 0u);
    }
  }
  // Far below beta both prune, at any offset this large.
  Engine& e = setup(fen);
  e.worker.plies[0].reducible = 1;
  search_zero_window(e.worker, base + 2000, 1, 1);
  EXPECT_EQ(e.worker.stats.futility_count, 1u);
}

TEST(ZeroWindow, NullMoveConditions) {
  struct Case {
    const char* fen;
    int parent_null;
    bool tried;
  };
  const Case cases[] = {
      {"r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3", 0, true},
      {"r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3", 1, false},  // no null after null
      {"4k3/8/8/8/8/8/5PPP/4K2R w - - 0 1", 0, false},                                // rook and pawns: 820
      {"3rk3/5ppp/8/8/8/8/5PPP/3RK2R w - - 0 1", 0, false},                           // Black has 820
      {"3rk2r/5ppp/8/8/8/8/5PPP/3RK2R w - - 0 1", 0, true},                           // both above 900
      {"4k3/8/8/8/8/8/3q1PPP/3RK2R w - - 0 1", 0, false},                             // in check
  };
  // At depth 1 the null move is answered by the quiescence search, and the children try none
  // of their own, so the count is this node's alone.
  for (const Case& c : cases) {
    Engine& e = setup(c.fen);
    e.worker.plies[0].null_move_made = c.parent_null;
    search_zero_window(e.worker, -MATE + 100, 1, 1);  // beta far below: the null move would cut
    EXPECT_EQ(e.worker.stats.null_try_count, c.tried ? 1u : 0u) << c.fen << " " << c.parent_null;
    EXPECT_EQ(e.worker.stats.null_cutoff_count, c.tried ? 1u : 0u);
  }
}

TEST(ZeroWindow, NullMoveVetoFromAnUpperEntry) {
  const char* fen = "3rk2r/5ppp/8/8/8/8/5PPP/3RK2R w - - 0 1";
  const int beta = -MATE + 100;
  // An upper bound below beta, too shallow for a cutoff, forbids the null move.
  struct Case {
    int flag;
    int value;
    bool vetoed;
  };
  const Case cases[] = {{TT_UPPER, beta - 1, true}, {TT_UPPER, beta, false}, {TT_LOWER, beta - 1, false},
                        {TT_EXACT, beta - 1, false}};
  for (const Case& c : cases) {
    Engine& e = setup(fen);
    tt_store(e.search.tt, e.worker.pos.key, 1, 0, c.flag, c.value, NULL_MOVE);
    search_zero_window(e.worker, beta, 1, 1);
    EXPECT_EQ(e.worker.stats.null_try_count, c.vetoed ? 0u : 1u) << c.flag << " " << c.value;
  }
}

TEST(MoveStackGuard, ShortStackMakesALeaf) {
  Engine& e = setup(START);
  MoveList& root = e.worker.plies[0].moves;
  root.end = e.worker.move_stack + MOVE_STACK_SIZE - MOVE_STACK_RESERVE + 1;
  e.worker.plies[0].pv[1] = 0x12345;  // the field after the stack must stay untouched
  const int seen = evaluate(e.worker, -50, 50);
  const int score = search_pv(e.worker, -50, 50, 1, 6);
  EXPECT_EQ(score, seen < -50 ? -50 : seen > 50 ? 50 : seen);
  const int zw = search_zero_window(e.worker, 1, 1, 6);
  EXPECT_TRUE(zw == 0 || zw == 1);
  EXPECT_EQ(e.worker.plies[0].pv[1], 0x12345u);
  // With room left the same node searches its moves.
  root.end = e.worker.move_stack + MOVE_STACK_SIZE - MOVE_STACK_RESERVE - 40;
  search_pv(e.worker, -50, 50, 1, 2);
  EXPECT_GT(e.worker.stats.node_count, 0u);
}

TEST(PVRows, UpdateCopiesTheChildRowUpToItsEnd) {
  static Worker s;
  std::memset(&s, 0, sizeof s);
  s.plies[4].pv[4] = 11;
  s.plies[4].pv[5] = 12;
  s.plies[4].pv[6] = 0;
  s.plies[4].pv[7] = 99;  // beyond the end: not copied
  s.plies[3].pv[7] = 77;
  update_pv_row(s, 10, 3);
  EXPECT_EQ(s.plies[3].pv[3], 10u);
  EXPECT_EQ(s.plies[3].pv[4], 11u);
  EXPECT_EQ(s.plies[3].pv[5], 12u);
  EXPECT_EQ(s.plies[3].pv[6], 0u);
  EXPECT_EQ(s.plies[3].pv[7], 77u);
  // The last ply has no child row.
  update_pv_row(s, 5, 63);
  EXPECT_EQ(s.plies[63].pv[63], 5u);
}

// A node that answers from the table, or as a draw, searches no child: its row must not
// end in the moves another node left in the child's row, or the line printed would carry
// them (a check that does not mate after a mate score).
TEST(PVRows, NodesWithoutChildrenLeaveNoOtherRowBehind) {
  struct Case {
    const char* fen;
    const char* before;  // played to reach the node at ply 1
    bool table_answer;   // an exact entry answers the node, else the position is a draw
  };
  const Case cases[] = {
      {"4k3/8/8/8/8/8/4K3/R6R w - - 0 1", "a1a7", true},
      {"4k3/8/8/8/8/8/4K3/R6R w - - 100 80", "a1a7", false},
  };
  for (const Case& c : cases) {
    Engine& e = setup(c.fen);
    play(e, c.before);
    Worker& w = e.worker;
    const Move reply = text_to_move("e8d8", w.pos);
    make_move(w.pos, reply);
    const Move foreign = text_to_move("h1d1", w.pos);  // legal after the reply, yet no mate
    unmake_move(w.pos);
    if (c.table_answer) tt_store(e.search.tt, w.pos.key, 1, 5, TT_EXACT, -(MATE - 3), reply);
    w.plies[1].pv[1] = foreign;
    w.plies[2].pv[2] = foreign;
    w.plies[2].pv[3] = NULL_MOVE;
    const int score = search_pv(w, -MATE, MATE, 1, 3);
    if (c.table_answer) {
      EXPECT_EQ(score, -(MATE - 3)) << c.fen;
      EXPECT_EQ(w.plies[1].pv[1], reply) << c.fen;
      EXPECT_EQ(w.plies[1].pv[2], NULL_MOVE) << c.fen;
    } else {
      EXPECT_EQ(score, 0) << c.fen;
      EXPECT_EQ(w.plies[1].pv[1], NULL_MOVE) << c.fen;
    }
  }
}

TEST(PVLines, InsertKeepsDeepestBestFirst) {
  Engine& e = setup(START);
  e.search.limits.multipv = 3;
  e.worker.lines = 3;  // as the search's start sets it
  for (PVLine& l : e.worker.pv_lines) {
    l.score = -MATE;
    l.depth = 0;
    std::memset(l.moves, 0, sizeof l.moves);
  }
  auto insert = [&](Move first, int depth, int score) {
    e.worker.plies[0].pv[0] = first;
    e.worker.plies[0].pv[1] = 0;
    insert_pv_line(e.worker, depth, score);
  };
  auto order = [&] {
    std::string s;
    for (int k = 0; k < 3; ++k) s += std::to_string(e.worker.pv_lines[k].moves[0]) + ":" + std::to_string(e.worker.pv_lines[k].depth) + ":" + std::to_string(e.worker.pv_lines[k].score) + " ";
    return s;
  };
  insert(1, 1, 50);
  EXPECT_EQ(order(), "1:1:50 0:0:-30000 0:0:-30000 ");
  insert(2, 1, 20);
  EXPECT_EQ(order(), "1:1:50 2:1:20 0:0:-30000 ");
  insert(3, 1, 80);  // fills the empty last line, then sorts first
  EXPECT_EQ(order(), "3:1:80 1:1:50 2:1:20 ");
  insert(4, 2, 10);  // replaces the last (worst) line; a deeper line sorts first
  EXPECT_EQ(order(), "4:2:10 3:1:80 1:1:50 ");
  insert(5, 2, 30);
  EXPECT_EQ(order(), "5:2:30 4:2:10 3:1:80 ");
  EXPECT_EQ(e.worker.pv_lines[0].bound, 0);

  // One line: always overwritten.
  e.search.limits.multipv = 1;
  e.worker.lines = 1;
  insert(6, 3, -100);
  EXPECT_EQ(e.worker.pv_lines[0].moves[0], 6u);
  EXPECT_EQ(e.worker.pv_lines[0].score, -100);
}

TEST(MateLimit, AnyMateWithinTheLimit) {
  Engine& e = setup(START);
  struct Case {
    int mate;
    int score;
    bool ends;
  };
  const Case cases[] = {
      {2, MATE - 3, true},   {2, MATE - 1, true},   {2, MATE - 4, true}, {2, MATE - 5, false},
      {1, MATE - 1, true},   {1, MATE - 3, false},  {2, 500, false},     {2, -(MATE - 2), false},
      {32, MATE_BOUND, true}, {31, MATE_BOUND, false}, {5, MATE_BOUND - 1, false},
  };
  for (const Case& c : cases) {
    e.search.limits.mate = c.mate;
    EXPECT_EQ(check_mate_target(e.worker, c.score), c.ends) << c.mate << " " << c.score;
  }
}
