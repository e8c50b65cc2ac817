// Pawn-structure facts of a pawn structure.
#pragma once
#include "core/types.h"

namespace vorn {

// The facts as the evaluation reads them.
struct PawnInfo {
  Bitboard open_files;
  Bitboard half_open[2];
  Bitboard passed[2];
  Bitboard unsupported[2];
};

// The pawn cache's record of a structure, in half a cache line. Both sides' passed pawns
// share one set, as do their unsupported pawns: a side's are those among its own pawns,
// which the position holds. The files are 8-bit sets (bit f: file f): those open, and
// those half-open for each side.
struct PawnEntry {
  uint64_t key;
  Bitboard passed;
  Bitboard unsupported;
  uint8_t open_files;
  uint8_t half_open[2];
  uint8_t unused[5];
};
static_assert(sizeof(PawnEntry) == 32, "pawn cache entries are 32 bytes in both builds");

// The record of a structure (its key left to the caller).
void compute_pawn_entry(PawnEntry& entry, Bitboard white_pawns, Bitboard black_pawns);

// The full board's files of an 8-bit file set. The 32-bit build replicates one 32-bit half
// instead of a 64-bit multiply.
inline Bitboard file_squares(unsigned files) {
#if UINTPTR_MAX == 0xffffffffu
  const uint32_t half = files * 0x01010101u;
  return Bitboard(half) << 32 | half;
#else
  return Bitboard(files) * 0x0101010101010101ull;
#endif
}

// The facts of a record for the structure it was computed from.
inline PawnInfo pawn_info_of(const PawnEntry& entry, Bitboard white_pawns, Bitboard black_pawns) {
  return PawnInfo{file_squares(entry.open_files),
                  {file_squares(entry.half_open[WHITE]), file_squares(entry.half_open[BLACK])},
                  {entry.passed & white_pawns, entry.passed & black_pawns},
                  {entry.unsupported & white_pawns, entry.unsupported & black_pawns}};
}

void compute_pawn_info(PawnInfo& info, Bitboard white_pawns, Bitboard black_pawns);

}  // namespace vorn
