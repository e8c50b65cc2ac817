// Lowest-bit extraction and population count.
#pragma once
#include "core/types.h"

namespace vorn {

extern const int bit_scan_table[64];

// The set must not be empty. A bit-scan instruction on 64-bit x86 (where it is part of
// the base instruction set); elsewhere the folded multiply and its table.
inline int pop_lsb(Bitboard& b) {
#if defined(__x86_64__) && defined(__GNUC__)
  const int s = __builtin_ctzll(b);
  b &= b - 1;
  return s;
#else
  Bitboard x = b ^ (b - 1);
  b &= b - 1;
  uint32_t fold = uint32_t(x) ^ uint32_t(x >> 32);
  return bit_scan_table[(fold * 0x78291ACFu) >> 26];
#endif
}

inline int lsb(Bitboard b) { return pop_lsb(b); }

inline int popcount(Bitboard b) {
  b = b - ((b >> 1) & 0x5555555555555555ull);
  b = (b & 0x3333333333333333ull) + ((b >> 2) & 0x3333333333333333ull);
  uint32_t w = uint32_t(b) + uint32_t(b >> 32);
  w = (w & 0x0F0F0F0Fu) + ((w >> 4) & 0x0F0F0F0Fu);
  w = w + (w >> 16);
  w = w + (w >> 8);
  return int(w & 0xFF);
}

}  // namespace vorn
