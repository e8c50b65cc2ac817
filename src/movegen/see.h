// Static exchange evaluation.
#pragma once
#include "board/position.h"

namespace vorn {

int static_exchange(Move m, const Position& pos);
// static_exchange(m, pos) < 0, answered without the exchange where a pawn guard settles it.
bool exchange_loses(Move m, const Position& pos);

}  // namespace vorn
