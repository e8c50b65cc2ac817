// Pawn-structure facts as bitboards, computed once per pawn structure (the pawn cache keeps them).
#include "eval/pawns.h"


namespace vorn {

namespace {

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

void compute_pawn_info(PawnInfo& info, Bitboard w, Bitboard b) {
  const Bitboard wf = file_set(w);
  const Bitboard bf = file_set(b);
  info.open_files = (~(wf | bf) & 0xFF) * FILE_A;
  info.half_open[WHITE] = (bf & ~wf) * FILE_A;
  info.half_open[BLACK] = (wf & ~bf) * FILE_A;

  const Bitboard wl = (w & ~FILE_A) >> 1, wr = (w & ~FILE_H) << 1;
  const Bitboard wul = (w & ~FILE_A) << 7, wur = (w & ~FILE_H) << 9;
  const Bitboard bl = (b & ~FILE_A) >> 1, br = (b & ~FILE_H) << 1;
  const Bitboard bdl = (b & ~FILE_A) >> 9, bdr = (b & ~FILE_H) >> 7;

  const Bitboard front_w = north_fill(w | wul | wur);
  const Bitboard front_b = south_fill(b | bdl | bdr);
  info.passed[WHITE] = w & ~front_b;
  info.passed[BLACK] = b & ~front_w;

  const Bitboard support_w = north_fill(wl | wr | wul | wur);
  const Bitboard support_b = south_fill(bl | br | bdl | bdr);
  info.unsupported[WHITE] = w & ~support_w;
  info.unsupported[BLACK] = b & ~support_b;
}

}  // namespace vorn
