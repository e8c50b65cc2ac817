// Table sizing and the life of the three tables: allocation, clearing, freeing, and a failed
// allocation that leaves the previous table in use.
#include <gtest/gtest.h>

#include <climits>

#include "core/memory.h"
#include "frontend/engine.h"
#include "eval/pawns.h"
#include "search/tt.h"

using namespace vorn;

namespace {

// Gives each test an engine without tables. The old tables are freed before init_context runs; on
// the first call there are none yet, which free_tables has to accept.
Engine& fresh_engine() {
  static Engine e;
  free_tables(e);
  init_context(e);
  return e;
}

TEST(Tables, SlotsForSize) {
  struct Case {
    uint64_t megabytes, slot_bytes, slots;
  };
  // The slot count is rounded up to a power of two and is at least 1. For 3 MB of 16-byte slots,
  // 196608 becomes 262144, so a table can take more memory than asked for, here 4 MB. A slot
  // larger than the whole size still gives one slot. The sizes from 4096 MB up need 64-bit
  // arithmetic for the byte count.
  const Case cases[] = {
      {128, 64, 2097152},      {3, 16, 262144},       {1, 64, 16384},  {4096, 64, 67108864},
      {8192, 16, 536870912},   {8192, 64, 134217728}, {3, 64, 65536},  {0, 64, 1},
      {1, 1 << 20, 1},         {1, 1 << 21, 1},       {5, 1 << 20, 8}, {1, 3, 524288},
  };
  for (const Case& c : cases)
    EXPECT_EQ(table_slots_for_size(c.megabytes, c.slot_bytes), c.slots) << c.megabytes << " MB / " << c.slot_bytes;
}

TEST(Tables, AllocateSetsGeometryAndClears) {
  Engine& e = fresh_engine();
  ASSERT_EQ(allocate_transposition_table(e.search.tt, 2), 1);
  ASSERT_EQ(allocate_eval_cache(e.worker.caches.eval, 3), 1);
  ASSERT_EQ(allocate_pawn_cache(e.worker.caches.pawn, 1), 1);
  EXPECT_EQ(e.search.tt.size_mb, 2);
  EXPECT_EQ(e.search.tt.slot_count, 32768u);
  // The mask is the slot count less one, which selects a slot by the low key bits only because the
  // count is a power of two.
  EXPECT_EQ(e.search.tt.index_mask, 32767u);
  EXPECT_EQ(e.worker.caches.eval.slot_count, 262144u);
  EXPECT_EQ(e.worker.caches.eval.index_mask, 262143u);
  EXPECT_EQ(e.worker.caches.pawn.slot_count, 16384u);
  EXPECT_EQ(e.worker.caches.pawn.index_mask, 16383u);
  // Samples every 1021st bucket, 33 of the 32768, instead of reading them all. The OR is zero only
  // if both words are.
  for (uint32_t i = 0; i < e.search.tt.slot_count; i += 1021)
    for (const TTEntry& entry : e.search.tt.storage[i].entries) EXPECT_EQ(entry.key | entry.data, 0u);
  // The mask is also the index of the last slot, so this checks that clearing reaches the end of
  // the table.
  EXPECT_EQ(e.worker.caches.eval.storage[e.worker.caches.eval.index_mask].word, 0u);
  EXPECT_EQ(e.worker.caches.pawn.storage[e.worker.caches.pawn.index_mask].key, 0u);
  free_tables(e);
  EXPECT_EQ(e.search.tt.storage, nullptr);
  EXPECT_EQ(e.worker.caches.eval.storage, nullptr);
  EXPECT_EQ(e.worker.caches.pawn.storage, nullptr);
  free_tables(e);  // freeing twice is harmless
}

TEST(Tables, ReallocationDiscardsEntriesEvenAtTheSameSize) {
  Engine& e = fresh_engine();
  ASSERT_EQ(allocate_transposition_table(e.search.tt, 1), 1);
  e.worker.pos.key = 0x123456789ull;
  tt_store(e.search.tt, e.worker.pos.key, 0, 4, TT_EXACT, 17, 0);
  // The entry must be found first, or the miss after reallocation would prove nothing.
  ASSERT_NE(tt_probe(e.search.tt, e.worker.pos.key), 0u);
  ASSERT_EQ(allocate_transposition_table(e.search.tt, 1), 1);
  EXPECT_EQ(tt_probe(e.search.tt, e.worker.pos.key), 0u);
  EXPECT_EQ(e.search.tt.fill_count, 0);
  free_tables(e);
}

TEST(Tables, ClearKeepsTheSequence) {
  Engine& e = fresh_engine();
  ASSERT_EQ(allocate_transposition_table(e.search.tt, 1), 1);
  // Two steps bring the sequence of a fresh table to 2, the value that must survive the clearing
  // below.
  next_search_sequence(e.search.tt);
  next_search_sequence(e.search.tt);
  e.worker.pos.key = 0xABCDEFull;
  tt_store(e.search.tt, e.worker.pos.key, 0, 3, TT_LOWER, 5, 0);
  // Clearing empties the entries and the fill count but leaves the sequence alone.
  clear_transposition_table(e.search.tt);
  EXPECT_EQ(e.search.tt.fill_count, 0);
  EXPECT_EQ(hashfull_permille(e.search.tt), 0.0);
  EXPECT_EQ(e.search.tt.sequence, 2);
  uint64_t found = tt_probe(e.search.tt, e.worker.pos.key);
  EXPECT_EQ(tt_flag(found), TT_EMPTY);
  free_tables(e);
}

// Sizes the slot fields or the address space cannot hold fail, and the previous table
// (size, slots and contents) stays in use.
TEST(Tables, FailedAllocationKeepsThePreviousTable) {
  Engine& e = fresh_engine();
  ASSERT_EQ(allocate_transposition_table(e.search.tt, 1), 1);
  ASSERT_EQ(allocate_eval_cache(e.worker.caches.eval, 1), 1);
  ASSERT_EQ(allocate_pawn_cache(e.worker.caches.pawn, 1), 1);
  e.worker.pos.key = 0x5555ull;
  tt_store(e.search.tt, e.worker.pos.key, 0, 6, TT_EXACT, 42, 0);
  // The addresses are kept to show that a failed call neither moves nor replaces the storage.
  TTBucket* tt_storage = e.search.tt.storage;
  EvalCacheEntry* eval_storage = e.worker.caches.eval.storage;
  PawnEntry* pawn_storage = e.worker.caches.pawn.storage;

  // One size far too large and two negative ones; each call must return 0 and change nothing.
  for (int megabytes : {INT_MAX, -1, INT_MIN}) {
    EXPECT_EQ(allocate_transposition_table(e.search.tt, megabytes), 0) << megabytes;
    EXPECT_EQ(allocate_eval_cache(e.worker.caches.eval, megabytes), 0) << megabytes;
    EXPECT_EQ(allocate_pawn_cache(e.worker.caches.pawn, megabytes), 0) << megabytes;
  }
  EXPECT_EQ(e.search.tt.storage, tt_storage);
  EXPECT_EQ(e.search.tt.size_mb, 1);
  EXPECT_EQ(e.search.tt.slot_count, 16384u);
  // The single entry stored above is still counted, so the failed calls did not clear the table
  // either.
  EXPECT_EQ(e.search.tt.fill_count, 1);
  EXPECT_EQ(e.worker.caches.eval.storage, eval_storage);
  EXPECT_EQ(e.worker.caches.eval.slot_count, 65536u);
  EXPECT_EQ(e.worker.caches.pawn.storage, pawn_storage);
  EXPECT_EQ(e.worker.caches.pawn.size_mb, 1);
  // The old entry must still be readable with its value, which shows that contents and index mask
  // still belong together.
  uint64_t found = tt_probe(e.search.tt, e.worker.pos.key);
  ASSERT_NE(found, 0u);
  EXPECT_EQ(tt_raw_value(found), 42);
  free_tables(e);
}

TEST(Tables, OperationsWithoutStorageDoNothing) {
  Engine& e = fresh_engine();
  // After fresh_engine the tables have no storage, so clearing, storing and probing must all
  // return without touching memory.
  clear_transposition_table(e.search.tt);
  clear_eval_cache(e.worker.caches.eval);
  clear_pawn_cache(e.worker.caches.pawn);
  tt_store(e.search.tt, e.worker.pos.key, 0, 1, TT_EXACT, 0, 0);
  EXPECT_EQ(tt_probe(e.search.tt, e.worker.pos.key), 0u);
  // With no slots to sample, the fill rate has to come out as plain 0.
  EXPECT_EQ(hashfull_permille(e.search.tt), 0.0);
  free_tables(e);
}

}  // namespace
