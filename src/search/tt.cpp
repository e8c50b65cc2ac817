// Transposition-table entries: packing, lookup, store with its replacement rule, fill figure.
#include "search/tt.h"

#include "core/engine.h"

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

void next_search_sequence(Engine& e) { e.tt.sequence = (e.tt.sequence + 1) & 15; }

const TTEntry* tt_probe(const Engine& e) {
  if (!e.tt.storage) return nullptr;
  const Key key = e.pos.key;
  const TTBucket& bucket = e.tt.storage[key & Key(e.tt.index_mask)];
  for (const TTEntry& entry : bucket.entries)
    if (entry.key == key) return &entry;
  return nullptr;
}

void tt_store(Engine& e, int ply, int depth, int flag, int value, Move move) {
  if (!e.tt.storage) return;
  if (value > MATE_BOUND) value += ply - 1;
  else if (value < -MATE_BOUND) value -= ply - 1;

  const Key key = e.pos.key;
  const int sequence = e.tt.sequence;
  TTBucket& bucket = e.tt.storage[key & Key(e.tt.index_mask)];

  for (TTEntry& entry : bucket.entries) {
    if (tt_flag(entry.data) == TT_EMPTY) {
      entry.key = key;
      e.tt.fill_count += 1;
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

double hashfull_permille(const Engine& e) {
  if (e.tt.slot_count == 0) return 0.0;
  return e.tt.fill_count * 250.0 / e.tt.slot_count;
}

}  // namespace vorn
