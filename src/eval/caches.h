// The evaluation's two memos: the evaluation cache (by position key) and the pawn cache
// (by pawn key). Both are pure memos: a search's results do not depend on their sizes.
#pragma once
#include "board/position.h"
#include "eval/pawns.h"

namespace vorn {

struct EvalCacheEntry {
  uint64_t key;
  int32_t value;  // White's view
  int32_t unused;
};
static_assert(sizeof(EvalCacheEntry) == 16, "eval cache entries are 16 bytes in both builds");

struct EvalCache {
  int size_mb;
  uint32_t slot_count;
  uint32_t index_mask;
  EvalCacheEntry* storage;
};
struct PawnCache {
  int size_mb;
  uint32_t slot_count;
  uint32_t index_mask;
  PawnInfo* storage;
  PawnInfo replaced;  // what the last miss overwrote, for evaluate_withdraw
};
struct EvalCaches {
  EvalCache eval;
  PawnCache pawn;
};

// Calls and hits, for the debug statistics.
struct EvalCounters {
  uint64_t eval_calls;
  uint64_t eval_hits;
  uint64_t pawn_calls;
  uint64_t pawn_hits;
};

// On failure (no memory, or a size the address space cannot hold) the previous cache,
// size and storage stay in use and 0 is returned.
int allocate_eval_cache(EvalCache& cache, int megabytes);
int allocate_pawn_cache(PawnCache& cache, int megabytes);
void clear_eval_cache(EvalCache& cache);
void clear_pawn_cache(PawnCache& cache);
void free_eval_cache(EvalCache& cache);
void free_pawn_cache(PawnCache& cache);

inline EvalCacheEntry& eval_cache_slot(const EvalCache& cache, Key key) {
  return cache.storage[key & Key(cache.index_mask)];
}
void eval_cache_store(EvalCache& cache, Key key, int value);

inline PawnInfo& pawn_cache_slot(const PawnCache& cache, Key key) { return cache.storage[key & Key(cache.index_mask)]; }

// The pawn facts of pos computed into a cache slot, which takes pos's pawn key; the
// slot's previous contents are kept in the cache's `replaced`.
const PawnInfo& pawn_info_miss(const Position& pos, PawnCache& cache, PawnInfo& slot);

// The pawn facts of pos from the cache, computed into it on a miss. The cache must have
// storage: the tables are allocated before anything evaluates, and a failed
// re-allocation keeps the previous table.
const PawnInfo& pawn_info(const Position& pos, PawnCache& cache, EvalCounters& counts);

// pawn_info for the evaluation: the look-up inline, the computation of a miss out of line.
inline const PawnInfo& pawn_info_inline(const Position& pos, PawnCache& cache, EvalCounters& counts) {
  counts.pawn_calls += 1;
  const Key key = pos.pawn_key;
  PawnInfo& slot = pawn_cache_slot(cache, key);
  if (slot.key == key) {
    counts.pawn_hits += 1;
    return slot;
  }
  return pawn_info_miss(pos, cache, slot);
}

}  // namespace vorn
