// Pawn-structure facts of a pawn structure.
#pragma once
#include "core/types.h"

namespace vorn {

struct PawnInfo {
  uint64_t key;
  Bitboard open_files;
  Bitboard half_open[2];
  Bitboard passed[2];
  Bitboard unsupported[2];
};
static_assert(sizeof(PawnInfo) == 64, "pawn cache entries are 64 bytes in both builds");

void compute_pawn_info(PawnInfo& info, Bitboard white_pawns, Bitboard black_pawns);

}  // namespace vorn
