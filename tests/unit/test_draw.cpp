// The draw rules of the game record: fifty moves, threefold repetition, dead material.
#include <gtest/gtest.h>

#include "board/draw.h"
#include "board/fen.h"
#include "board/makemove.h"
#include "board/movetext.h"

using namespace vorn;

namespace {

Position& at(const char* fen) {
  static Position pos;
  EXPECT_EQ(parse_fen(pos, fen, nullptr), 1) << fen;
  return pos;
}

void play(Position& pos, const char* moves) {
  char word[8];
  for (const char* p = moves; *p;) {
    int n = 0;
    while (*p && *p != ' ') word[n++] = *p++;
    word[n] = 0;
    while (*p == ' ') ++p;
    make_move(pos, text_to_move(word, pos));
  }
}

TEST(DrawRules, InsufficientMaterial) {
  struct Case {
    const char* fen;
    bool drawn;
  } cases[] = {
      {"8/8/4k3/8/8/4K3/8/8 w - - 0 1", true},
      {"8/8/4k3/8/3n4/4K3/8/8 w - - 0 1", true},
      {"8/8/4k3/8/3B4/4K3/8/8 b - - 0 1", true},
      {"8/8/4k3/8/8/4K3/8/2B1b3 w - - 0 1", true},      // both bishops on dark squares
      {"8/8/3bk3/8/8/4K3/8/2B1B3 w - - 0 1", true},     // three, all on dark squares
      {"8/8/4k3/8/8/4K3/8/2B2b2 w - - 0 1", false},     // opposite colours
      {"8/8/4k3/8/8/4K3/8/2N1n3 w - - 0 1", false},     // two knights can be mated into
      {"8/8/4k3/8/8/4K3/8/2B1n3 w - - 0 1", false},
      {"8/8/4k3/8/8/4K3/4P3/8 w - - 0 1", false},
      {"8/8/4k3/8/8/4K3/8/4R3 w - - 0 1", false},
      {"8/8/4k3/8/8/4K3/8/4q3 w - - 0 1", false},
  };
  for (const Case& c : cases) EXPECT_EQ(insufficient_material(at(c.fen)), c.drawn) << c.fen;
}

TEST(DrawRules, FiftyMovesCountPlies) {
  Position& pos = at("8/8/4k3/8/8/4K3/8/4R3 w - - 98 80");
  EXPECT_FALSE(fifty_move_rule(pos));
  play(pos, "e1b1");
  EXPECT_FALSE(fifty_move_rule(pos));
  play(pos, "e6d5");
  EXPECT_TRUE(fifty_move_rule(pos));
  EXPECT_TRUE(game_drawn(pos));
}

TEST(DrawRules, ThirdOccurrenceWithinTheReversibleMoves) {
  Position& pos = at("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  play(pos, "g1f3 g8f6 f3g1 f6g8");
  EXPECT_FALSE(threefold_repetition(pos));  // the second time
  play(pos, "g1f3 g8f6 f3g1");
  EXPECT_FALSE(threefold_repetition(pos));
  play(pos, "f6g8");
  EXPECT_TRUE(threefold_repetition(pos));
  // A pawn move in between starts the count afresh.
  Position& other = at("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  play(other, "g1f3 g8f6 f3g1 f6g8 e2e4 e7e5 g1f3 g8f6 f3g1 f6g8");
  EXPECT_FALSE(threefold_repetition(other));
  play(other, "g1f3 g8f6 f3g1 f6g8");
  EXPECT_TRUE(threefold_repetition(other));
}

TEST(DrawRules, FenClockLongerThanTheRecord) {
  // A clock beyond the recorded plies looks back no further than the record.
  Position& pos = at("7k/8/8/8/8/8/8/K7 w - - 60 80");
  play(pos, "a1b1 h8g8 b1a1 g8h8 a1b1 h8g8 b1a1");
  EXPECT_FALSE(threefold_repetition(pos));
  play(pos, "g8h8");
  EXPECT_TRUE(threefold_repetition(pos));
}

}  // namespace
