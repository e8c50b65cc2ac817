// Static evaluation for the side to move.
#pragma once
#include "eval/caches.h"

namespace vorn {

constexpr int LAZY_MARGIN = 315;

// A position together with the evaluation's own memos and counters: what evaluate reads
// and writes, behind one reference (a search worker is one).
struct Evaluator {
  Position pos;
  EvalCaches caches;
  EvalCounters eval_counts;
};

int evaluate(Evaluator& ev, int alpha, int beta);

// An evaluation made before the caller knows it needs one (so that its memory loads
// overlap another wait), with what it may change kept aside: evaluate_withdraw puts the
// memo slots and the counters back as they were, as if it had never been made.
struct EvalUndo {
  EvalCounters counts;
  EvalCacheEntry slot;
};
inline int evaluate_ahead(Evaluator& ev, int alpha, int beta, EvalUndo& undo) {
  undo.counts = ev.eval_counts;
  if (ev.caches.eval.storage) undo.slot = eval_cache_slot(ev.caches.eval, ev.pos.key);
  return evaluate(ev, alpha, beta);
}
void evaluate_withdraw(Evaluator& ev, const EvalUndo& undo);

}  // namespace vorn
