// The three hash tables: sizing, allocation, clearing, freeing.
#pragma once
#include <cstddef>
#include "core/types.h"

namespace vorn {

struct Engine;
struct PawnInfo;

struct TTEntry {
  uint64_t key;
  uint64_t data;  // packed: flag 0-2, depth 3-9, sequence 10-13, move 14-45, value+32767 46-63
};
struct TTBucket {
  TTEntry entries[4];
};
static_assert(sizeof(TTEntry) == 16 && sizeof(TTBucket) == 64, "table records are fixed-size in both builds");

struct EvalCacheEntry {
  uint64_t key;
  int32_t value;  // White's view
  int32_t unused;
};
static_assert(sizeof(EvalCacheEntry) == 16, "eval cache entries are 16 bytes in both builds");

struct TranspositionTable {
  int size_mb;
  uint32_t slot_count;
  uint32_t index_mask;
  int sequence;
  int fill_count;
  TTBucket* storage;
};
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
};

// A fuzzing build caps the sizes so that its command streams cannot ask for gigabytes.
#ifdef VORN_TABLE_MB_MAX
constexpr int TABLE_MB_MIN = 1, TABLE_MB_MAX = VORN_TABLE_MB_MAX;
#else
constexpr int TABLE_MB_MIN = 1, TABLE_MB_MAX = 8192;
#endif

// Smallest power of two >= megabytes * 2^20 / slot_bytes (1 when that is 0 or 1).
uint64_t table_slots_for_size(uint64_t megabytes, uint64_t slot_bytes);

// On failure (no memory, or a size the address space cannot hold) the previous table,
// size and storage stay in use and 0 is returned.
int allocate_transposition_table(Engine& e, int megabytes);
int allocate_eval_cache(Engine& e, int megabytes);
int allocate_pawn_cache(Engine& e, int megabytes);
void clear_transposition_table(Engine& e);
void clear_eval_cache(Engine& e);
void clear_pawn_cache(Engine& e);
void free_transposition_table(Engine& e);
void free_eval_cache(Engine& e);
void free_pawn_cache(Engine& e);
void free_all_tables(Engine& e);

}  // namespace vorn
