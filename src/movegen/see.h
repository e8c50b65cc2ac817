// Static exchange evaluation.
#pragma once
#include "board/position.h"

namespace vorn {

int static_exchange(Move m, const Position& pos);

}  // namespace vorn
