// Steps shared by every search node: limits and polling, list set-up, draw rules,
// the move-stack guard and the principal-variation row.
#pragma once
#include "board/draw.h"
#include "board/makemove.h"
#include "core/memory.h"
#include "eval/eval.h"
#include "search/search.h"
#include "search/timectl.h"
#include "search/tt.h"

namespace vorn {

// Stops the search when the node limit has been reached (the quiescence search counts
// moves it skips, so the count may pass the limit without ever equalling it), and polls
// every POLL_INTERVAL nodes.
inline void check_limits(Worker& w, int ply) {
  uint64_t n = w.stats.node_count;
  const Search& s = *w.search;
  if (s.node_limit > 0 && n + w.other_nodes >= uint64_t(s.node_limit)) reach_node_limit(w, ply);
  if ((n & w.poll_mask) == 0) poll_search(w, ply);
}

// Whether the move just made may be reduced (and lets its child prune): not a checking
// move, and not a capture that brings both sides back to the root's material.
inline int move_is_reducible(const Worker& w, Move move) {
  const Position& pos = w.pos;
  if (pos.in_check) return 0;
  if (move_captured(move) != 0 && pos.material[WHITE] == w.root_material[WHITE] &&
      pos.material[BLACK] == w.root_material[BLACK])
    return 0;
  return 1;
}

// The node's list starts where the parent's list ends.
inline MoveList& open_list(Worker& w, int ply) {
  MoveList& list = w.plies[ply].moves;
  movelist_init(list, w.plies[ply - 1].moves.end, w.pos);
  return list;
}

// Starts loading the table bucket of the position just reached, and the evaluation cache
// slot it will read; the child's probes follow a few steps later and would otherwise each
// wait for memory in turn. Forced inline: as a call, the compiler takes a
// function that only prefetches for one without effect and drops the call altogether.
[[gnu::always_inline]] inline void prefetch_bucket(const Worker& w) {
  const TranspositionTable& tt = *w.table;
  if (tt.storage) prefetch_slot(tt_bucket(tt, w.pos.key));
  if (w.caches.eval.storage) prefetch_slot(&eval_cache_slot(w.caches.eval, w.pos.key));
}

// The same for the position a move would reach, before it is made.
[[gnu::always_inline]] inline void prefetch_child(const Worker& w, Move m) {
  const TranspositionTable& tt = *w.table;
  const Key key = key_after_move(w.pos, m);
  if (tt.storage) prefetch_slot(tt_bucket(tt, key));
  if (w.caches.eval.storage) prefetch_slot(&eval_cache_slot(w.caches.eval, key));
}

// prefetch_child for a move other than castling and the null move, its key from key_hint.
[[gnu::always_inline]] inline void prefetch_hinted_child(const Worker& w, Key base, Move m) {
  const TranspositionTable& tt = *w.table;
  const Key key = key_hint(w.pos, base, m);
  if (tt.storage) prefetch_slot(tt_bucket(tt, key));
  if (w.caches.eval.storage) prefetch_slot(&eval_cache_slot(w.caches.eval, key));
}

// The table data of the worker's position, or 0.
inline uint64_t probe(const Worker& w) { return tt_probe(*w.table, w.pos.key); }
inline void store(Worker& w, int ply, int depth, int flag, int value, Move move) {
  tt_store(*w.table, w.pos.key, ply, depth, flag, value, move);
}
inline int static_eval(Worker& w, int alpha, int beta) { return evaluate(w, alpha, beta); }

// Too little room left on the move stack for another generation.
inline bool move_stack_short(const Worker& w, const MoveList& list) {
  return (w.move_stack + MOVE_STACK_SIZE) - list.end < MOVE_STACK_RESERVE;
}

}  // namespace vorn
