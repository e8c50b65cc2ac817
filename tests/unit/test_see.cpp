// Exchange evaluation on small fixtures: plain exchanges, x-rays behind the mover and behind
// later attackers, the king that may not recapture into an attacked square.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "board/fen.h"
#include "board/makemove.h"
#include "board/position.h"
#include "movegen/movegen.h"
#include "movegen/see.h"
#include "support/fixtures.h"

using namespace vorn;

namespace {

struct SeeCase {
  const char* fen;
  const char* from;
  const char* to;
  int expected;
};

TEST(StaticExchange, Cases) {
  const SeeCase cases[] = {
      // Pawn takes a knight defended by a pawn.
      {"4k3/8/3p4/4n3/3P4/8/8/4K3 w - - 0 1", "d4", "e5", 210},
      // Queen takes a pawn defended by a pawn.
      {"4k3/8/3p4/4p3/8/8/8/K3Q3 w - - 0 1", "e1", "e5", -850},
      // The rook on e1 joins once the rook on e2 has gone.
      {"4k3/4r3/8/4p3/8/8/4R3/K3R3 w - - 0 1", "e2", "e5", 100},
      // No recapture: the captured piece's value.
      {"4k3/8/8/4n3/8/8/4R3/K7 w - - 0 1", "e2", "e5", 310},
      // A quiet move to an empty, unattacked square.
      {"k7/8/8/8/8/8/4R3/K7 w - - 0 1", "e2", "e5", 0},
      // The queen on d1 counts behind the rook on d4 although it does not reach e4.
      {"4k3/8/8/5p2/3Rn3/8/8/3QK3 w - - 0 1", "d4", "e4", -110},
      // The king may not recapture while the bishop still bears on e5.
      {"8/8/3k4/4p3/8/8/1B6/K3R3 w - - 0 1", "e1", "e5", 100},
      // Without the bishop the king's recapture stands.
      {"8/8/3k4/4p3/8/8/8/K3R3 w - - 0 1", "e1", "e5", -420},
      // The rook on e3 uncovers the queen on d3 along the rank, which so takes twice.
      {"k3r3/8/8/8/4n2r/3QR3/K7/8 w - - 0 1", "d3", "e4", -120},
      // Black to move: the same rules from the other side.
      {"4k3/8/8/3p4/4P3/5P2/8/4K3 b - - 0 1", "d5", "e4", 0},
  };
  for (const SeeCase& c : cases) {
    const Position& pos = load(c.fen);
    const Move m = move_on(pos, c.from, c.to);
    EXPECT_EQ(static_exchange(m, pos), c.expected) << c.fen << " " << c.from << c.to;
    EXPECT_EQ(exchange_loses(m, pos), c.expected < 0) << c.fen << " " << c.from << c.to;
  }
}

TEST(StaticExchange, LeavesThePositionUntouched) {
  const Position& pos = load("k3r3/8/8/8/4n2r/3QR3/K7/8 w - - 0 1");
  static Position before;
  std::memcpy(&before, &pos, sizeof pos);
  static_exchange(move_on(pos, "d3", "e4"), pos);
  EXPECT_EQ(std::memcmp(&before, &pos, sizeof pos), 0);
}

// Every legal move of the perft positions and of a crowded slider position: the result
// stays within the material on the board (the gain list never runs past its end), and the
// short answer of exchange_loses agrees with its sign.
TEST(StaticExchange, BoundedOverManyPositions) {
  std::vector<std::string> fens = data_fens();
  ASSERT_GT(fens.size(), 20u);
  fens.insert(fens.begin(), {"qqqqkqqq/rrrrrrrr/8/8/8/8/RRRRRRRR/QQQQKQQQ w - - 0 1",
                             "r1q1k1r1/1b1n1b2/q1r1q1r1/3RrQ2/2BqQb2/1Q1R1R1Q/1B1N1B2/R1Q1K1R1 w - - 0 1"});
  static ScoredMove storage[256];
  int checked = 0;
  for (const std::string& fen : fens) {
    Position& pos = load(fen.c_str());
    MoveList list;
    movelist_init(list, storage, pos);
    generate_moves(list);
    for (ScoredMove* sm = list.begin; sm != list.end; ++sm) {
      if (is_special(sm->move)) continue;
      int v = static_exchange(sm->move, pos);
      EXPECT_LE(v, 30000) << fen;
      EXPECT_GE(v, -30000) << fen;
      EXPECT_EQ(exchange_loses(sm->move, pos), v < 0) << fen << " " << sm->move;
      ++checked;
    }
  }
  EXPECT_GT(checked, 200);
}

}  // namespace
