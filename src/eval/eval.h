// Static evaluation for the side to move.
#pragma once
#include "eval/caches.h"

namespace vorn {

constexpr int LAZY_MARGIN = 315;

int evaluate(const Position& pos, EvalCaches& caches, EvalCounters& counts, int alpha, int beta);

}  // namespace vorn
