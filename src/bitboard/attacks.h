// Line-indexed attack tables and leaper tables, built once at start-up.
#pragma once
#include "core/types.h"

namespace vorn {

enum Line : int { LINE_RANK = 0, LINE_FILE = 1, LINE_ANTIDIAGONAL = 2, LINE_DIAGONAL = 3, LINE_NONE = 4 };

extern const int line_step[4];
extern const Bitboard line_mask[64][4];
extern const uint64_t line_magic[64][4];
extern const int line_direction[2][4];
extern const Bitboard promotion_rank[2];
extern const Bitboard ep_rank[2];

struct AttackTables {
  uint8_t line_type[64][64];
  Bitboard slide_attacks[64][64][4];  // [square][index][line]
  Bitboard knight_attacks[64];
  Bitboard king_attacks[64];
  Bitboard pawn_attacks[64][2];
  Bitboard between[64][64];           // squares_between, precomputed
};
extern AttackTables attack_tables;

void init_attack_tables();

// The 32-bit x86 build indexes the line tables with two 32-bit multiplies (one per half of
// the empty squares), with multipliers of its own (checked at start-up), instead of a 64-bit
// multiply that costs it three; the attack sets it finds are the same.
#if defined(__i386__)
#define VORN_LINE_INDEX_32 1
struct LineMultipliers {
  uint32_t low, high;
};
extern LineMultipliers line_multipliers[64][4];
inline unsigned line_index(int s, int line, Bitboard empty) {
  const LineMultipliers m = line_multipliers[s][line];
  return (uint32_t(empty) * m.low + uint32_t(empty >> 32) * m.high) >> 26;
}
#else
inline unsigned line_index(int s, int line, Bitboard empty) { return unsigned((empty * line_magic[s][line]) >> 58); }
#endif

inline Bitboard line_attack(int s, int line, Bitboard occupied) {
  return attack_tables.slide_attacks[s][line_index(s, line, ~occupied & line_mask[s][line])][line];
}

// A rook's or bishop's two lines in one look-up: the occupied interior squares of both,
// multiplied and shifted, index the square's own block of slider_attacks, whose entries
// are the unions of the two line look-ups. The multipliers are constants checked at
// start-up (the 32-bit build has pairs of its own, one per half of the squares).
enum SliderKind : int { SLIDER_ROOK = 0, SLIDER_BISHOP = 1 };
constexpr int SLIDER_ENTRIES = 102400 + 5248;  // every subset of every rook mask, then of every bishop mask
struct alignas(32) SliderMagic {  // one look-up reads one cache line of these
  Bitboard mask;
#if defined(__i386__)
  uint32_t low, high;
#else
  uint64_t multiplier;
#endif
  const Bitboard* attacks;
  uint32_t shift;
};
extern SliderMagic slider_magics[2][64];
extern Bitboard slider_attacks[SLIDER_ENTRIES];

inline unsigned slider_index(const SliderMagic& m, Bitboard occupied) {
  const Bitboard x = occupied & m.mask;
#if defined(__i386__)
  return (uint32_t(x) * m.low ^ uint32_t(x >> 32) * m.high) >> m.shift;
#else
  return unsigned((x * m.multiplier) >> m.shift);
#endif
}
inline Bitboard slider_attack(int kind, int s, Bitboard occupied) {
  const SliderMagic& m = slider_magics[kind][s];
  return m.attacks[slider_index(m, occupied)];
}
inline Bitboard rook_attacks(int s, Bitboard occ) { return slider_attack(SLIDER_ROOK, s, occ); }
inline Bitboard bishop_attacks(int s, Bitboard occ) { return slider_attack(SLIDER_BISHOP, s, occ); }
inline Bitboard queen_attacks(int s, Bitboard occ) { return rook_attacks(s, occ) | bishop_attacks(s, occ); }
inline Bitboard knight_attacks(int s) { return attack_tables.knight_attacks[s]; }
inline Bitboard king_attacks(int s) { return attack_tables.king_attacks[s]; }
inline Bitboard pawn_attacks(int s, int colour) { return attack_tables.pawn_attacks[s][colour]; }
inline int line_type(int a, int b) { return attack_tables.line_type[a][b]; }
inline Bitboard squares_between(int a, int b) { return attack_tables.between[a][b]; }

}  // namespace vorn
