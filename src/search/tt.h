// The transposition table: buckets of four entries, packing, probe, store, fill figure.
#pragma once
#include "board/move.h"

namespace vorn {

// Every search thread reads and writes the entries at once. Each word is accessed
// atomically (relaxed: nothing else is ordered by it), and the key is kept XOR-ed with the
// data, so that an entry whose two words come from different stores fails the key test.
struct TTEntry {
  uint64_t key;   // the position's key ^ data
  uint64_t data;  // packed: flag 0-2, depth 3-9, sequence 10-13, move 14-45, value+32767 46-63
};
struct TTBucket {
  TTEntry entries[4];
};
static_assert(sizeof(TTEntry) == 16 && sizeof(TTBucket) == 64, "table records are fixed-size in both builds");

struct TranspositionTable {
  int size_mb;
  uint32_t slot_count;
  uint32_t index_mask;
  int sequence;
  int fill_count;  // entries taken through this record (a search thread keeps its own)
  TTBucket* storage;
};

// The kind of an entry's value (stored in its low bits).
enum TTFlag : int { TT_EMPTY = 0, TT_EXACT = 1, TT_UPPER = 2, TT_LOWER = 4 };

// On failure (no memory, or a size the address space cannot hold) the previous table,
// size and storage stay in use and 0 is returned.
int allocate_transposition_table(TranspositionTable& tt, int megabytes);
void clear_transposition_table(TranspositionTable& tt);
void free_transposition_table(TranspositionTable& tt);

uint64_t pack_tt_data(int flag, int depth, int sequence, Move move, int value);
inline int tt_flag(uint64_t d) { return int(d & 7); }
inline int tt_depth(uint64_t d) { return int((d >> 3) & 0x7f); }
inline int tt_sequence(uint64_t d) { return int((d >> 10) & 0xf); }
inline Move tt_move(uint64_t d) { return Move(d >> 14); }
inline int tt_raw_value(uint64_t d) { return int(d >> 46) - 32767; }
// The stored value made absolute again for a node at `ply`.
int tt_value_at(uint64_t d, int ply);

inline const TTBucket* tt_bucket(const TranspositionTable& tt, Key key) { return &tt.storage[key & Key(tt.index_mask)]; }
void next_search_sequence(TranspositionTable& tt);

// Table words are read and written with relaxed atomic accesses: helper threads share the
// table. A 32-bit build reads and writes a word as two halves: a 64-bit atomic access
// there goes through the vector unit and the stack. A word read half old, half new fails
// the key test as a torn entry does.
#if UINTPTR_MAX == 0xffffffffu
inline uint64_t tt_load_word(const uint64_t& word) {
  using Half = uint32_t __attribute__((may_alias));
  const Half* h = reinterpret_cast<const Half*>(&word);
  return uint64_t(__atomic_load_n(&h[0], __ATOMIC_RELAXED)) | uint64_t(__atomic_load_n(&h[1], __ATOMIC_RELAXED)) << 32;
}
inline void tt_store_word(uint64_t& word, uint64_t value) {
  using Half = uint32_t __attribute__((may_alias));
  Half* h = reinterpret_cast<Half*>(&word);
  __atomic_store_n(&h[0], uint32_t(value), __ATOMIC_RELAXED);
  __atomic_store_n(&h[1], uint32_t(value >> 32), __ATOMIC_RELAXED);
}
#else
inline uint64_t tt_load_word(const uint64_t& word) { return __atomic_load_n(&word, __ATOMIC_RELAXED); }
inline void tt_store_word(uint64_t& word, uint64_t value) { __atomic_store_n(&word, value, __ATOMIC_RELAXED); }
#endif

// The data of the entry holding key, or 0 (a stored entry never has data 0: its flag is set).
inline uint64_t tt_probe(const TranspositionTable& tt, Key key) {
  if (!tt.storage) return 0;
  const TTBucket& bucket = *tt_bucket(tt, key);
  for (const TTEntry& entry : bucket.entries) {
    const uint64_t data = tt_load_word(entry.data);
    if ((tt_load_word(entry.key) ^ data) == key) return data;
  }
  return 0;
}

// The key an entry was stored for, and its data, read once each.
Key tt_entry_key(const TTEntry& entry);
uint64_t tt_entry_data(const TTEntry& entry);
void tt_store(TranspositionTable& tt, Key key, int ply, int depth, int flag, int value, Move move);
double hashfull_permille(const TranspositionTable& tt);

}  // namespace vorn
