// Attackers of a square, pins, and the legality of en-passant captures.
#include <gtest/gtest.h>

#include "board/fen.h"
#include "board/position.h"
#include "bitboard/attacks.h"
#include "board/checks.h"

using namespace vorn;

namespace {

int sq(const char* name) { return (name[0] - 'a') + 8 * (name[1] - '1'); }

Bitboard squares(std::initializer_list<const char*> names) {
  Bitboard b = 0;
  for (const char* n : names) b |= bit(sq(n));
  return b;
}

Position& load(const char* fen) {
  static Position pos;
  int file_castling = 0;
  EXPECT_EQ(parse_fen(pos, fen, &file_castling), 1) << fen;
  return pos;
}

TEST(Checks, AttackersInTheStartPosition) {
  Position pos;
  set_start_position(pos);
  EXPECT_EQ(attackers_of(pos, WHITE, sq("f3")), squares({"e2", "g2", "g1"}));
  EXPECT_EQ(attackers_of(pos, BLACK, sq("e4")), 0ull);
  EXPECT_EQ(attackers_of(pos, BLACK, sq("f6")), squares({"e7", "g7", "g8"}));
}

TEST(Checks, AttackersIncludeTheKingAndOnlyTheFrontSlider) {
  Position& pos = load("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
  EXPECT_EQ(attackers_of(pos, WHITE, sq("d2")), squares({"e1"}));

  // Rook a1 behind queen c1 on the first rank: only the queen reaches e1's neighbour d1.
  Position& p2 = load("4k3/8/8/8/8/8/8/R1Q1K3 w - - 0 1");
  EXPECT_EQ(attackers_of(p2, WHITE, sq("d1")), squares({"c1", "e1"}));
  p2.occupied &= ~bit(sq("c1"));
  EXPECT_EQ(attackers_of(p2, WHITE, sq("d1")), squares({"a1", "c1", "e1"}));
}

TEST(Checks, AttackersOfEveryKind) {
  Position& pos = load("3r1k2/b7/2n5/4p3/7q/8/8/4K3 w - - 0 1");
  EXPECT_EQ(attackers_of(pos, BLACK, sq("d4")), squares({"e5", "c6", "a7", "d8", "h4"}));
  EXPECT_EQ(attackers_of(pos, BLACK, sq("e7")), squares({"f8", "c6", "h4"}));
  EXPECT_EQ(attackers_of(pos, WHITE, sq("f1")), squares({"e1"}));
}

TEST(Checks, PinnedAlongTheKingLineOnly) {
  struct Case {
    const char* fen;
    const char* square;
    int pinned;
  } cases[] = {
      {"4r1k1/8/8/8/8/8/4N3/4K3 w - - 0 1", "e2", 1},   // rook behind the knight on the file
      {"4b1k1/8/8/8/8/8/4N3/4K3 w - - 0 1", "e2", 0},   // a bishop does not move along a file
      {"6k1/8/8/8/8/2b5/3N4/4K3 w - - 0 1", "d2", 1},   // bishop on the diagonal
      {"6k1/8/8/8/8/2r5/3N4/4K3 w - - 0 1", "d2", 0},   // a rook does not move diagonally
      {"6k1/8/8/8/4q3/8/4B3/4K3 w - - 0 1", "e2", 1},   // a queen pins along any line
      {"4r1k1/8/8/4P3/8/8/4N3/4K3 w - - 0 1", "e2", 0}, // another piece stands in between
      {"6k1/8/8/8/8/8/1N6/r3K3 w - - 0 1", "b2", 0},    // not on a line with the king
  };
  for (const Case& c : cases) {
    Position& pos = load(c.fen);
    EXPECT_EQ(is_pinned(pos, WHITE, sq(c.square)), c.pinned) << c.fen;
  }
}

TEST(Checks, EnPassantCountAfterADoubleStep) {
  struct Case {
    const char* fen;
    const char* passed;
    int count;
  } cases[] = {
      {"4k3/8/8/8/3p1p2/8/4P3/4K3 w - - 0 1", "e3", 2},       // two pawns beside the destination
      {"8/8/8/8/k2p3R/8/4P3/4K3 w - - 0 1", "e3", 0},         // both pawns leave the rank: rook hits king
      {"8/8/8/8/k2p1p1R/8/4P3/4K3 w - - 0 1", "e3", 2},       // the other pawn still shields the king
      {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", "e3", 0},           // nobody beside the destination
      {"1b2k3/3p4/8/4P3/8/8/7K/8 b - - 0 1", "d6", 1},        // pinned on the diagonal through d6
      {"3rk3/4p3/8/3P4/8/8/8/3K4 b - - 0 1", "e6", 0},        // pinned along its file
      {"4k2b/3p4/8/4P3/8/2K5/8/8 b - - 0 1", "d6", 0},        // pinned on a diagonal it would leave
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "e3", 0},
  };
  for (const Case& c : cases) {
    Position& pos = load(c.fen);
    EXPECT_EQ(ep_capture_count(pos, sq(c.passed)), c.count) << c.fen;
  }
}

TEST(Checks, EnPassantCaptureLegality) {
  struct Case {
    const char* fen;
    const char* ep;
    const char* from;
    bool legal;
  } cases[] = {
      {"1b2k3/8/8/3pP3/8/8/7K/8 w - - 0 1", "d6", "e5", true},     // stays on its pin line
      {"8/8/8/KPp4r/8/8/8/7k w - - 0 1", "c6", "b5", false},       // both leave the rank
      {"8/5bk1/8/2Pp4/8/1K6/8/8 w - - 0 1", "d6", "c5", false},    // the taken pawn shielded b3
      {"4k3/8/8/3pP3/8/8/8/4K3 w - - 0 1", "d6", "e5", true},
      {"4k3/8/8/2KpP2r/8/8/8/8 w - - 0 1", "d6", "e5", false},     // king on the same rank
      {"4k3/8/8/r1pP1K2/8/8/8/8 w - - 0 1", "c6", "d5", false},
      {"4k3/4r3/8/3pP3/8/8/8/4K3 w - - 0 1", "d6", "e5", false},   // pinned along its file
  };
  for (const Case& c : cases) {
    Position& pos = load(c.fen);
    // The reader keeps only a usable en-passant square, so it is set here by hand.
    pos.ep_square = sq(c.ep);
    EXPECT_EQ(ep_capture_legal(pos, sq(c.from)), c.legal) << c.fen;
  }
}

}  // namespace
