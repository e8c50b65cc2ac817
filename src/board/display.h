// The human-readable position picture of the debug commands.
#pragma once
#include <cstdio>
#include "board/position.h"

namespace vorn {

void print_position(FILE* stream, const Position& pos);

}  // namespace vorn
