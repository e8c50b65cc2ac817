// Transposition-table entries: packing, probe, store, fill figure.
#pragma once
#include "search/tables.h"
#include "board/move.h"

namespace vorn {

constexpr int TT_EMPTY = 0, TT_EXACT = 1, TT_UPPER = 2, TT_LOWER = 4;

uint64_t pack_tt_data(int flag, int depth, int sequence, Move move, int value);
inline int tt_flag(uint64_t d) { return int(d & 7); }
inline int tt_depth(uint64_t d) { return int((d >> 3) & 0x7f); }
inline int tt_sequence(uint64_t d) { return int((d >> 10) & 0xf); }
inline Move tt_move(uint64_t d) { return Move(d >> 14); }
inline int tt_raw_value(uint64_t d) { return int(d >> 46) - 32767; }
// The stored value made absolute again for a node at `ply`.
int tt_value_at(uint64_t d, int ply);

void next_search_sequence(Engine& e);
const TTEntry* tt_probe(const Engine& e);  // null when the bucket does not hold the position
void tt_store(Engine& e, int ply, int depth, int flag, int value, Move move);
double hashfull_permille(const Engine& e);

}  // namespace vorn
