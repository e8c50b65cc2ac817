// The transposition table: allocation, packing, lookup, store with its replacement rule, fill figure.
#include "search/tt.h"

#include <cstdint>
#include <cstring>

#include "core/memory.h"

namespace vorn {

namespace {

inline void write_entry(TTEntry& entry, Key key, uint64_t data) {
  tt_store_word(entry.data, data);
  tt_store_word(entry.key, key ^ data);
}

}  // namespace

Key tt_entry_key(const TTEntry& entry) { return tt_load_word(entry.key) ^ tt_load_word(entry.data); }
uint64_t tt_entry_data(const TTEntry& entry) { return tt_load_word(entry.data); }

uint64_t pack_tt_data(int flag, int depth, int sequence, Move move, int value) {
  return uint64_t(flag & 7) | uint64_t(depth & 0x7f) << 3 | uint64_t(sequence & 0xf) << 10 |
         uint64_t(move) << 14 | uint64_t(int64_t(value) + 32767) << 46;
}

// Mate scores are kept relative to the storing node, so the same entry reads right from
// any ply it is probed at.
int tt_value_at(uint64_t d, int ply) {
  int v = tt_raw_value(d);
  if (v > MATE_BOUND) v -= ply - 1;
  else if (v < -MATE_BOUND) v += ply - 1;
  return v;
}

void next_search_sequence(TranspositionTable& tt) { tt.sequence = (tt.sequence + 1) & 15; }

void tt_store(TranspositionTable& tt, Key key, int ply, int depth, int flag, int value, Move move) {
  if (!tt.storage) return;
  if (value > MATE_BOUND) value += ply - 1;
  else if (value < -MATE_BOUND) value -= ply - 1;

  const int sequence = tt.sequence;
  TTBucket& bucket = tt.storage[key & Key(tt.index_mask)];

  uint64_t datas[4];
  for (int i = 0; i < 4; ++i) {
    TTEntry& entry = bucket.entries[i];
    const uint64_t d = tt_load_word(entry.data);
    datas[i] = d;
    const bool empty = tt_flag(d) == TT_EMPTY;
    if (empty) tt.fill_count += 1;
    if (empty || (tt_load_word(entry.key) ^ d) == key) {
      const Move keep = move ? move : tt_move(d);
      write_entry(entry, key, pack_tt_data(flag, depth, sequence, keep, value));
      return;
    }
  }

  // Full bucket without the position: the shallowest entry of an earlier search, else the
  // shallowest of all; the lower index wins ties.
  int victim = -1, stale_victim = -1;
  for (int i = 0; i < 4; ++i) {
    const uint64_t d = datas[i];
    if (tt_sequence(d) != sequence) {
      if (stale_victim < 0 || tt_depth(d) < tt_depth(datas[stale_victim])) stale_victim = i;
    }
    if (victim < 0 || tt_depth(d) < tt_depth(datas[victim])) victim = i;
  }
  if (stale_victim >= 0) victim = stale_victim;
  write_entry(bucket.entries[victim], key, pack_tt_data(flag, depth, sequence, move, value));
}

double hashfull_permille(const TranspositionTable& tt) {
  if (tt.slot_count == 0) return 0.0;
  return tt.fill_count * 250.0 / tt.slot_count;
}

int allocate_transposition_table(TranspositionTable& tt, int megabytes) {
  if (!reallocate_table(tt, megabytes)) return 0;
  tt.fill_count = 0;  // the block comes cleared
  return 1;
}

void clear_transposition_table(TranspositionTable& tt) {
  if (tt.storage) std::memset(tt.storage, 0, size_t(tt.slot_count) * sizeof(TTBucket));
  tt.fill_count = 0;
}

void free_transposition_table(TranspositionTable& tt) {
  release_slots(tt.storage);
  tt.storage = nullptr;
}

}  // namespace vorn
