// Process start-up: the one-time tables, then the protocol chosen by the first line.
#pragma once

namespace vorn {

extern int ignore_interrupt;

// Builds every start-up table in order (random seed from the clock).
void init_tables();
// The same with a fixed seed, for tools and tests that need repeatable keys.
void init_tables_seeded(int t1, int t2);

}  // namespace vorn
