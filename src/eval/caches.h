// The evaluation's two memos: the evaluation cache (by position key) and the pawn cache
// (by pawn key). Both are pure memos: a search's results do not depend on their sizes.
#pragma once
#include "board/position.h"
#include "core/counters.h"
#include "core/memory.h"
#include "eval/pawns.h"

namespace vorn {

// An entry is one word: the position key's bits above the slot index (the index is the
// rest of the key, so together they are the whole key) and, in the low 16 bits, the value
// (White's view) plus 32768, which is never 0, so that an empty word holds no position.
struct EvalCacheEntry {
  uint64_t word;
};
static_assert(sizeof(EvalCacheEntry) == 8, "eval cache entries are 8 bytes in both builds");

// The size option counts 16 bytes per entry (so a size gives the slot count, and the hits,
// it always gave); an entry takes 8 of them, which halves the memory the look-ups spread
// over. The smallest size still leaves the 16 value bits below the slot index.
constexpr uint64_t EVAL_CACHE_COUNTED_BYTES = 16;
static_assert((uint64_t(TABLE_MB_MIN) << 20) / EVAL_CACHE_COUNTED_BYTES >= (uint64_t(1) << 16),
              "the slot index covers the value bits");

struct EvalCache {
  int size_mb;
  uint32_t slot_count;
  uint32_t index_mask;
  EvalCacheEntry* storage;
};
// Likewise the pawn cache's size option counts 64 bytes per entry, and an entry takes 32.
constexpr uint64_t PAWN_CACHE_COUNTED_BYTES = 64;

struct PawnCache {
  int size_mb;
  uint32_t slot_count;
  uint32_t index_mask;
  PawnEntry* storage;
  PawnEntry replaced;  // what the last miss overwrote, for evaluate_withdraw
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

  EvalCounters& operator+=(const EvalCounters& other) { return add_counters(*this, other); }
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
// The entry of the position with this key and value, for its slot.
inline EvalCacheEntry eval_cache_entry(const EvalCache& cache, Key key, int value) {
  return EvalCacheEntry{(key & ~Key(cache.index_mask)) | uint64_t(value + 32768)};
}
// Whether an entry in key's slot holds that position.
inline bool eval_entry_holds(const EvalCache& cache, EvalCacheEntry entry, Key key) {
  return entry.word != 0 && ((entry.word ^ key) & ~Key(cache.index_mask)) == 0;
}
inline int eval_entry_value(EvalCacheEntry entry) { return int(entry.word & 0xffff) - 32768; }
// Keeps a value for key. No evaluation comes near the 16-bit bounds; one beyond them would
// simply not be kept.
void eval_cache_store(EvalCache& cache, Key key, int value);

inline PawnEntry& pawn_cache_slot(const PawnCache& cache, Key key) { return cache.storage[key & Key(cache.index_mask)]; }

// The record of pos's pawn structure computed into a cache slot, which takes pos's pawn
// key; the slot's previous contents are kept in the cache's `replaced`.
const PawnEntry& pawn_entry_miss(const Position& pos, PawnCache& cache, PawnEntry& slot);

// The record of pos's pawn structure from the cache, computed into it on a miss. The cache
// must have storage: the tables are allocated before anything evaluates, and a failed
// re-allocation keeps the previous table.
const PawnEntry& pawn_entry(const Position& pos, PawnCache& cache, EvalCounters& counts);
// The facts of pos's pawn structure, through the cache.
PawnInfo pawn_info(const Position& pos, PawnCache& cache, EvalCounters& counts);

// pawn_entry for the evaluation: the look-up inline, the computation of a miss out of line.
inline const PawnEntry& pawn_entry_inline(const Position& pos, PawnCache& cache, EvalCounters& counts) {
  counts.pawn_calls += 1;
  const Key key = pos.pawn_key;
  PawnEntry& slot = pawn_cache_slot(cache, key);
  if (slot.key == key) {
    counts.pawn_hits += 1;
    return slot;
  }
  return pawn_entry_miss(pos, cache, slot);
}

}  // namespace vorn
