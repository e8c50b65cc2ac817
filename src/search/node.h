// Steps shared by every search node: limits and polling, list set-up, draw rules,
// the move-stack guard and the principal-variation row.
#pragma once
#include "board/makemove.h"
#include "eval/pawns.h"
#include "search/search.h"
#include "search/timectl.h"

namespace vorn {

// Stops the search when the node limit has been reached (the quiescence search counts
// moves it skips, so the count may pass the limit without ever equalling it), and polls
// every POLL_INTERVAL nodes.
inline void check_limits(Engine& e, int ply) {
  uint64_t n = e.search.stats.node_count;
  if (e.nodes > 0 && n >= uint64_t(e.nodes)) {
    e.stop = 1;
    e.limit_reached = 1;
    stop_search(e, ply);
  }
  if ((n & (POLL_INTERVAL - 1)) == 0) poll_search(e, ply);
}

// Whether the move just made may be reduced (and lets its child prune): not a checking
// move, and not a capture that brings both sides back to the root's material.
inline int move_is_reducible(const Position& pos, Move move, const SearchState& s) {
  if (pos.in_check) return 0;
  if (move_captured(move) != 0 && pos.material[WHITE] == s.root_material[WHITE] &&
      pos.material[BLACK] == s.root_material[BLACK])
    return 0;
  return 1;
}

// The node's list starts where the parent's list ends.
inline MoveList& open_list(Engine& e, int ply) {
  MoveList& list = e.search.plies[ply].moves;
  movelist_init(list, e.search.plies[ply - 1].moves.end, e.pos);
  return list;
}

// Starts loading the table bucket of the position just reached, and the evaluation and
// pawn cache slots it will read; the child's probes follow a few steps later and would
// otherwise each wait for memory in turn.
inline void prefetch_bucket(const Engine& e) {
  if (e.tt.storage) __builtin_prefetch(&e.tt.storage[e.pos.key & Key(e.tt.index_mask)]);
  if (e.eval_cache.storage) __builtin_prefetch(&e.eval_cache.storage[e.pos.key & Key(e.eval_cache.index_mask)]);
}

// The same for the position a move would reach, before it is made.
inline void prefetch_child(const Engine& e, Move m) {
  if (e.tt.storage) __builtin_prefetch(&e.tt.storage[key_after_move(e.pos, m) & Key(e.tt.index_mask)]);
}

// Fifty-move rule, or an earlier occurrence of the position within the reversible moves.
bool is_draw(const Position& pos);

// Too little room left on the move stack for another generation.
inline bool move_stack_short(const Engine& e, const MoveList& list) {
  return (e.search.move_stack + MOVE_STACK_SIZE) - list.end < MOVE_STACK_RESERVE;
}

}  // namespace vorn
