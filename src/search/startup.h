// The one-time tables of every layer, built before any position exists.
#pragma once

namespace vorn {

// Builds every start-up table in order (random seed from the clock).
void init_tables();
// The same with a fixed seed, for tools and tests that need repeatable keys.
void init_tables_seeded(int t1, int t2);

}  // namespace vorn
