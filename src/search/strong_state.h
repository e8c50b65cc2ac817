// What the Strong search keeps for each worker: its stack of plies and its move
// histories. Part of the worker record, so that it is allocated once with it.
#pragma once
#include <cstdint>

#include "core/types.h"
#include "eval/nnue.h"

namespace vorn {

// A move's "piece and destination" index: colour, piece type, square (castling counts
// as the king's move to its usual square). 0 stands for no move (the null move).
constexpr int PIECE_TO_COUNT = 2 * 7 * 64;

// History values stay within +-HISTORY_MAX: every update pulls towards zero in proportion
// to what is already there.
constexpr int HISTORY_MAX = 16384;

struct StrongPly {
  int static_eval;  // NO_SCORE when in check
  Move move;        // the move made from this ply (NULL_MOVE for the null move)
  int piece_to;     // its index, 0 for none
  Move excluded;    // the move a singular test leaves out
  Move killers[2];
  int in_check;
};

// Room below ply 0 lets a node read two plies back without a test.
constexpr int STRONG_STACK_OFFSET = 4;

struct StrongState {
  StrongPly stack[MAX_PLY + STRONG_STACK_OFFSET + 2];
  int16_t butterfly[2][64][64];                     // [side][from][to]
  int16_t continuation[PIECE_TO_COUNT][PIECE_TO_COUNT];  // [earlier move][this move], one and two plies back
  int16_t captures[PIECE_TO_COUNT][7];              // [capturing move][captured type]
  Move counter_moves[PIECE_TO_COUNT];               // the reply that refuted a move
  // Time: the root's best move across iterations and how long it has held.
  Move last_best;
  int stable_iterations;
  int last_score;
  int64_t soft_ms;  // an iteration does not begin past this (scaled by the stability)
  int64_t hard_base;  // the budget as allocated, to see what a ponder hit added
  NnueStack nnue;     // the network's accumulators along the line searched
};

}  // namespace vorn
