/*
 * Seeds the random generator, then runs the table builders, in the same order from either entry
 * point.
 */
#include "search/startup.h"

#include "board/zobrist.h"
#include "bitboard/attacks.h"
#include "eval/nnue.h"
#include "search/search.h"
#include "search/strong.h"

namespace vorn {

void init_tables() {
  rng_seed();
  init_attack_tables();
  init_keys();
  init_reduction_tables();
  init_nnue();
  init_strong_tables();
}

void init_tables_seeded(int t1, int t2) {
  // Must stay ahead of init_keys: keys drawn before this seeding would not repeat.
  rng_seed_with(t1, t2);
  init_attack_tables();
  init_keys();
  init_reduction_tables();
  init_nnue();
  init_strong_tables();
}

}  // namespace vorn
