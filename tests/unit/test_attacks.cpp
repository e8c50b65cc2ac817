// Attack tables and bit operations: the sliding look-ups against a plain board walk, the
// fixed constants, the leaper tables and the bit scans.
#include <gtest/gtest.h>

#include "bitboard/attacks.h"
#include "bitboard/bitops.h"

using namespace vorn;

namespace {

// Checks the attack look-ups and bit helpers against a slow reference, walk_line, which steps over
// the board and reads none of the attack tables. Squares are numbered from a1 = 0 along the ranks,
// so h1 is 7, a2 is 8 and h8 is 63. The look-up tests compare both answers for all 64 squares on
// pseudo-random boards, while fixed expected values cover corners and edges, where a wrap onto the
// next rank would show. Each random sequence starts from a constant inside its own test, so a
// failure repeats on the next run.
constexpr int A1 = 0, B1 = 1, E1 = 4, G1 = 6, H1 = 7, A2 = 8, B2 = 9, B3 = 17, D3 = 19, F3 = 21;
constexpr int A4 = 24, B4 = 25, C4 = 26, D4 = 27, E4 = 28, F4 = 29, G4 = 30, H4 = 31;
constexpr int D5 = 35, G7 = 54, A8 = 56, H8 = 63;

// Squares are or-ed in, so a repeated square is harmless and an empty list gives 0.
Bitboard squares(std::initializer_list<int> list) {
  Bitboard b = 0;
  for (int s : list) b |= bit(s);
  return b;
}

// The attack set along one line found by stepping square by square.
Bitboard walk_line(int s, int line, Bitboard occupied) {
  // The order must agree with the LINE_ constants, because the tests pass one line number to both
  // this walk and the tables: 0 is the rank, 1 the file, 2 the antidiagonal (h1 towards a8), 3 the
  // diagonal. One direction is stored per line, and sign reverses it for the second pass.
  static const int df[4] = {1, 0, -1, 1}, dr[4] = {0, 1, 1, 1};
  Bitboard result = 0;
  for (int sign = 1; sign >= -1; sign -= 2) {
    int f = file_of(s), r = rank_of(s);
    for (;;) {
      // File and rank move separately so that leaving the board is noticed; adding to the square
      // number would carry h1 (7) on to a2 (8). The step comes before the first occupancy test, so
      // a piece on the starting square has no effect.
      f += sign * df[line];
      r += sign * dr[line];
      if (f < 0 || f > 7 || r < 0 || r > 7) break;
      result |= bit(f + 8 * r);
      // The blocker joins the set before the walk stops, whatever its colour.
      if (occupied & bit(f + 8 * r)) break;
    }
  }
  return result;
}

// The state must not be zero, since shifts and exclusive-ors would keep it there for ever.
uint64_t next_random(uint64_t& state) {
  state ^= state << 13;
  state ^= state >> 7;
  state ^= state << 17;
  return state;
}

TEST(Attacks, MasksAndMultipliersOfA1AndD4) {
  EXPECT_EQ(line_mask[A1][LINE_RANK], 0x000000000000007Eull);
  EXPECT_EQ(line_mask[A1][LINE_FILE], 0x0001010101010100ull);
  EXPECT_EQ(line_mask[A1][LINE_ANTIDIAGONAL], 0ull);
  EXPECT_EQ(line_mask[A1][LINE_DIAGONAL], 0x0040201008040200ull);
  EXPECT_EQ(line_mask[D4][LINE_RANK], 0x0000000076000000ull);
  EXPECT_EQ(line_mask[D4][LINE_FILE], 0x0008080800080800ull);
  EXPECT_EQ(line_mask[D4][LINE_ANTIDIAGONAL], 0x0000020400102000ull);
  EXPECT_EQ(line_mask[D4][LINE_DIAGONAL], 0x0040201000040200ull);
  // These are compared exactly: another multiplier that separates the subsets just as well passes
  // the next test but fails here.
  const uint64_t a1[4] = {0xCA073AFA0C6BC402ull, 0x2F8C80C02190E818ull, 0xC70D190306550577ull, 0xDC10A006058A05B3ull};
  const uint64_t d4[4] = {0x23D272913AF38E13ull, 0xDB3AC8D34C0CC286ull, 0x50060256DFDD98A3ull, 0x0074D92BDF8348FEull};
  for (int l = 0; l < 4; ++l) {
    EXPECT_EQ(line_magic[A1][l], a1[l]) << l;
    EXPECT_EQ(line_magic[D4][l], d4[l]) << l;
  }
}

TEST(Attacks, MasksAreLineInteriorsAndMultipliersSeparateEverySubset) {
  for (int s = 0; s < 64; ++s) {
    for (int l = 0; l < 4; ++l) {
      // The interior is the full line without its farthest square in each direction.
      Bitboard full = walk_line(s, l, 0), ends = 0;
      Bitboard rest = full;
      while (rest) {
        int t = pop_lsb(rest);
        // On a full board the walk stops at the first neighbour each way, so the count is the
        // number of neighbours on the line. From a1 along the rank, h1 has only g1 and is dropped,
        // which leaves b1 to g1, or 0x7E.
        if (popcount(walk_line(t, l, ~Bitboard(0))) == 1) ends |= bit(t);  // one neighbour: an end
      }
      EXPECT_EQ(line_mask[s][l], full & ~ends) << s << " " << l;
      Bitboard mask = line_mask[s][l];
      // The shift by 58 leaves a six-bit index, hence 64 slots, cleared for each square and line.
      bool used[64] = {};
      Bitboard subset = 0;
      do {
        unsigned index = unsigned((subset * line_magic[s][l]) >> 58);
        EXPECT_FALSE(used[index]) << "collision at square " << s << " line " << l;
        used[index] = true;
        // Steps through the subsets of the mask in rising order and returns to 0 after the last:
        // with 0x7E it goes 0, 0x02, 0x04, 0x06 and so on. The test sits at the bottom of the loop
        // because the first subset is 0; an empty mask still gets one pass.
        subset = (subset - mask) & mask;
      } while (subset);
    }
  }
}

TEST(Attacks, LineLookupMatchesBoardWalk) {
  uint64_t state = 0x2545F4914F6CDD1Dull;
  for (int round = 0; round < 200; ++round) {
    // Two draws and-ed leave about a quarter of the squares occupied. The order in which the two
    // calls run does not matter, as the result is the same either way.
    Bitboard occ = next_random(state) & next_random(state);
    for (int s = 0; s < 64; ++s)
      for (int l = 0; l < 4; ++l) ASSERT_EQ(line_attack(s, l, occ), walk_line(s, l, occ)) << s << " " << l;
  }
}

// The one-look-up rook and bishop sets are the unions of their lines' walks, on sparse and
// dense boards.
TEST(Attacks, RookAndBishopLookupsMatchBoardWalk) {
  uint64_t state = 0x9E3779B97F4A7C15ull;
  for (int round = 0; round < 300; ++round) {
    Bitboard occ = next_random(state);
    // The rounds rotate through boards about a quarter, three quarters and half full.
    if (round % 3 == 0) occ &= next_random(state);
    if (round % 3 == 1) occ |= next_random(state);
    for (int s = 0; s < 64; ++s) {
      ASSERT_EQ(rook_attacks(s, occ), walk_line(s, 0, occ) | walk_line(s, 1, occ)) << s << " " << occ;
      ASSERT_EQ(bishop_attacks(s, occ), walk_line(s, 2, occ) | walk_line(s, 3, occ)) << s << " " << occ;
    }
  }
  EXPECT_EQ(rook_attacks(D4, ~Bitboard(0)), squares({D3, C4, E4, D5}));
  EXPECT_EQ(bishop_attacks(H8, 0), 0x0040201008040201ull);
}

TEST(Attacks, LineLookupCases) {
  // A piece on the slider's own square changes nothing, and the next case shows that a blocker is
  // part of the set.
  EXPECT_EQ(line_attack(A1, LINE_RANK, bit(A1)), 0xFEull);
  EXPECT_EQ(line_attack(A1, LINE_RANK, squares({A1, B1})), bit(B1));
  EXPECT_EQ(line_attack(D4, LINE_RANK, squares({B4, F4})), squares({B4, C4, E4, F4}));
  EXPECT_EQ(line_attack(A1, LINE_ANTIDIAGONAL, 0x123456789ull), 0ull);
  EXPECT_EQ(line_attack(H8, LINE_ANTIDIAGONAL, 0), 0ull);
  EXPECT_EQ(line_attack(H1, LINE_ANTIDIAGONAL, 0), 0x0102040810204000ull);  // g2 .. a8
  EXPECT_EQ(line_attack(H4, LINE_RANK, 0), squares({A4, B4, C4, D4, E4, F4, G4}));
  EXPECT_EQ(rook_attacks(A1, 0), 0x01010101010101FEull);
  EXPECT_EQ(bishop_attacks(D4, 0), walk_line(D4, 2, 0) | walk_line(D4, 3, 0));
  EXPECT_EQ(queen_attacks(E4, 0), rook_attacks(E4, 0) | bishop_attacks(E4, 0));
}

TEST(Attacks, LineTypes) {
  for (int s = 0; s < 64; ++s) EXPECT_EQ(line_type(s, s), LINE_NONE);
  EXPECT_EQ(line_type(A1, H8), LINE_DIAGONAL);
  EXPECT_EQ(line_type(H1, A8), LINE_ANTIDIAGONAL);
  EXPECT_EQ(line_type(A1, B3), LINE_NONE);
  EXPECT_EQ(line_type(A1, H1), LINE_RANK);
  EXPECT_EQ(line_type(H1, 15), LINE_FILE);
  EXPECT_EQ(line_type(H1, A2), LINE_NONE);  // neighbours in number, not on a line
  for (int a = 0; a < 64; ++a)
    for (int b = 0; b < 64; ++b) {
      ASSERT_EQ(line_type(a, b), line_type(b, a));
      int l = line_type(a, b);
      if (l != LINE_NONE) {
        ASSERT_TRUE(walk_line(a, l, 0) & bit(b)) << a << " " << b;
      }
    }
}

TEST(Attacks, SquaresBetween) {
  EXPECT_EQ(squares_between(A1, H8), line_mask[A1][LINE_DIAGONAL]);
  EXPECT_EQ(squares_between(H8, A1), line_mask[A1][LINE_DIAGONAL]);
  EXPECT_EQ(squares_between(E1, G1), bit(5));
  EXPECT_EQ(squares_between(E1, 5), 0ull);
  EXPECT_EQ(squares_between(A1, B3), 0ull);
  EXPECT_EQ(squares_between(H1, A2), 0ull);
  for (int a = 0; a < 64; ++a)
    for (int b = 0; b < 64; ++b) {
      int l = line_type(a, b);
      // Each walk stops at the other square and leaves out its own start, so only the squares
      // strictly between survive. For e1 and g1 the walks share f1 alone.
      Bitboard expected = l == LINE_NONE ? 0 : walk_line(a, l, bit(b)) & walk_line(b, l, bit(a));
      ASSERT_EQ(squares_between(a, b), expected) << a << " " << b;
    }
}

TEST(Attacks, LeaperTables) {
  EXPECT_EQ(pawn_attacks(A2, WHITE), bit(B3));
  EXPECT_EQ(pawn_attacks(H8, WHITE), 0ull);
  EXPECT_EQ(pawn_attacks(E4, BLACK), squares({D3, F3}));
  EXPECT_EQ(pawn_attacks(A1, BLACK), 0ull);
  EXPECT_EQ(pawn_attacks(H4, WHITE), bit(38));  // g5 only, no wrap onto the a-file
  EXPECT_EQ(knight_attacks(A1), squares({B3, 10}));
  EXPECT_EQ(knight_attacks(G7), squares({37, 39, 44, 60}));  // f5, h5, e6, e8
  EXPECT_EQ(popcount(knight_attacks(D4)), 8);
  EXPECT_EQ(king_attacks(A1), squares({B1, A2, B2}));
  EXPECT_EQ(popcount(king_attacks(E4)), 8);
  EXPECT_EQ(king_attacks(H4), squares({G4 - 8, H4 - 8, G4, G4 + 8, H4 + 8}));
}

TEST(Attacks, PromotionAndEnPassantRanks) {
  EXPECT_EQ(promotion_rank[WHITE], 0xFF00000000000000ull);
  EXPECT_EQ(promotion_rank[BLACK], 0xFFull);
  // The fifth rank for White and the fourth for Black: where the capturing pawn stands, not where
  // it lands.
  EXPECT_EQ(ep_rank[WHITE], 0x000000FF00000000ull);
  EXPECT_EQ(ep_rank[BLACK], 0x00000000FF000000ull);
  EXPECT_EQ(line_direction[WHITE][LINE_DIAGONAL], 9);
  EXPECT_EQ(line_direction[BLACK][LINE_ANTIDIAGONAL], -7);
}

TEST(BitOps, LowestBitAndCount) {
  for (int s = 0; s < 64; ++s) {
    // The extra bit on h8 shows that only the lowest bit is removed; for h8 itself there is no
    // second bit and the result must be empty.
    Bitboard b = bit(s) | (s < 63 ? bit(63) : 0);
    EXPECT_EQ(pop_lsb(b), s);
    EXPECT_EQ(b, s < 63 ? bit(63) : 0ull);
  }
  Bitboard corners = squares({A1, H8});
  EXPECT_EQ(pop_lsb(corners), A1);
  EXPECT_EQ(corners, bit(H8));
  uint64_t state = 88172645463325252ull;
  for (int i = 0; i < 1000; ++i) {
    Bitboard b = next_random(state) & next_random(state);
    ASSERT_EQ(popcount(b), __builtin_popcountll(b));
  }
  EXPECT_EQ(popcount(0), 0);
  EXPECT_EQ(popcount(~Bitboard(0)), 64);
}

}  // namespace
