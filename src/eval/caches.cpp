// The evaluation and pawn caches: allocation, clearing, freeing, look-ups.
#include "eval/caches.h"

#include <cstring>

#include "core/memory.h"

namespace vorn {

namespace {

// A structure without pawns has pawn key 0, the key of an entry never written, and always
// lands in slot 0. Slot 0 of an empty cache therefore holds that structure's true facts
// (every file open), so a pawnless position never reads an all-zero record.
void set_pawnless_entry(PawnCache& cache) {
  compute_pawn_entry(cache.storage[0], 0, 0);
  cache.storage[0].key = 0;
}

}  // namespace

int allocate_eval_cache(EvalCache& cache, int megabytes) {
  return reallocate_table(cache, megabytes, EVAL_CACHE_COUNTED_BYTES);
}

int allocate_pawn_cache(PawnCache& cache, int megabytes) {
  if (!reallocate_table(cache, megabytes, PAWN_CACHE_COUNTED_BYTES)) return 0;
  set_pawnless_entry(cache);  // the rest of the block comes cleared
  return 1;
}

void clear_eval_cache(EvalCache& cache) {
  if (cache.storage) std::memset(cache.storage, 0, size_t(cache.slot_count) * sizeof(EvalCacheEntry));
}

void clear_pawn_cache(PawnCache& cache) {
  if (!cache.storage) return;
  std::memset(cache.storage, 0, size_t(cache.slot_count) * sizeof(PawnEntry));
  set_pawnless_entry(cache);
}

void free_eval_cache(EvalCache& cache) {
  release_slots(cache.storage);
  cache.storage = nullptr;
}

void free_pawn_cache(PawnCache& cache) {
  release_slots(cache.storage);
  cache.storage = nullptr;
}

void eval_cache_store(EvalCache& cache, Key key, int value) {
  if (!cache.storage) return;
  if (value < -32767 || value > 32767) return;
  eval_cache_slot(cache, key) = eval_cache_entry(cache, key, value);
}

const PawnEntry& pawn_entry_miss(const Position& pos, PawnCache& cache, PawnEntry& slot) {
  cache.replaced = slot;
  compute_pawn_entry(slot, pos.pieces[WHITE][PAWN], pos.pieces[BLACK][PAWN]);
  slot.key = pos.pawn_key;
  return slot;
}

const PawnEntry& pawn_entry(const Position& pos, PawnCache& cache, EvalCounters& counts) {
  return pawn_entry_inline(pos, cache, counts);
}

PawnInfo pawn_info(const Position& pos, PawnCache& cache, EvalCounters& counts) {
  return pawn_info_of(pawn_entry(pos, cache, counts), pos.pieces[WHITE][PAWN], pos.pieces[BLACK][PAWN]);
}

}  // namespace vorn
