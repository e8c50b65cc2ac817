// The start position, the piece-square table and the from-scratch sums.
#include <gtest/gtest.h>

#include <cstring>

#include "board/fen.h"
#include "board/position.h"
#include "board/zobrist.h"

using namespace vorn;

namespace {

// Shared by the tests of this file. A test that reads it sets it up first, so none depends on what
// another left behind.
Position pos;

TEST(Position, StartPositionFields) {
  set_start_position(pos);
  // 8 * 100 + 2 * 310 + 2 * 315 + 2 * 520 + 950 = 4040: the king's 30000 is left out of the
  // material sum.
  EXPECT_EQ(pos.material[WHITE], 4040);
  EXPECT_EQ(pos.material[BLACK], 4040);
  EXPECT_EQ(pos.psq[WHITE], 120);
  EXPECT_EQ(pos.psq[BLACK], 120);
  // All four castling bits set: 1 + 2 + 4 + 8.
  EXPECT_EQ(pos.castling, 15);
  EXPECT_EQ(pos.ep_square, NO_SQUARE);
  EXPECT_EQ(pos.move_number, 1);
  EXPECT_EQ(pos.halfmove_clock, 0);
  EXPECT_EQ(pos.ply, 0);
  EXPECT_EQ(pos.side, WHITE);
  EXPECT_EQ(pos.in_check, 0);
  EXPECT_EQ(pos.king_square[WHITE], 4);
  EXPECT_EQ(pos.king_square[BLACK], 60);
  // The order is h-file rook, a-file rook, king: h1, a1, e1 for White, and the same squares plus
  // 56 for Black.
  const int8_t white_origins[3] = {7, 0, 4}, black_origins[3] = {63, 56, 60};
  EXPECT_EQ(std::memcmp(pos.castle_origin[WHITE], white_origins, 3), 0);
  EXPECT_EQ(std::memcmp(pos.castle_origin[BLACK], black_origins, 3), 0);
  EXPECT_EQ(pos.occupied, 0xFFFF00000000FFFFull);
  // The stored keys must equal the ones computed from scratch over the finished board.
  EXPECT_EQ(pos.key, compute_key(pos));
  EXPECT_EQ(pos.pawn_key, compute_pawn_key(pos));

  // Runs from the a-file to the h-file. The board holds piece types without colour, so both back
  // ranks compare with the same array and the colour is checked through the piece sets.
  static const uint8_t back[8] = {ROOK, KNIGHT, BISHOP, QUEEN, KING, BISHOP, KNIGHT, ROOK};
  for (int f = 0; f < 8; ++f) {
    EXPECT_EQ(pos.board[f], back[f]);
    EXPECT_EQ(pos.board[56 + f], back[f]);
    EXPECT_EQ(pos.board[8 + f], PAWN);
    EXPECT_EQ(pos.board[48 + f], PAWN);
    EXPECT_TRUE(pos.pieces[WHITE][back[f]] & bit(f));
    EXPECT_TRUE(pos.pieces[BLACK][back[f]] & bit(56 + f));
  }
  for (int s = 16; s < 48; ++s) EXPECT_EQ(pos.board[s], NO_PIECE) << s;
}

// Setting the start position again wipes a previous game, undo stack included.
TEST(Position, StartPositionClearsTheUndoStack) {
  ASSERT_EQ(parse_fen(pos, "4k3/8/8/8/8/8/8/4K2R w K - 7 30", nullptr), 1);
  // Dirties an entry in the middle of the stack and moves ply past it, as a longer game would.
  // Resetting ply alone would leave the stale move and en-passant square in place.
  pos.history[5].move = 0x1234;
  pos.history[5].ep_square = 3;
  pos.ply = 9;
  set_start_position(pos);
  EXPECT_EQ(pos.ply, 0);
  EXPECT_EQ(pos.history[5].move, 0u);
  EXPECT_EQ(pos.history[5].ep_square, NO_SQUARE);
  EXPECT_EQ(pos.material[WHITE], 4040);
}

TEST(Position, PieceSquareTable) {
  // Black mirrors white top to bottom, for every type and square.
  for (int t = PAWN; t <= KING; ++t)
    for (int s = 0; s < 64; ++s) EXPECT_EQ(psq_table[BLACK][t][s], psq_table[WHITE][t][s ^ 56]) << t << " " << s;
  // The mirror s ^ 56 flips the rank and keeps the file: 52 ^ 56 = 12, so Black's e7 reads White's
  // e2.
  EXPECT_EQ(psq_table[BLACK][PAWN][52], 6);  // e7
  EXPECT_EQ(psq_table[WHITE][PAWN][12], 6);  // e2
  EXPECT_EQ(psq_table[WHITE][PAWN][50], 15);  // c7
  EXPECT_EQ(psq_table[WHITE][PAWN][53], 14);  // f7: the pawn table is not symmetric
  EXPECT_EQ(psq_table[WHITE][KING][6], 9);    // g1
  EXPECT_EQ(psq_table[WHITE][ROOK][5], 12);   // f1
  // Only the sum is pinned here, for the squares king and rook reach by castling queen-side.
  EXPECT_EQ(psq_table[WHITE][KING][2] + psq_table[WHITE][ROOK][3], 23);  // c1 + d1
  EXPECT_EQ(psq_table[WHITE][QUEEN][27], 11);  // d4
  EXPECT_EQ(psq_table[WHITE][QUEEN][26], 9);   // c4
  EXPECT_EQ(psq_table[WHITE][BISHOP][0], 7);
  EXPECT_EQ(psq_table[WHITE][KNIGHT][36], 15);  // e5
  // With a zero row for NO_PIECE, looking up an empty square adds nothing to a sum.
  for (int s = 0; s < 64; ++s) EXPECT_EQ(psq_table[WHITE][NO_PIECE][s], 0);
}

TEST(Position, NamesAndSmallTables) {
  EXPECT_STREQ(square_name[0], "a1");
  EXPECT_STREQ(square_name[28], "e4");
  EXPECT_STREQ(square_name[63], "h8");
  EXPECT_STREQ(square_name[64], "-");
  // White's letters sit at the type's index and Black's seven further on: n is at 2 + 7 = 9.
  EXPECT_STREQ(piece_letters, " PNBRQK pnbrqk");
  EXPECT_STREQ(promotion_letters, " pnbrqk");
  const int values[7] = {0, 100, 310, 315, 520, 950, 30000};
  for (int t = 0; t < 7; ++t) EXPECT_EQ(piece_value[t], values[t]);
  EXPECT_EQ(castle_right[WHITE][0], 1);
  EXPECT_EQ(castle_right[WHITE][1], 2);
  EXPECT_EQ(castle_right[BLACK][0], 4);
  EXPECT_EQ(castle_right[BLACK][1], 8);
  // One step back towards the pawn's own side: from e4 (28) White's leads to e3 (20).
  EXPECT_EQ(pawn_back[WHITE], -8);
  EXPECT_EQ(pawn_back[BLACK], 8);
}

TEST(Position, FromScratchSums) {
  ASSERT_EQ(parse_fen(pos, "4k3/1q6/8/8/3B4/8/PN6/R3K3 w Q - 0 1", nullptr), 1);
  // Neither king counts towards material, yet both kings do count in the square sums below.
  EXPECT_EQ(compute_material(pos, WHITE), 100 + 310 + 315 + 520);
  EXPECT_EQ(compute_material(pos, BLACK), 950);
  // a2 pawn 8, b2 knight 6, d4 bishop 19, a1 rook 10, e1 king 11.
  EXPECT_EQ(compute_psq(pos, WHITE), 8 + 6 + 19 + 10 + 11);
  // b7 queen reads white's b2 (7), e8 king reads e1 (11).
  EXPECT_EQ(compute_psq(pos, BLACK), 7 + 11);
}

}  // namespace
