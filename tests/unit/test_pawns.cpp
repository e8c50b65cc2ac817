// Pawn-structure facts from pawn sets, and the cache with its counters.
#include <gtest/gtest.h>

#include <initializer_list>

#include "board/fen.h"
#include "frontend/engine.h"
#include "eval/pawns.h"
#include "support/fixtures.h"

using namespace vorn;

namespace {

// Pins down what the pawn evaluation calls open, half-open, passed and unsupported, first on bare
// pawn sets and then through the pawn cache. The direct tests spell sets as square names, run them
// through compute_pawn_info and compare whole bitboards, so an extra square fails as surely as a
// missing one. The cache tests build their own engine, allocate its pawn table and parse a
// position before probing, because a probe needs both the table and the position's pawn key. They
// then alter stored entries by hand to tell a hit from a recomputation.
Bitboard squares(std::initializer_list<const char*> names) {
  Bitboard b = 0;
  for (const char* n : names) b |= bit(square(n));
  return b;
}

// One bit per rank, eight apart; shifting left by n moves the mask n files to the right, so FILE_A
// << 4 is the e-file.
constexpr Bitboard FILE_A = 0x0101010101010101ull;

PawnInfo info_of(Bitboard white, Bitboard black) {
  // Zeroed first, so a field the computation left unwritten would read as 0 and not as stack
  // contents.
  PawnInfo info{};
  compute_pawn_info(info, white, black);
  return info;
}

TEST(PawnInfo, StartPosition) {
  // Bits 8 to 15 are White's second rank, bits 48 to 55 Black's seventh.
  PawnInfo p = info_of(0xFF00ull, 0x00FF000000000000ull);
  EXPECT_EQ(p.open_files, 0u);
  EXPECT_EQ(p.half_open[WHITE], 0u);
  EXPECT_EQ(p.half_open[BLACK], 0u);
  EXPECT_EQ(p.passed[WHITE] | p.passed[BLACK], 0u);
  // A neighbour on the same rank counts as support, so a full rank has no unsupported pawn.
  EXPECT_EQ(p.unsupported[WHITE] | p.unsupported[BLACK], 0u);
}

TEST(PawnInfo, NoPawns) {
  PawnInfo p = info_of(0, 0);
  EXPECT_EQ(p.open_files, ~Bitboard(0));
  // Half-open needs an enemy pawn on the file, so an empty board has open files but no half-open
  // ones.
  EXPECT_EQ(p.half_open[WHITE] | p.half_open[BLACK] | p.passed[WHITE] | p.passed[BLACK] | p.unsupported[WHITE] |
                p.unsupported[BLACK],
            0u);
}

struct StructureCase {
  const char* what;
  Bitboard white, black;
  Bitboard passed_white, passed_black, unsupported_white, unsupported_black;
};

TEST(PawnInfo, PassedAndUnsupported) {
  // Support means an own pawn on a neighbouring file, level or further back at any distance: h6
  // backs g3, but g3, being ahead, does not back h6. A passed pawn has no enemy pawn ahead on its
  // own or a neighbouring file, so h2 stops g3 from being passed.
  const StructureCase cases[] = {
      {"e4 against d6: neither passed, both alone", squares({"e4"}), squares({"d6"}), 0, 0, squares({"e4"}),
       squares({"d6"})},
      {"e4 beside d4: both passed", squares({"e4"}), squares({"d4"}), squares({"e4"}), squares({"d4"}),
       squares({"e4"}), squares({"d4"})},
      {"e4 supported by d3, d3 alone", squares({"e4", "d3"}), 0, squares({"e4", "d3"}), 0, squares({"d3"}), 0},
      {"d4 and e4 side by side", squares({"d4", "e4"}), 0, squares({"d4", "e4"}), 0, 0, 0},
      {"black d5 supported by e6, e6 alone", 0, squares({"d5", "e6"}), 0, squares({"d5", "e6"}), 0,
       squares({"e6"})},
      {"opposed rook pawns; black g3 backed by h6 above it", squares({"a2", "h2"}), squares({"a7", "h6", "g3"}),
       0, 0, squares({"a2", "h2"}), squares({"a7", "h6"})},
  };
  for (const StructureCase& c : cases) {
    PawnInfo p = info_of(c.white, c.black);
    EXPECT_EQ(p.passed[WHITE], c.passed_white) << c.what;
    EXPECT_EQ(p.passed[BLACK], c.passed_black) << c.what;
    EXPECT_EQ(p.unsupported[WHITE], c.unsupported_white) << c.what;
    EXPECT_EQ(p.unsupported[BLACK], c.unsupported_black) << c.what;
  }
}

TEST(PawnInfo, Files) {
  // A black pawn on a2 with no white pawns on the a- and b-files is passed.
  PawnInfo p = info_of(squares({"e4"}), squares({"a2"}));
  EXPECT_EQ(p.passed[BLACK], squares({"a2"}));
  // Indexed by the side that lacks the pawn: the a-file holds only Black's pawn, so it is
  // half-open for White.
  EXPECT_EQ(p.half_open[WHITE], FILE_A);
  EXPECT_EQ(p.half_open[BLACK], FILE_A << 4);
  EXPECT_EQ(p.open_files, ~(FILE_A | FILE_A << 4));
}

TEST(PawnInfo, CacheAndCounters) {
  static Engine e;
  init_context(e);
  ASSERT_EQ(allocate_pawn_cache(e.worker.caches.pawn, 1), 1);
  int file_castling = 0;
  ASSERT_EQ(parse_fen(e.worker.pos, "4k3/pp6/8/8/4P3/8/8/4K3 w - - 0 1", &file_castling), 1);

  const PawnEntry& first = pawn_entry(e.worker.pos, e.worker.caches.pawn, e.worker.eval_counts);
  EXPECT_EQ(first.key, e.worker.pos.pawn_key);
  // The entry does not carry the full facts by itself; both pawn sets are needed to expand it.
  const PawnInfo facts = pawn_info_of(first, e.worker.pos.pieces[WHITE][PAWN], e.worker.pos.pieces[BLACK][PAWN]);
  EXPECT_EQ(facts.passed[WHITE], squares({"e4"}));
  EXPECT_EQ(facts.passed[BLACK], squares({"a7", "b7"}));
  EXPECT_EQ(facts.unsupported[BLACK], 0u);
  EXPECT_EQ(e.worker.eval_counts.pawn_calls, 1u);
  EXPECT_EQ(e.worker.eval_counts.pawn_hits, 0u);

  const PawnEntry& again = pawn_entry(e.worker.pos, e.worker.caches.pawn, e.worker.eval_counts);
  // The same address shows that the hit returned the stored entry.
  EXPECT_EQ(&again, &first);
  EXPECT_EQ(e.worker.eval_counts.pawn_calls, 2u);
  EXPECT_EQ(e.worker.eval_counts.pawn_hits, 1u);

  // Another structure in the same slot overwrites it.
  PawnEntry& slot = e.worker.caches.pawn.storage[e.worker.pos.pawn_key & e.worker.caches.pawn.index_mask];
  // Flipping a key bit in place makes the slot look like another structure's, so the next probe
  // must miss and leave the hit count at 1.
  slot.key ^= 1;
  const PawnEntry& refreshed = pawn_entry(e.worker.pos, e.worker.caches.pawn, e.worker.eval_counts);
  EXPECT_EQ(refreshed.key, e.worker.pos.pawn_key);
  EXPECT_EQ(e.worker.eval_counts.pawn_hits, 1u);

  clear_pawn_cache(e.worker.caches.pawn);
  pawn_info(e.worker.pos, e.worker.caches.pawn, e.worker.eval_counts);
  // Still 1: a clear that left the old key behind would have produced a second hit.
  EXPECT_EQ(e.worker.eval_counts.pawn_hits, 1u);
  free_tables(e);
}

// Without pawns the pawn key is 0, the key of an unwritten entry: the cache must still give
// the true facts, whatever slot 0 held before.
TEST(PawnInfo, PawnlessStructureThroughTheCache) {
  static Engine e;
  init_context(e);
  ASSERT_EQ(allocate_pawn_cache(e.worker.caches.pawn, 1), 1);
  int file_castling = 0;
  ASSERT_EQ(parse_fen(e.worker.pos, "4k3/8/8/8/8/8/8/R3K3 w - - 0 1", &file_castling), 1);
  // The rest of the test depends on this: key 0 selects slot 0 under any index mask.
  ASSERT_EQ(e.worker.pos.pawn_key, 0u);
  EXPECT_EQ(pawn_info(e.worker.pos, e.worker.caches.pawn, e.worker.eval_counts).open_files, ~Bitboard(0));
  clear_pawn_cache(e.worker.caches.pawn);
  EXPECT_EQ(pawn_info(e.worker.pos, e.worker.caches.pawn, e.worker.eval_counts).open_files, ~Bitboard(0));
  // Another structure evicts the pawnless record from slot 0; it is computed again.
  e.worker.caches.pawn.storage[0].key = 0x777ull << 32;
  // Deliberately false facts, so that returning the stale record would be noticed.
  e.worker.caches.pawn.storage[0].open_files = 0;
  e.worker.caches.pawn.storage[0].half_open[WHITE] = 0xff;
  EXPECT_EQ(pawn_info(e.worker.pos, e.worker.caches.pawn, e.worker.eval_counts).open_files, ~Bitboard(0));
  EXPECT_EQ(e.worker.caches.pawn.storage[0].key, 0u);
  free_tables(e);
}

}  // namespace
