// Pawn-structure facts, computed once per pawn structure (the pawn cache keeps them).
#include "eval/pawns.h"


namespace vorn {

namespace {

// Finds open files, passed pawns and unsupported pawns with whole-board shifts and fills, without
// looping over squares. compute_pawn_entry writes a compact record with both sides' pawns mixed in
// each set; compute_pawn_info builds that record and then splits it by side.
constexpr Bitboard FILE_A = 0x0101010101010101ull;
constexpr Bitboard FILE_H = 0x8080808080808080ull;

inline Bitboard north_fill(Bitboard x) {
  x |= x << 8;
  x |= x << 16;
  x |= x << 32;
  return x;
}

inline Bitboard south_fill(Bitboard x) {
  x |= x >> 8;
  x |= x >> 16;
  x |= x >> 32;
  return x;
}

// The 8-bit set of files that hold a pawn of the set.
inline Bitboard file_set(Bitboard pawns) {
  Bitboard x = pawns | (pawns >> 32);
  x |= x >> 16;
  x |= x >> 8;
  return x & 0xFF;
}

}  // namespace

void compute_pawn_entry(PawnEntry& entry, Bitboard w, Bitboard b) {
  const Bitboard wf = file_set(w);
  const Bitboard bf = file_set(b);
  entry.open_files = uint8_t(~(wf | bf));
  entry.half_open[WHITE] = uint8_t(bf & ~wf);
  entry.half_open[BLACK] = uint8_t(wf & ~bf);
  for (uint8_t& byte : entry.unused) byte = 0;

  // The edge file is masked off before each sideways shift, which would otherwise wrap: a2 (bit 8)
  // >> 1 is h1 (bit 7).
  const Bitboard wl = (w & ~FILE_A) >> 1, wr = (w & ~FILE_H) << 1;
  const Bitboard wul = (w & ~FILE_A) << 7, wur = (w & ~FILE_H) << 9;
  const Bitboard bl = (b & ~FILE_A) >> 1, br = (b & ~FILE_H) << 1;
  const Bitboard bdl = (b & ~FILE_A) >> 9, bdr = (b & ~FILE_H) >> 7;

  // A white pawn on e4 fills e4-e8, d5-d8 and f5-f8, so it keeps a black pawn on d5 from being
  // passed, but not one on d4.
  const Bitboard front_w = north_fill(w | wul | wur);
  const Bitboard front_b = south_fill(b | bdl | bdr);
  entry.passed = (w & ~front_b) | (b & ~front_w);

  // Neighbours on the same rank count as support, as do those further behind on an adjacent file.
  const Bitboard support_w = north_fill(wl | wr | wul | wur);
  const Bitboard support_b = south_fill(bl | br | bdl | bdr);
  entry.unsupported = (w & ~support_w) | (b & ~support_b);
}

void compute_pawn_info(PawnInfo& info, Bitboard w, Bitboard b) {
  PawnEntry entry;
  compute_pawn_entry(entry, w, b);
  info = pawn_info_of(entry, w, b);
}

}  // namespace vorn
