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

}  // namespace vorn
