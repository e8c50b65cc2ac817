// Transposition-table entries: the packed word, lookup, the replacement rule, mate scores.
#include <gtest/gtest.h>

#include "frontend/engine.h"
#include "search/tt.h"

using namespace vorn;

namespace {

// Checks the packed transposition-table word and then the table's store and probe rules, by
// writing entries and reading the raw slots back. The table tests share one engine whose table is
// allocated afresh whenever table_engine() is called, so each starts with no entries and sequence
// 0. Their keys are chosen to land in a single four-entry bucket, which makes the order of
// claiming and replacing predictable. store() writes through tt_store, while entry_at() looks at a
// slot directly, so a test can tell where an entry went as well as whether tt_probe finds it.
constexpr Move MOVE_A = make_move_word(28, 12, 0, PAWN);
constexpr Move MOVE_B = make_move_word(21, 6, 0, KNIGHT);
constexpr Move MOVE_C = make_move_word(63, 54, ROOK, PAWN, QUEEN);

// The engine is static and its context is set up once, but every call replaces the table. A second
// call therefore wipes what an earlier reference was used to store, which Replacement relies on
// for each of its cases.
Engine& table_engine() {
  static Engine e;
  static bool ready = false;
  if (!ready) {
    init_context(e);
    ready = true;
  }
  EXPECT_EQ(allocate_transposition_table(e.search.tt, 1), 1);  // a fresh, empty table for every test
  e.search.tt.sequence = 0;
  return e;
}

// Keys that share one bucket: same low bits, different high bits.
Key bucket_key(int n) { return 0x0000000000000ABCull | (Key(n + 1) << 40); }

// bucket_key(0) serves for every n, because n only changes bits from 40 upwards and the index mask
// of a 1 MB table lies far below them.
const TTEntry& entry_at(const Engine& e, int i) { return e.search.tt.storage[bucket_key(0) & e.search.tt.index_mask].entries[i]; }

// Stores at ply 0 and leaves the key in the worker's position. The entry takes its age from
// tt.sequence, so a test sets that field before calling.
void store(Engine& e, int n, int depth, Move move = 0, int value = 0, int flag = TT_EXACT) {
  e.worker.pos.key = bucket_key(n);
  tt_store(e.search.tt, e.worker.pos.key, 0, depth, flag, value, move);
}

TEST(TTData, PackingRoundTrips) {
  struct Case {
    int flag, depth, sequence;
    Move move;
    int value;
  };
  // The rows reach the ends of the fields: depth 127, sequence 15, a move with all 32 bits set,
  // and values of -32767 and 32767.
  const Case cases[] = {
      {TT_EXACT, 0, 0, 0, 0},          {TT_UPPER, 63, 15, MOVE_C, -32767}, {TT_LOWER, 127, 9, 0xFFFFFFFFu, 32767},
      {TT_EXACT, 1, 1, MOVE_A, -29990}, {TT_LOWER, 5, 3, CASTLE_BQ, 29994},
  };
  for (const Case& c : cases) {
    uint64_t d = pack_tt_data(c.flag, c.depth, c.sequence, c.move, c.value);
    EXPECT_EQ(tt_flag(d), c.flag);
    EXPECT_EQ(tt_depth(d), c.depth);
    EXPECT_EQ(tt_sequence(d), c.sequence);
    EXPECT_EQ(tt_move(d), c.move);
    EXPECT_EQ(tt_raw_value(d), c.value);
  }
  // Fields are masked to their widths; the value keeps 18 bits.
  EXPECT_EQ(pack_tt_data(9, 0x85, 0x13, 0, -32767), uint64_t(1 | 5 << 3 | 3 << 10));
  // The value goes in with 32767 added, so 100 is stored as 32867 from bit 46. The same offset
  // turns -32767 into 0, which is why the expectation above has no value term.
  EXPECT_EQ(pack_tt_data(TT_EXACT, 2, 1, MOVE_A, 100),
            uint64_t(1) | uint64_t(2) << 3 | uint64_t(1) << 10 | uint64_t(MOVE_A) << 14 | uint64_t(100 + 32767) << 46);
}

TEST(TTStore, ClaimsEmptyEntriesInOrder) {
  Engine& e = table_engine();
  e.search.tt.sequence = 4;
  store(e, 0, 3, MOVE_A, 12, TT_LOWER);
  store(e, 1, 2, MOVE_B);
  EXPECT_EQ(e.search.tt.fill_count, 2);
  EXPECT_EQ(tt_entry_key(entry_at(e, 0)), bucket_key(0));
  EXPECT_EQ(tt_entry_key(entry_at(e, 1)), bucket_key(1));
  EXPECT_EQ(tt_entry_key(entry_at(e, 2)), 0u);
  e.worker.pos.key = bucket_key(0);
  uint64_t found = tt_probe(e.search.tt, e.worker.pos.key);
  ASSERT_EQ(tt_entry_key(entry_at(e, 0)), e.worker.pos.key);
  ASSERT_EQ(found, tt_entry_data(entry_at(e, 0)));
  EXPECT_EQ(tt_flag(found), TT_LOWER);
  EXPECT_EQ(tt_depth(found), 3);
  EXPECT_EQ(tt_sequence(found), 4);
  EXPECT_EQ(tt_move(found), MOVE_A);
  EXPECT_EQ(tt_value_at(found, 0), 12);
  // Two used entries out of 4 * slot_count, in thousandths, is 2 * 1000 / (4 * slot_count), hence
  // the 250.
  EXPECT_DOUBLE_EQ(hashfull_permille(e.search.tt), 2 * 250.0 / e.search.tt.slot_count);
  // Key 7 maps to the same bucket but was never stored, so sharing a bucket is not enough for a
  // hit.
  e.worker.pos.key = bucket_key(7);
  EXPECT_EQ(tt_probe(e.search.tt, e.worker.pos.key), 0u);
}

TEST(TTStore, SamePositionIsOverwrittenWhereItStands) {
  Engine& e = table_engine();
  store(e, 0, 9);
  store(e, 1, 1);  // shallower
  store(e, 2, 8);
  e.search.tt.sequence = 1;
  store(e, 3, 8);  // entries 0..2 are stale now, entry 1 the shallowest of them
  // The bucket is full and entry 1 would be the victim for a new key, but a matching key is looked
  // for first. Entry 2 drops from depth 8 to 2 and the fill count stays at 4.
  store(e, 2, 2, MOVE_B);
  EXPECT_EQ(tt_entry_key(entry_at(e, 2)), bucket_key(2));
  EXPECT_EQ(tt_depth(entry_at(e, 2).data), 2);
  EXPECT_EQ(tt_entry_key(entry_at(e, 1)), bucket_key(1));
  EXPECT_EQ(e.search.tt.fill_count, 4);
}

TEST(TTStore, MoveZeroKeepsTheStoredMoveOnlyForTheSamePosition) {
  Engine& e = table_engine();
  store(e, 0, 4, MOVE_A);
  // A store without a move still updates the depth from 4 to 5, but keeps MOVE_A as the move for
  // this position.
  store(e, 0, 5, 0);
  EXPECT_EQ(tt_move(entry_at(e, 0).data), MOVE_A);
  EXPECT_EQ(tt_depth(entry_at(e, 0).data), 5);
  store(e, 0, 5, MOVE_B);
  EXPECT_EQ(tt_move(entry_at(e, 0).data), MOVE_B);
  // Claimed and replaced entries start without a move.
  store(e, 1, 1, 0);
  EXPECT_EQ(tt_move(entry_at(e, 1).data), 0u);
  store(e, 2, 9, MOVE_C);
  store(e, 3, 9, MOVE_C);
  store(e, 4, 9, 0);  // replaces the shallowest: entry 1
  EXPECT_EQ(tt_entry_key(entry_at(e, 1)), bucket_key(4));
  EXPECT_EQ(tt_move(entry_at(e, 1).data), 0u);
}

TEST(TTStore, Replacement) {
  struct Case {
    const char* what;
    int depths[4];
    int stale_mask;  // entries stored by an earlier search
    int victim;
  };
  const Case cases[] = {
      {"all current: shallowest, lower index on ties", {5, 3, 3, 7}, 0, 1},
      {"an earlier search's entry goes first, however deep", {5, 3, 3, 7}, 8, 3},
      {"shallowest of the stale entries", {2, 6, 4, 3}, 2 | 4, 2},
      {"stale ties: lower index", {1, 6, 6, 9}, 2 | 4 | 8, 1},
      {"all stale: shallowest of all", {5, 3, 3, 7}, 15, 1},
  };
  for (const Case& c : cases) {
    Engine& e = table_engine();
    for (int i = 0; i < 4; ++i) {
      // Bit i of stale_mask gives entry i sequence 14, one search before the current 15. With mask
      // 2 | 4 and depths {2, 6, 4, 3}, entries 1 and 2 are stale and entry 2 goes, although entry
      // 0 is shallower.
      e.search.tt.sequence = (c.stale_mask >> i) & 1 ? 14 : 15;
      store(e, i, c.depths[i], MOVE_A);
    }
    e.search.tt.sequence = 15;
    // Depth 0 is below every stored depth, yet the new entry still gets in: depth chooses the
    // victim, not whether to store.
    store(e, 9, 0, MOVE_B, -5, TT_UPPER);
    for (int i = 0; i < 4; ++i) {
      const TTEntry& entry = entry_at(e, i);
      if (i == c.victim) {
        EXPECT_EQ(tt_entry_key(entry), bucket_key(9)) << c.what;
        EXPECT_EQ(entry.data, pack_tt_data(TT_UPPER, 0, 15, MOVE_B, -5)) << c.what;
      } else {
        EXPECT_EQ(tt_entry_key(entry), bucket_key(i)) << c.what << " entry " << i;
      }
    }
    EXPECT_EQ(e.search.tt.fill_count, 4) << c.what;
  }
}

TEST(TTStore, MateScoresRelativeToTheNode) {
  Engine& e = table_engine();
  e.worker.pos.key = bucket_key(0);
  // The shift is one less than the ply. Stored at ply 5, MATE - 10 becomes MATE - 6; read at ply 3
  // it loses 2 and gives MATE - 8. Negative scores mirror this.
  tt_store(e.search.tt, e.worker.pos.key, 5, 3, TT_EXACT, MATE - 10, MOVE_A);
  uint64_t found = tt_probe(e.search.tt, e.worker.pos.key);
  ASSERT_NE(found, 0u);
  EXPECT_EQ(tt_raw_value(found), MATE - 6);
  EXPECT_EQ(tt_value_at(found, 5), MATE - 10);
  EXPECT_EQ(tt_value_at(found, 3), MATE - 8);

  e.worker.pos.key = bucket_key(1);
  tt_store(e.search.tt, e.worker.pos.key, 5, 3, TT_EXACT, -(MATE - 10), MOVE_A);
  found = tt_probe(e.search.tt, e.worker.pos.key);
  ASSERT_NE(found, 0u);
  EXPECT_EQ(tt_raw_value(found), -(MATE - 6));
  EXPECT_EQ(tt_value_at(found, 5), -(MATE - 10));
  EXPECT_EQ(tt_value_at(found, 3), -(MATE - 8));

  // The bound itself and everything inside it is stored and read unchanged.
  for (int v : {MATE_BOUND, -MATE_BOUND, 1234, 0}) {
    e.worker.pos.key = bucket_key(2);
    tt_store(e.search.tt, e.worker.pos.key, 7, 1, TT_LOWER, v, 0);
    found = tt_probe(e.search.tt, e.worker.pos.key);
    // Even value 0 with no move gives a nonzero word, since the flag and the value offset set
    // bits, so 0 can mean "not found".
    ASSERT_NE(found, 0u);
    EXPECT_EQ(tt_raw_value(found), v);
    EXPECT_EQ(tt_value_at(found, 20), v);
  }
}

// An entry whose words come from two different stores (as a concurrent write can leave it)
// is found for neither position.
TEST(TTStore, TornEntryIsNeverFound) {
  Engine& e = table_engine();
  store(e, 0, 5, MOVE_A, 11);
  const uint64_t first_data = tt_entry_data(entry_at(e, 0));
  // Without the clear, key 1 would claim entry 1 and the two stores would not share a slot.
  clear_transposition_table(e.search.tt);
  store(e, 1, 7, MOVE_B, -3);  // lands in the same slot
  TTEntry& entry = e.search.tt.storage[bucket_key(0) & e.search.tt.index_mask].entries[0];
  entry.data = first_data;  // the key word of one store, the data word of another
  e.worker.pos.key = bucket_key(0);
  EXPECT_EQ(tt_probe(e.search.tt, e.worker.pos.key), 0u);
  e.worker.pos.key = bucket_key(1);
  // A plainly stored key would still match here, so the key word has to depend on the data word it
  // was written with.
  EXPECT_EQ(tt_probe(e.search.tt, e.worker.pos.key), 0u);
}

TEST(TTSequence, WrapsAfterSixteen) {
  Engine& e = table_engine();
  for (int i = 1; i <= 15; ++i) {
    next_search_sequence(e.search.tt);
    EXPECT_EQ(e.search.tt.sequence, i);
  }
  // The sequence has four bits in the packed word, so 15 is followed by 0.
  next_search_sequence(e.search.tt);
  EXPECT_EQ(e.search.tt.sequence, 0);
}

}  // namespace
