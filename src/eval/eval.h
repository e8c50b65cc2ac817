// Static evaluation for the side to move.
#pragma once
#include "core/types.h"

namespace vorn {

struct Engine;

constexpr int LAZY_MARGIN = 315;

int evaluate(Engine& e, int alpha, int beta);
void eval_cache_store(Engine& e, int value);

}  // namespace vorn
