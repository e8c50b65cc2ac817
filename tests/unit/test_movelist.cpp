// The Move list picker: best first by score, stored order after the selection limit.
#include <gtest/gtest.h>

#include "board/move.h"
#include "board/position.h"

using namespace vorn;

namespace {

Position pos;

struct Fixture {
  ScoredMove slots[8];
  MoveList list;
  // Fills the list with moves 1..n (as plain numbers) carrying the given scores.
  void fill(const int32_t* scores, int n) {
    movelist_init(list, slots, pos);
    for (int i = 0; i < n; ++i) {
      list.end->move = Move(0x8000 + i);
      list.end->score = scores[i];
      ++list.end;
    }
    list.count = uint32_t(n);
  }
};

TEST(MoveList, EmptyListGivesNullMove) {
  Fixture f;
  f.slots[0] = {0x12345, 77};  // stale content
  movelist_init(f.list, f.slots, pos);
  EXPECT_EQ(f.list.begin, f.list.end);
  EXPECT_EQ(f.list.cursor, f.slots);
  EXPECT_EQ(f.list.position, &pos);
  EXPECT_EQ(f.slots[0].move, NULL_MOVE);
  EXPECT_EQ(f.slots[0].score, SKIP_SCORE);
  EXPECT_EQ(f.list.count, 0u);
  EXPECT_EQ(f.list.picked, 0);
  EXPECT_EQ(f.list.select_limit, 0);
  EXPECT_EQ(f.list.hash_move, 0u);
  EXPECT_EQ(f.list.pinned, 0u);
  EXPECT_EQ(movelist_next(f.list), NULL_MOVE);
  EXPECT_EQ(movelist_next(f.list), NULL_MOVE);
}

TEST(MoveList, SelectionByScoreEarliestFirstNeverSkipped) {
  Fixture f;
  const int32_t scores[5] = {5, 9, 9, SKIP_SCORE, 3};
  f.fill(scores, 5);
  f.list.select_limit = 5;
  EXPECT_EQ(movelist_next(f.list), 0x8001u);  // the first 9
  EXPECT_EQ(movelist_next(f.list), 0x8002u);  // the second 9
  EXPECT_EQ(movelist_next(f.list), 0x8000u);  // 5
  EXPECT_EQ(movelist_next(f.list), 0x8004u);  // 3
  EXPECT_EQ(movelist_next(f.list), NULL_MOVE);
  EXPECT_EQ(movelist_next(f.list), NULL_MOVE);
  EXPECT_EQ(f.list.picked, 4);
  // Picked entries are swapped to the front in the order handed out.
  EXPECT_EQ(f.slots[0].move, 0x8001u);
  EXPECT_EQ(f.slots[1].move, 0x8002u);
  EXPECT_EQ(f.slots[2].score, 5);
}

TEST(MoveList, StoredOrderAfterTheSelectionLimit) {
  Fixture f;
  const int32_t scores[5] = {5, 9, SKIP_SCORE, 1, 7};
  f.fill(scores, 5);
  f.list.select_limit = 0;
  EXPECT_EQ(movelist_next(f.list), 0x8001u);  // by score: 9, swapped with the 5
  EXPECT_EQ(movelist_next(f.list), 0x8000u);  // then stored order: the 5 now sits at slot 1
  EXPECT_EQ(movelist_next(f.list), 0x8003u);  // the skipped entry is passed over
  EXPECT_EQ(movelist_next(f.list), 0x8004u);
  EXPECT_EQ(movelist_next(f.list), NULL_MOVE);
  EXPECT_EQ(f.list.picked, 4);
}

TEST(MoveList, AllSkippedGivesNullMoveWithoutMovingTheCursor) {
  Fixture f;
  const int32_t scores[2] = {SKIP_SCORE, SKIP_SCORE};
  f.fill(scores, 2);
  f.list.select_limit = 10;
  EXPECT_EQ(movelist_next(f.list), NULL_MOVE);
  EXPECT_EQ(f.list.cursor, f.slots);
  EXPECT_EQ(f.list.picked, 0);
}

TEST(MoveList, MoveWordFields) {
  // White pawn g7 takes a rook on h8 and becomes a queen.
  const Move m = make_move_word(63, 54, ROOK, PAWN, QUEEN);
  EXPECT_EQ(move_to(m), 63);
  EXPECT_EQ(move_from(m), 54);
  EXPECT_EQ(move_captured(m), ROOK);
  EXPECT_EQ(move_piece(m), PAWN);
  EXPECT_EQ(move_promotion(m), QUEEN);
  EXPECT_EQ(make_move_word(28, 12, 0, PAWN), 28u | 12u << 6 | 1u << 15);
}

}  // namespace

// Taking a move leaves the list as picking it by the highest score would, in both layouts.
TEST(MoveList, TakeMatchesPickingTheTopScore) {
  for (int keeps_order = 0; keeps_order <= 1; ++keeps_order) {
    Fixture picked, taken;
    const int32_t top[5] = {5, 1, 9, 7, 2};
    const int32_t unscored[5] = {0, 0, 0, 0, 0};
    picked.fill(top, 5);
    taken.fill(unscored, 5);
    picked.list.keeps_order = taken.list.keeps_order = keeps_order;
    picked.list.select_limit = 5;
    EXPECT_EQ(movelist_next(picked.list), 0x8002u);
    EXPECT_EQ(movelist_take(taken.list, 0x8002u), 0x8002u);
    EXPECT_EQ(taken.list.picked, 1);
    EXPECT_EQ(taken.list.cursor, taken.slots + 1);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(taken.slots[i].move, picked.slots[i].move) << keeps_order << " " << i;
    EXPECT_EQ(movelist_take(taken.list, 0x8002u), NULL_MOVE);  // already picked
    EXPECT_EQ(movelist_take(taken.list, 0x9000u), NULL_MOVE);  // never there
    EXPECT_EQ(taken.list.picked, 1);
  }
}
