// The bench: fixed-depth searches of a fixed set of positions, each with cleared tables
// of fixed sizes and repeatable keys. The total node count (the bench signature)
// changes only when the search or the evaluation changes, and is the same on every run
// and on both builds.
#pragma once
#include <cstdint>
#include <iterator>

#include "frontend/engine.h"

namespace vorn {

constexpr int BENCH_DEPTH = 11;
constexpr int STRONG_BENCH_DEPTH = 15;  // Strong's bench: about as long as Classic's
// The positions live in a file of their own, which the tools read too.
inline constexpr const char* BENCH_POSITIONS[] = {
#include "frontend/bench_positions.inc"
};
constexpr int BENCH_POSITION_COUNT = int(std::size(BENCH_POSITIONS));

struct BenchResult {
  uint64_t nodes;   // the signature at the bench depth
  int64_t time_ms;  // spent searching
  bool ok;          // false: the tables could not be had
};

// Runs the bench on e (fresh from init_context; the start-up tables must have been built
// with the bench seed, BENCH_SEED_1 and _2). position_done, when given, hears of each
// position as it is finished.
BenchResult run_bench(Engine& e, int depth, void (*position_done)(int number, uint64_t nodes, int64_t ms));
constexpr int BENCH_SEED_1 = 12345, BENCH_SEED_2 = 67890;
// The tables' sizes (MB): the native start-up sizes, also where a build starts smaller,
// since the table's size can change the node count.
constexpr int BENCH_HASH_MB = 128, BENCH_EVAL_CACHE_MB = 3, BENCH_PAWN_CACHE_MB = 1;

}  // namespace vorn
