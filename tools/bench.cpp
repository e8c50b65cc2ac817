// The bench as a developer tool: each position's nodes and time, then the signature.
#include <cstdio>
#include <cstdlib>

#include "frontend/bench.h"
#include "search/startup.h"

// Runs the bench at one depth, with the tables built from two fixed seeds, and prints each
// position as the callback receives it. The signature is the node total from the result, not the
// time.
int main(int argc, char** argv) {
  using namespace vorn;
  int depth = argc > 1 ? std::atoi(argv[1]) : BENCH_DEPTH;
  // std::atoi gives 0 for text that is not a number, so "abc" falls back to BENCH_DEPTH.
  if (depth < 1 || depth > MAX_DEPTH) depth = BENCH_DEPTH;
  init_tables_seeded(BENCH_SEED_1, BENCH_SEED_2);
  static Engine e;
  init_context(e);
  const BenchResult r = run_bench(e, depth, [](int number, uint64_t nodes, int64_t ms) {
    std::printf("position %2d  nodes %12llu  time %7lld ms\n", number, (unsigned long long)nodes, (long long)ms);
  });
  if (!r.ok) {
    std::fprintf(stderr, "bench: cannot allocate the tables\n");
    return 1;
  }
  std::printf("depth %d, %d positions\n", depth, BENCH_POSITION_COUNT);
  std::printf("bench signature: %llu\n", (unsigned long long)r.nodes);
  std::printf("time: %lld ms\n", (long long)r.time_ms);
  std::printf("nps: %.0f\n", r.time_ms > 0 ? double(r.nodes) * 1000.0 / double(r.time_ms) : 0.0);
  free_tables(e);
  return 0;
}
