// Lowest-bit extraction and population count: the engine's only copies of them.
#pragma once
#include "core/types.h"

namespace vorn {

extern const int bit_scan_table[64];
extern const Bitboard square_bit_table[64];

// bit(s) by a table load on 32-bit x86, where a variable 64-bit shift takes a double shift
// and two selects; the shift itself elsewhere.
inline Bitboard square_bit(int s) {
#if defined(__i386__)
  return square_bit_table[s];
#else
  return bit(s);
#endif
}

// The set must not be empty. Scan instructions where the compiler offers them: one on
// 64-bit x86 and ARM, one per 32-bit half elsewhere (a 64-bit scan there would be a
// library call); without them, the folded multiply and its table.
inline int pop_lsb(Bitboard& b) {
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__aarch64__))
  const int s = __builtin_ctzll(b);
  b &= b - 1;
  return s;
#elif defined(__GNUC__)
  const uint32_t low = uint32_t(b);
  const int s = low ? __builtin_ctz(low) : 32 + __builtin_ctz(uint32_t(b >> 32));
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

// Calls visit(square) for every square of b, lowest first. The 32-bit x86 build walks the
// two halves in turn with 32-bit operations: there a 64-bit set takes a pair of registers
// (or a vector register) to test, clear and scan.
template <typename Visit>
inline void for_each_square(Bitboard b, Visit&& visit) {
#if defined(__GNUC__) && defined(__i386__)
  for (uint32_t x = uint32_t(b); x; x &= x - 1) visit(__builtin_ctz(x));
  for (uint32_t x = uint32_t(b >> 32); x; x &= x - 1) visit(32 + __builtin_ctz(x));
#else
  while (b) visit(pop_lsb(b));
#endif
}

// Portable count, no library call on any target.
inline int popcount(Bitboard b) {
  b = b - ((b >> 1) & 0x5555555555555555ull);
  b = (b & 0x3333333333333333ull) + ((b >> 2) & 0x3333333333333333ull);
  uint32_t w = uint32_t(b) + uint32_t(b >> 32);
  w = (w & 0x0F0F0F0Fu) + ((w >> 4) & 0x0F0F0F0Fu);
  w = w + (w >> 16);
  w = w + (w >> 8);
  return int(w & 0xFF);
}

// The compiler's count: the processor's instruction when inlined into a function built
// for a target that has it (evaluate's popcnt clone), a library routine elsewhere. Use
// popcount outside such functions.
inline int popcount_hw(Bitboard b) { return __builtin_popcountll(b); }

}  // namespace vorn
