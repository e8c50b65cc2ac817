// Move text: coordinate moves, promotions, castling read in every form and written
// per dialect, and the en-passant flag of a parsed double step.
#include <gtest/gtest.h>

#include <string>

#include "board/fen.h"
#include "board/movetext.h"
#include "board/position.h"
#include "support/fixtures.h"

using namespace vorn;

namespace {

Position& pos = test_position();

std::string text(Move m, Dialect dialect) {
  char buffer[8];
  move_to_text(buffer, m, pos, dialect);
  return buffer;
}

TEST(MoveText, StartPositionWords) {
  set_start_position(pos);
  EXPECT_EQ(text_to_move("e2e4", pos), make_move_word(28, 12, 0, PAWN));  // no black pawn can reply
  EXPECT_EQ(text_to_move("g1f3", pos), make_move_word(21, 6, 0, KNIGHT));
  EXPECT_EQ(text_to_move("e2e5", pos), make_move_word(36, 12, 0, PAWN));  // no legality test
  EXPECT_EQ(text_to_move("d1d7", pos), make_move_word(51, 3, PAWN, QUEEN));
  EXPECT_EQ(text_to_move("O-O", pos), CASTLE_WK);  // although castling is impossible here
  EXPECT_EQ(text_to_move("0-0", pos), CASTLE_WK);
  EXPECT_EQ(text_to_move("O-O-O", pos), CASTLE_WQ);
  EXPECT_EQ(text_to_move("0-0-0", pos), CASTLE_WQ);
  EXPECT_EQ(text_to_move("e2e4 ", pos), INVALID_MOVE);  // the fifth character is no piece
}

TEST(MoveText, RefusedText) {
  set_start_position(pos);
  const char* const bad[] = {
      "",      "e",     "e2",    "e2e",   "O-",    "o-o",   "e3e4",   // no white piece on e3
      "e7e5",  "e1e2",                                                  // black piece, own piece
      "e2e3x", "a2a1Q", "i2i4",  "e0e4",  "e2e9",  "E2E4",  "e2\xff" "4",
      "O-O-",  "0-0-O",
  };
  for (const char* t : bad) EXPECT_EQ(text_to_move(t, pos), INVALID_MOVE) << '"' << t << '"';
}

TEST(MoveText, Promotions) {
  load("1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1");
  EXPECT_EQ(text_to_move("a7a8q", pos), make_move_word(56, 48, 0, PAWN, QUEEN));
  EXPECT_EQ(text_to_move("a7b8n", pos), make_move_word(57, 48, ROOK, PAWN, KNIGHT));
  EXPECT_EQ(text_to_move("a7a8r", pos), make_move_word(56, 48, 0, PAWN, ROOK));
  EXPECT_EQ(text_to_move("a7a8bx", pos), make_move_word(56, 48, 0, PAWN, BISHOP));  // the rest is ignored
  EXPECT_EQ(text_to_move("a7a8Q", pos), INVALID_MOVE);
  EXPECT_EQ(text_to_move("a7a8k", pos), INVALID_MOVE);
  EXPECT_EQ(text(make_move_word(57, 48, ROOK, PAWN, KNIGHT), FEN_STANDARD), "a7b8n");
  EXPECT_EQ(text(make_move_word(56, 48, 0, PAWN, QUEEN), FEN_ARENA), "a7a8q");
}

TEST(MoveText, CastlingTextInEveryForm) {
  load("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
  EXPECT_EQ(text_to_move("e1g1", pos), CASTLE_WK);
  EXPECT_EQ(text_to_move("e1h1", pos), CASTLE_WK);
  EXPECT_EQ(text_to_move("e1c1", pos), CASTLE_WQ);
  EXPECT_EQ(text_to_move("e1a1", pos), CASTLE_WQ);
  EXPECT_EQ(text_to_move("e1f1", pos), make_move_word(5, 4, 0, KING));
  load("r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1");
  EXPECT_EQ(text_to_move("e8g8", pos), CASTLE_BK);
  EXPECT_EQ(text_to_move("e8a8", pos), CASTLE_BQ);
  EXPECT_EQ(text_to_move("O-O", pos), CASTLE_BK);
  EXPECT_EQ(text_to_move("0-0-0", pos), CASTLE_BQ);
  // The two-square king move from e1 is castling even without the right.
  load("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
  EXPECT_EQ(text_to_move("e1g1", pos), CASTLE_WK);
  EXPECT_EQ(text_to_move("e1c1", pos), CASTLE_WQ);
}

TEST(MoveText, WritingCastlingByDialect) {
  load("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
  struct Case {
    Move m;
    const char *standard, *chess960, *arena;
  } cases[] = {
      {CASTLE_WK, "e1g1", "e1h1", "O-O"},
      {CASTLE_WQ, "e1c1", "e1a1", "O-O-O"},
      {CASTLE_BK, "e8g8", "e8h8", "O-O"},  // black words written from a white-to-move position
      {CASTLE_BQ, "e8c8", "e8a8", "O-O-O"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(text(c.m, FEN_STANDARD), c.standard);
    EXPECT_EQ(text(c.m, FEN_XFEN), c.standard);
    EXPECT_EQ(text(c.m, FEN_CHESS960), c.chess960);
    EXPECT_EQ(text(c.m, FEN_ARENA), c.arena);
  }
}

// Chess960: the king takes its own rook; the fixed e1 texts would name a king that is
// not there, so every dialect but Arena writes the king-and-rook form.
TEST(MoveText, Chess960Castling) {
  load("1r4kr/8/8/8/8/8/8/RK5R w HAhb - 0 1");
  EXPECT_EQ(text_to_move("b1a1", pos), CASTLE_WQ);
  EXPECT_EQ(text_to_move("b1h1", pos), CASTLE_WK);
  EXPECT_EQ(text(CASTLE_WQ, FEN_CHESS960), "b1a1");
  EXPECT_EQ(text(CASTLE_WQ, FEN_STANDARD), "b1a1");
  EXPECT_EQ(text(CASTLE_WQ, FEN_XFEN), "b1a1");
  EXPECT_EQ(text(CASTLE_WQ, FEN_ARENA), "O-O-O");
  EXPECT_EQ(text(CASTLE_BK, FEN_STANDARD), "g8h8");
  EXPECT_EQ(text(CASTLE_BQ, FEN_CHESS960), "g8b8");
  EXPECT_EQ(text(CASTLE_BQ, FEN_ARENA), "O-O-O");

  // King on e1 but the king-side rook not in its corner: still the Chess960 form.
  load("4k3/8/8/8/8/8/8/R3KR2 w FA - 0 1");
  EXPECT_EQ(text(CASTLE_WK, FEN_STANDARD), "e1f1");
  EXPECT_EQ(text(CASTLE_WQ, FEN_STANDARD), "e1c1");
  EXPECT_EQ(text_to_move("e1f1", pos), CASTLE_WK);
  EXPECT_EQ(text_to_move("e1g1", pos), CASTLE_WK);
}

TEST(MoveText, EnPassantFlagOfADoubleStep) {
  struct Case {
    const char* fen;
    const char* move;
    bool flag;
  } cases[] = {
      {"4k3/3p4/8/4P3/8/8/8/4K3 b - - 0 1", "d7d5", true},
      {"4k3/3p4/8/8/4P3/8/8/4K3 b - - 0 1", "d7d5", false},           // nobody beside d5
      {"4k3/3p4/8/K3P2r/8/8/8/8 b - - 0 1", "d7d5", false},           // exd6 would expose the king
      {"4k3/8/8/8/3p1p2/8/4P3/4K3 w - - 0 1", "e2e4", true},
      {"8/8/8/8/k2p3R/8/4P3/4K3 w - - 0 1", "e2e4", false},           // both pawns leave the rank
      {"8/8/8/8/k2p1p1R/8/4P3/4K3 w - - 0 1", "e2e4", true},          // the other pawn still shields
      {"8/8/8/8/3p4/8/4P3/4K1k1 w - - 0 1", "e2e3", false},           // a single step never
      {"4k3/3p4/8/4P3/8/8/8/4K3 b - - 0 1", "d7d6", false},
  };
  for (const Case& c : cases) {
    load(c.fen);
    Move m = text_to_move(c.move, pos);
    ASSERT_NE(m, INVALID_MOVE) << c.fen;
    EXPECT_EQ((m & EP_POSSIBLE) != 0, c.flag) << c.fen << " " << c.move;
  }
  // An en-passant capture is an ordinary pawn move with nothing captured on its target.
  load("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1");
  EXPECT_EQ(text_to_move("e5d6", pos), make_move_word(43, 36, 0, PAWN));
}

TEST(MoveText, OrdinaryWordsAndTheNullMove) {
  set_start_position(pos);
  EXPECT_EQ(text(make_move_word(28, 12, 0, PAWN), FEN_STANDARD), "e2e4");
  EXPECT_EQ(text(make_move_word(63, 0, 0, ROOK), FEN_CHESS960), "a1h8");
  EXPECT_EQ(text(NULL_MOVE, FEN_STANDARD), "a1a1");
  // Reading back what was written gives the same word.
  load("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
  const char* const moves[] = {"e5f7", "d5e6", "a2a4", "e1g1", "e1c1", "f3h3", "g2h3"};
  for (const char* t : moves) EXPECT_EQ(text(text_to_move(t, pos), FEN_STANDARD), t);
}

}  // namespace
