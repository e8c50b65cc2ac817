// Zobrist keys and the lagged random generator that fills them.
#pragma once
#include "core/types.h"

namespace vorn {

struct Position;

struct Zobrist {
  Key side_key;
  Key ep_key;
  Key castle_key[16];
  Key piece_key[2][7][64];
};
extern Zobrist zobrist;  // filled once at start-up, read-only afterwards

void rng_seed();                                 // from the clock
void rng_seed_with(int32_t t1, int32_t t2);      // fixed seed, for tools and tests
uint64_t rng_next();
void init_keys();

Key compute_key(const Position& pos);
Key compute_pawn_key(const Position& pos);

}  // namespace vorn
