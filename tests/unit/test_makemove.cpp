// make_move / unmake_move on hand-built words: en passant, rights, Chess960 castling,
// the null move and promotions.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include "board/fen.h"
#include "board/makemove.h"
#include "board/position.h"
#include "board/zobrist.h"
#include "support/fixtures.h"

using namespace vorn;

namespace {

Position& pos = test_position();
Position saved;

// The incremental fields agree with their from-scratch values.
void expect_consistent() {
  EXPECT_EQ(pos.key, compute_key(pos));
  EXPECT_EQ(pos.pawn_key, compute_pawn_key(pos));
  for (int c = 0; c < 2; ++c) {
    EXPECT_EQ(pos.material[c], compute_material(pos, c));
    EXPECT_EQ(pos.psq[c], compute_psq(pos, c));
  }
  EXPECT_EQ(pos.occupied, pos.pieces[WHITE][0] | pos.pieces[BLACK][0]);
}

// The bytes of every field before the undo stack.
constexpr size_t FIELDS = offsetof(Position, move_number) + sizeof(int32_t);

// Everything but the undo entry just used is as it was.
void expect_restored() { EXPECT_EQ(std::memcmp(&pos, &saved, FIELDS), 0); }

TEST(MakeMove, EnPassantDoubleStepAndCapture) {
  load("4k3/3p4/8/4P3/8/8/8/4K3 b - - 0 1");
  const Key before = pos.key;
  saved = pos;
  make_move(pos, make_move_word(35, 51, 0, PAWN) | EP_POSSIBLE);  // d7d5
  EXPECT_EQ(pos.ep_square, 43);                                  // d6
  EXPECT_EQ(pos.key, compute_key(pos));
  EXPECT_EQ(pos.key ^ before, zobrist.ep_key ^ zobrist.side_key ^ zobrist.piece_key[BLACK][PAWN][51] ^
                                  zobrist.piece_key[BLACK][PAWN][35]);
  EXPECT_EQ(pos.halfmove_clock, 0);
  EXPECT_EQ(pos.move_number, 2);

  const Position after_step = pos;
  make_move(pos, make_move_word(43, 36, 0, PAWN));  // e5xd6
  EXPECT_EQ(pos.board[35], NO_PIECE);
  EXPECT_EQ(pos.board[43], PAWN);
  EXPECT_FALSE(pos.pieces[BLACK][PAWN] & bit(35));
  EXPECT_EQ(pos.material[BLACK], 0);
  EXPECT_EQ(pos.ep_square, NO_SQUARE);
  EXPECT_EQ(pos.pawn_key, zobrist.piece_key[WHITE][PAWN][43]);
  expect_consistent();

  unmake_move(pos);
  EXPECT_EQ(std::memcmp(&pos, &after_step, FIELDS), 0);
  EXPECT_EQ(pos.board[35], PAWN);
  EXPECT_EQ(pos.board[43], NO_PIECE);
  unmake_move(pos);
  expect_restored();
}

TEST(MakeMove, DoubleStepWithoutFlagLeavesNoEnPassantSquare) {
  load("4k3/3p4/8/4P3/8/8/8/4K3 b - - 0 1");
  make_move(pos, make_move_word(35, 51, 0, PAWN));
  EXPECT_EQ(pos.ep_square, NO_SQUARE);
  EXPECT_EQ(pos.pawn_key, zobrist.piece_key[WHITE][PAWN][36] ^ zobrist.piece_key[BLACK][PAWN][35]);
  expect_consistent();
}

// Which rights survive a move: a captured rook on its origin, a rook leaving its
// origin, and any king move.
TEST(MakeMove, CastlingRightsFollowRooksAndKings) {
  struct Case {
    const char* fen;
    Move move;
    int rights;
  } cases[] = {
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", make_move_word(63, 7, ROOK, ROOK), 2 | 8},  // Rxh8
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", make_move_word(1, 0, 0, ROOK), 1 | 4 | 8},  // Ra1-b1
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", make_move_word(13, 4, 0, KING), 4 | 8},     // Ke2
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", make_move_word(0, 56, ROOK, ROOK), 1 | 4},  // Rxa1
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", CASTLE_WK, 4 | 8},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", CASTLE_BQ, 1 | 2},
      // Chess960: the king-side rook on g1 is the one named; the h1 rook is not.
      {"4k3/8/8/8/8/8/8/4K1RR w G - 0 1", make_move_word(15, 7, 0, ROOK), 1},
      {"4k3/8/8/8/8/8/8/4K1RR w G - 0 1", make_move_word(14, 6, 0, ROOK), 0},
  };
  for (const Case& c : cases) {
    load(c.fen);
    saved = pos;
    make_move(pos, c.move);
    EXPECT_EQ(pos.castling, c.rights) << c.fen << " " << c.move;
    expect_consistent();
    unmake_move(pos);
    expect_restored();
  }
}

TEST(MakeMove, StandardCastlingPlacesKingAndRook) {
  load("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
  const int psq_before = pos.psq[WHITE];
  saved = pos;
  make_move(pos, CASTLE_WQ);
  EXPECT_EQ(pos.board[2], KING);
  EXPECT_EQ(pos.board[3], ROOK);
  EXPECT_EQ(pos.board[0], NO_PIECE);
  EXPECT_EQ(pos.board[4], NO_PIECE);
  EXPECT_EQ(pos.king_square[WHITE], 2);
  EXPECT_EQ(pos.psq[WHITE], psq_before + 23 - psq_table[WHITE][KING][4] - psq_table[WHITE][ROOK][0]);
  expect_consistent();
  unmake_move(pos);
  expect_restored();
}

// Chess960 castlings in which a piece starts on its own or the other's destination.
TEST(MakeMove, Chess960OverlappingCastling) {
  struct Case {
    const char* fen;
    Move move;
    int king_to, rook_to;
  } cases[] = {
      {"4k3/8/8/8/8/8/8/5KR1 w G - 0 1", CASTLE_WK, 6, 5},     // king f1, rook g1: they swap
      {"4k3/8/8/8/8/8/8/6KR w H - 0 1", CASTLE_WK, 6, 5},      // king already on g1
      {"4k3/8/8/8/8/8/8/2RK4 w C - 0 1", CASTLE_WQ, 2, 3},     // rook c1, king d1: swap
      {"4k3/8/8/8/8/8/8/RK6 w A - 0 1", CASTLE_WQ, 2, 3},      // king b1, rook a1
      {"2rk4/8/8/8/8/8/8/4K3 b c - 0 1", CASTLE_BQ, 58, 59},   // rook c8, king d8: swap
      {"3rk3/8/8/8/8/8/8/4K3 b d - 0 1", CASTLE_BQ, 58, 59},   // rook already on d8
  };
  for (const Case& c : cases) {
    load(c.fen);
    const int colour = pos.side;
    saved = pos;
    make_move(pos, c.move);
    EXPECT_EQ(pos.board[c.king_to], KING) << c.fen;
    EXPECT_EQ(pos.board[c.rook_to], ROOK) << c.fen;
    EXPECT_EQ(pos.pieces[colour][KING], bit(c.king_to)) << c.fen;
    EXPECT_EQ(pos.pieces[colour][ROOK], bit(c.rook_to)) << c.fen;
    EXPECT_EQ(pos.pieces[colour][0] & ~(pos.pieces[colour][KING] | pos.pieces[colour][ROOK]), 0u) << c.fen;
    EXPECT_EQ(pos.king_square[colour], c.king_to);
    EXPECT_EQ(pos.castling, 0);
    expect_consistent();
    unmake_move(pos);
    expect_restored();
  }
}

TEST(MakeMove, NullMove) {
  load("4k3/8/8/8/3pP3/8/8/4K3 b - e3 5 9");
  ASSERT_EQ(pos.ep_square, 20);
  saved = pos;
  const Key predicted = key_after_move(pos, NULL_MOVE);
  make_move(pos, NULL_MOVE);
  EXPECT_EQ(pos.key, predicted);
  EXPECT_EQ(pos.side, WHITE);
  EXPECT_EQ(pos.ep_square, NO_SQUARE);
  EXPECT_EQ(pos.halfmove_clock, 6);
  EXPECT_EQ(pos.ply, 1);
  EXPECT_EQ(pos.move_number, 10);  // black passed
  EXPECT_EQ(pos.history[0].move, NULL_MOVE);
  expect_consistent();
  make_move(pos, NULL_MOVE);
  EXPECT_EQ(pos.move_number, 10);  // white passing does not count
  unmake_move(pos);
  unmake_move(pos);
  expect_restored();
}

TEST(MakeMove, CapturePromotionAndItsTakeBack) {
  load("r3k2r/6P1/8/8/8/8/8/4K3 w kq - 0 1");
  saved = pos;
  make_move(pos, make_move_word(63, 54, ROOK, PAWN, QUEEN));  // g7xh8=Q
  EXPECT_EQ(pos.board[63], QUEEN);
  EXPECT_EQ(pos.material[BLACK], 520);
  EXPECT_EQ(pos.material[WHITE], 950);
  EXPECT_EQ(pos.castling, 8);  // black's king-side right went with the rook
  EXPECT_EQ(pos.pieces[WHITE][PAWN], 0u);
  EXPECT_EQ(pos.in_check, 1);  // the new queen checks along the eighth rank
  expect_consistent();
  unmake_move(pos);
  expect_restored();
}

TEST(MakeMove, InCheckFlagFromEveryKindOfPiece) {
  struct Case {
    const char* fen;
    Move move;
    int check;
  } cases[] = {
      {"4k3/8/8/8/4N3/8/8/4K3 w - - 0 1", make_move_word(43, 28, 0, KNIGHT), 1},   // Nd6
      {"4k3/8/8/8/4N3/8/8/4K3 w - - 0 1", make_move_word(34, 28, 0, KNIGHT), 0},   // Nc5
      {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", make_move_word(56, 0, 0, ROOK), 1},         // Ra8
      {"4k3/8/8/8/8/8/8/3BK3 w - - 0 1", make_move_word(24, 3, 0, BISHOP), 1},       // Ba4
      {"4k3/8/8/8/8/8/8/3QK3 w - - 0 1", make_move_word(59, 3, 0, QUEEN), 1},        // Qd8
      {"4k3/8/5P2/8/8/8/8/4K3 w - - 0 1", make_move_word(53, 45, 0, PAWN), 1},       // f7
      {"4k3/8/8/8/8/8/3R4/4K3 w - - 0 1", make_move_word(10, 11, 0, ROOK), 0},       // no line to e8
      {"4k3/8/8/8/8/8/4B3/4R1K1 w - - 0 1", make_move_word(26, 12, 0, BISHOP), 1},   // discovered
  };
  for (const Case& c : cases) {
    load(c.fen);
    make_move(pos, c.move);
    EXPECT_EQ(pos.in_check, c.check) << c.fen;
  }
}

}  // namespace
