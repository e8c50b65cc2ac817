// The lagged generator and the Zobrist keys.
#include <gtest/gtest.h>

#include <vector>

#include "board/fen.h"
#include "board/position.h"
#include "board/zobrist.h"
#include "search/startup.h"

using namespace vorn;

namespace {

uint64_t rotl(uint64_t x, int n) { return (x << n) | (x >> (64 - n)); }

std::vector<uint64_t> draws(int32_t t1, int32_t t2, int n) {
  rng_seed_with(t1, t2);
  std::vector<uint64_t> v(n);
  for (uint64_t& x : v) x = rng_next();
  return v;
}

TEST(Zobrist, FixedSeedGivesFixedSequence) {
  EXPECT_EQ(draws(1, 2, 50), draws(1, 2, 50));
  EXPECT_NE(draws(1, 2, 50), draws(1, 3, 50));
  EXPECT_NE(draws(1, 2, 50), draws(2, 2, 50));
}

// Lags 17 and 10: each draw is built from the draws 17 and 10 before it, because the
// read indices step down through the 17 words together.
TEST(Zobrist, LaggedRecurrence) {
  const std::vector<uint64_t> x = draws(-5, 123456, 200);
  for (int n = 17; n < 200; ++n) ASSERT_EQ(x[n], rotl(x[n - 17], 5) + rotl(x[n - 10], 3)) << n;
}

TEST(Zobrist, InitKeysDrawOrder) {
  // The test environment seeded with (12345, 67890) and filled the keys right after.
  const std::vector<uint64_t> x = draws(12345, 67890, 2 + 16 + 768);
  EXPECT_EQ(zobrist.side_key, x[0]);
  EXPECT_EQ(zobrist.ep_key, x[1]);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(zobrist.castle_key[i], x[2 + i]);
  int k = 18;
  for (int c = 0; c < 2; ++c)
    for (int t = PAWN; t <= KING; ++t)
      for (int s = 0; s < 64; ++s) ASSERT_EQ(zobrist.piece_key[c][t][s], x[k++]) << c << t << s;
  for (int c = 0; c < 2; ++c)
    for (int s = 0; s < 64; ++s) EXPECT_EQ(zobrist.piece_key[c][0][s], 0u);
}

TEST(Zobrist, ClockSeedStillFillsDistinctKeys) {
  rng_seed();
  uint64_t a = rng_next(), b = rng_next();
  EXPECT_NE(a, b);
}

TEST(Zobrist, KeyComponents) {
  static Position p;
  set_start_position(p);
  const Key start = compute_key(p);
  p.side = BLACK;
  EXPECT_EQ(compute_key(p), start ^ zobrist.side_key);
  p.side = WHITE;
  p.castling = 0;
  EXPECT_EQ(compute_key(p), start ^ zobrist.castle_key[15] ^ zobrist.castle_key[0]);
  p.castling = 15;

  // One en-passant key for every square: the square itself is not encoded.
  p.ep_square = 20;
  const Key k20 = compute_key(p), pk20 = compute_pawn_key(p);
  p.ep_square = 43;
  EXPECT_EQ(compute_key(p), k20);
  EXPECT_EQ(compute_pawn_key(p), pk20);
  EXPECT_EQ(k20, start ^ zobrist.ep_key);
}

TEST(Zobrist, PawnKeyHoldsOnlyPawns) {
  static Position p;
  ASSERT_EQ(parse_fen(p, "4k3/8/8/8/8/8/8/R3K1N1 w Q - 0 1", nullptr), 1);
  EXPECT_EQ(compute_pawn_key(p), 0u);
  ASSERT_EQ(parse_fen(p, "4k3/3p4/8/8/8/8/4P3/R3K1N1 w Q - 0 1", nullptr), 1);
  EXPECT_EQ(compute_pawn_key(p), zobrist.piece_key[WHITE][PAWN][12] ^ zobrist.piece_key[BLACK][PAWN][51]);
}

}  // namespace
