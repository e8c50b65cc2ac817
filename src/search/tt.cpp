// The transposition table: allocation, packing, lookup, store with its replacement rule, fill figure.
#include "search/tt.h"

#include <cstring>

#include "core/memory.h"

namespace vorn {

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

const TTEntry* tt_probe(const TranspositionTable& tt, Key key) {
  if (!tt.storage) return nullptr;
  const TTBucket& bucket = *tt_bucket(tt, key);
  for (const TTEntry& entry : bucket.entries)
    if (entry.key == key) return &entry;
  return nullptr;
}

void tt_store(TranspositionTable& tt, Key key, int ply, int depth, int flag, int value, Move move) {
  if (!tt.storage) return;
  if (value > MATE_BOUND) value += ply - 1;
  else if (value < -MATE_BOUND) value -= ply - 1;

  const int sequence = tt.sequence;
  TTBucket& bucket = tt.storage[key & Key(tt.index_mask)];

  for (TTEntry& entry : bucket.entries) {
    if (tt_flag(entry.data) == TT_EMPTY) {
      entry.key = key;
      tt.fill_count += 1;
    }
    if (entry.key == key) {
      const Move keep = move ? move : tt_move(entry.data);
      entry.data = pack_tt_data(flag, depth, sequence, keep, value);
      return;
    }
  }

  // Full bucket without the position: the shallowest entry of an earlier search, else the
  // shallowest of all; the lower index wins ties.
  int victim = -1, stale_victim = -1;
  for (int i = 0; i < 4; ++i) {
    const uint64_t d = bucket.entries[i].data;
    if (tt_sequence(d) != sequence) {
      if (stale_victim < 0 || tt_depth(d) < tt_depth(bucket.entries[stale_victim].data)) stale_victim = i;
    }
    if (victim < 0 || tt_depth(d) < tt_depth(bucket.entries[victim].data)) victim = i;
  }
  if (stale_victim >= 0) victim = stale_victim;
  bucket.entries[victim].key = key;
  bucket.entries[victim].data = pack_tt_data(flag, depth, sequence, move, value);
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
