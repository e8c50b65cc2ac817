// Legality of single moves, from the generated list.
#include "movegen/legal.h"

#include "board/movetext.h"
#include "movegen/movegen.h"

namespace vorn {

// The whole word must match, flags included: a double step carrying EP_POSSIBLE in the list is not
// found by the same squares without it.
bool is_legal_move(Position& pos, Move m) {
  ScoredMove storage[MAX_LEGAL_MOVES];
  MoveList list;
  movelist_init(list, storage, pos);
  generate_moves(list);
  for (const ScoredMove* p = list.begin; p != list.end; ++p)
    if (p->move == m) return true;
  return false;
}

Move first_legal_move(Position& pos) {
  ScoredMove storage[MAX_LEGAL_MOVES];
  MoveList list;
  movelist_init(list, storage, pos);
  generate_moves(list);
  // At mate or stalemate the list is empty and has no first entry to read.
  return list.begin != list.end ? list.begin->move : NULL_MOVE;
}

Move legal_move_for_text(Position& pos, const char* text) {
  const Move m = text_to_move(text, pos);
  // Unreadable text and an illegal move give callers the same answer.
  if (m == INVALID_MOVE) return NULL_MOVE;
  ScoredMove storage[MAX_LEGAL_MOVES];
  MoveList list;
  movelist_init(list, storage, pos);
  generate_moves(list);
  for (const ScoredMove* s = list.begin; s != list.end; ++s)
    if (s->move == m) return s->move;
  return NULL_MOVE;
}

}  // namespace vorn
