// The Move list: an empty window on the move stack and its best-first picker.
#include "board/move.h"

namespace vorn {

void movelist_init(MoveList& list, ScoredMove* storage, Position& position) {
  list.position = &position;
  list.begin = list.end = list.cursor = storage;
  // A reader of the first slot of an empty list finds the null move, never stale data.
  storage->move = NULL_MOVE;
  storage->score = SKIP_SCORE;
  list.hash_move = 0;
  list.pinned = 0;
  list.count = 0;
  list.select_limit = 0;
  list.picked = 0;
  list.keeps_order = 0;
}

Move movelist_next(MoveList& list) {
  if (list.picked <= list.select_limit) {
    // Selection sort carried only as far as the moves are used; the earliest of equal
    // scores wins, and skipped entries are never chosen.
    // The scan is written without a branch on the comparison (conditional moves): the
    // scores come in no order, and a mispredicted jump per entry would cost more.
    ScoredMove* best = nullptr;
    int32_t best_score = SKIP_SCORE;
    for (ScoredMove* e = list.cursor; e < list.end; ++e) {
      const int32_t score = e->score;
      const bool better = score > best_score;
      best_score = better ? score : best_score;
      best = better ? e : best;
    }
    if (!best) return NULL_MOVE;
    ScoredMove chosen = *best;
    if (list.keeps_order) {
      // The slot under the cursor would hold a skipped entry, which the swap would move to
      // the chosen one's place: the moves in between keep their order.
      for (ScoredMove* e = best; e > list.cursor; --e) *e = e[-1];
    } else {
      *best = *list.cursor;
    }
    *list.cursor = chosen;
    ++list.cursor;
    ++list.picked;
    return chosen.move;
  }
  while (list.cursor < list.end) {
    ScoredMove* e = list.cursor++;
    if (e->score != SKIP_SCORE) {
      ++list.picked;
      return e->move;
    }
  }
  return NULL_MOVE;
}

Move movelist_take(MoveList& list, Move m) {
  for (ScoredMove* e = list.cursor; e < list.end; ++e) {
    if (e->move != m) continue;
    const ScoredMove chosen = *e;
    if (list.keeps_order) {
      for (ScoredMove* x = e; x > list.cursor; --x) *x = x[-1];
    } else {
      *e = *list.cursor;
    }
    *list.cursor = chosen;
    ++list.cursor;
    ++list.picked;
    return m;
  }
  return NULL_MOVE;
}

}  // namespace vorn
