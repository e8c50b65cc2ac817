// The bench positions and the run over them.
#include "frontend/bench.h"

#include <cstring>

#include "board/fen.h"
#include "core/clock.h"
#include "search/search.h"
#include "search/threads.h"

namespace vorn {

// Searches each bench position to one depth and adds up nodes and time. The tables are sized once,
// then cleared before every position, so entries from one search don't feed the next. The result
// starts with ok false, and a failed allocation or an unreadable FEN returns it that way.
BenchResult run_bench(Engine& e, int depth, void (*position_done)(int number, uint64_t nodes, int64_t ms)) {
  BenchResult result{0, 0, false};
  if (!allocate_transposition_table(e.search.tt, BENCH_HASH_MB) ||
      !allocate_eval_cache(e.worker.caches.eval, BENCH_EVAL_CACHE_MB) ||
      !allocate_pawn_cache(e.worker.caches.pawn, BENCH_PAWN_CACHE_MB))
    return result;
  int number = 0;
  for (const char* fen : BENCH_POSITIONS) {
    ++number;
    static Position parsed;
    if (!parse_fen(parsed, fen, nullptr)) return result;
    clear_tables(e);
    reset_search(e);
    std::memcpy(&e.worker.pos, &parsed, sizeof parsed);
    // reset_search zeroes the depth and sets stop, so both are set after it.
    e.search.limits.depth = depth;
    e.search.stop = 0;
    const int64_t start = now_ms();
    search_root(e.worker);
    const int64_t took = now_ms() - start;
    result.time_ms += took;
    const uint64_t nodes = total_nodes(e.worker);
    result.nodes += nodes;
    if (position_done) position_done(number, nodes, took);
  }
  result.ok = true;
  return result;
}

}  // namespace vorn
