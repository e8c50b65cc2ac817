// The lagged random generator, the Zobrist key tables and the from-scratch keys.
#include "board/zobrist.h"

#include <sys/time.h>

#include "board/position.h"
#include "bitboard/bitops.h"

namespace vorn {

// Draws the random keys that stand for the parts of a position and XORs them into whole-position
// and pawn keys. Seeding comes first, then init_keys, and only then do the compute functions give
// useful keys; an unseeded generator is all zeros and yields only zeros. Both functions must mix
// in the same parts as make_move, which updates their results move by move.
Zobrist zobrist;

namespace {

struct Generator {
  uint64_t state[17];
  int i, j;
};

Generator rng;

// Words 2..16 never depend on the clock; any fixed non-zero values do.
constexpr uint64_t fixed_words[17] = {
    0,
    0,
    0x6A09E667F3BCC908ull,
    0xBB67AE8584CAA73Bull,
    0x3C6EF372FE94F82Bull,
    0xA54FF53A5F1D36F1ull,
    0x510E527FADE682D1ull,
    0x9B05688C2B3E6C1Full,
    0x1F83D9ABFB41BD6Bull,
    0x5BE0CD19137E2179ull,
    0xCBBB9D5DC1059ED8ull,
    0x629A292A367CD507ull,
    0x9159015A3070DD17ull,
    0x152FECD8F70E5939ull,
    0x67332667FFC00B31ull,
    0x8EB44A8768581511ull,
    0xDB0C2E0D64F98FA7ull,
};

// n must lie in 1..63: zero would shift right by 64, which is undefined.
inline uint64_t rotate_left(uint64_t x, int n) { return (x << n) | (x >> (64 - n)); }

// Wall-clock milliseconds, truncated to 32 bits: only its low bits matter for the seed.
int32_t wall_ms() {
  timeval tv;
  gettimeofday(&tv, nullptr);
  return int32_t(uint32_t(uint64_t(tv.tv_sec) * 1000u + uint64_t(tv.tv_usec) / 1000u));
}

}  // namespace

// Each result replaces the oldest word and combines those made 17 and 10 calls earlier. The two
// indexes step down together, so the distance of 10 set by seeding is kept.
uint64_t rng_next() {
  uint64_t x = rotate_left(rng.state[rng.i], 5) + rotate_left(rng.state[rng.j], 3);
  rng.state[rng.i] = x;
  if (--rng.i < 0) rng.i = 16;
  if (--rng.j < 0) rng.j = 16;
  return x;
}

void rng_seed_with(int32_t t1, int32_t t2) {
  for (int k = 2; k < 17; ++k) rng.state[k] = fixed_words[k];
  // The OR with fixed bits keeps this word non-zero whatever the clock value is.
  rng.state[0] = uint64_t(int64_t(t1)) | 0x92930CB295F24000ull;
  rng.state[1] = (uint64_t(int64_t(t2)) << 13) | 0x0D2F2C860B000215ull;
  rng.i = 0;
  rng.j = 10;
  // Throws away 300 results, more than 17 passes over the state, so the clock bits spread before a
  // key is drawn.
  for (int k = 0; k < 300; ++k) rng_next();
}

void rng_seed() {
  int32_t t1 = wall_ms();
  int32_t t2 = wall_ms();
  rng_seed_with(t1, t2);
}

void init_keys() {
  zobrist.side_key = rng_next();
  zobrist.ep_key = rng_next();
  // The empty set of rights has a key too; compute_key and make_move both XOR it in without a
  // test.
  for (Key& k : zobrist.castle_key) k = rng_next();
  for (int c = 0; c < 2; ++c) {
    // Type 0 stays zero: making a move XORs "the captured piece" unconditionally.
    for (int s = 0; s < 64; ++s) zobrist.piece_key[c][0][s] = 0;
    for (int t = PAWN; t <= KING; ++t)
      for (int s = 0; s < 64; ++s) zobrist.piece_key[c][t][s] = rng_next();
  }
}

Key compute_key(const Position& pos) {
  Key k = 0;
  for (int t = PAWN; t <= KING; ++t) {
    for (Bitboard b = pos.pieces[WHITE][t]; b;) k ^= zobrist.piece_key[WHITE][t][pop_lsb(b)];
    for (Bitboard b = pos.pieces[BLACK][t]; b;) k ^= zobrist.piece_key[BLACK][t][pop_lsb(b)];
  }
  if (pos.ep_square != NO_SQUARE) k ^= zobrist.ep_key;
  k ^= zobrist.castle_key[pos.castling & 15];
  if (pos.side == BLACK) k ^= zobrist.side_key;
  return k;
}

// Side to move and castling rights stay out, but the en-passant key goes in, matching make_move's
// updates.
Key compute_pawn_key(const Position& pos) {
  Key k = 0;
  for (Bitboard b = pos.pieces[WHITE][PAWN]; b;) k ^= zobrist.piece_key[WHITE][PAWN][pop_lsb(b)];
  for (Bitboard b = pos.pieces[BLACK][PAWN]; b;) k ^= zobrist.piece_key[BLACK][PAWN][pop_lsb(b)];
  if (pos.ep_square != NO_SQUARE) k ^= zobrist.ep_key;
  return k;
}

}  // namespace vorn
