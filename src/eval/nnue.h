// The learned evaluation: a network over piece-square inputs seen from each side, with one
// accumulator per side kept up to date as moves are made and unmade.
//
//   inputs   768 per side: (own/their piece, type, square), the square mirrored for black,
//            so that both sides see the board from their own first rank (no castling input:
//            Chess960 positions are evaluated like any other)
//   hidden   NNUE_HIDDEN per side, int16, weights scaled by NNUE_QA
//   output   the side to move's half then the other's, each clipped to [0, 1] and squared,
//            times int16 weights scaled by NNUE_QB, summed in int32, plus the bias
//
// Everything after training is integer arithmetic, so every build (any vector unit or none)
// computes the same numbers. The weights are built into the program (nnue_data.cpp is
// generated from net/vorn.nnue by the build).
#pragma once
#include <cstdint>

#include "board/position.h"

namespace vorn {

constexpr int NNUE_INPUTS = 768;
constexpr int NNUE_HIDDEN = 128;
constexpr int NNUE_QA = 255;
constexpr int NNUE_QB = 64;
constexpr int NNUE_SCALE = 400;  // the output's unit: centipawns per unit of the trained logit

struct NnueWeights {
  alignas(64) int16_t feature[NNUE_INPUTS][NNUE_HIDDEN];
  alignas(64) int16_t feature_bias[NNUE_HIDDEN];
  alignas(64) int16_t output[2 * NNUE_HIDDEN];  // side to move's half first
  int32_t output_bias;
};

// The weights in use, read once at start-up from the built-in file.
extern NnueWeights nnue_weights;
// Reads the built-in file into nnue_weights; false if it is not a network of this shape.
bool init_nnue();
// Reads a network file's bytes into w (the same checks as init_nnue).
bool load_nnue(NnueWeights& w, const unsigned char* data, uint64_t size);

// The built-in file (generated source).
extern const unsigned char nnue_file[];
extern const uint64_t nnue_file_size;

// One input: a piece of a colour and type (PAWN..KING) on a square.
struct NnuePiece {
  int8_t colour, type, square;
};

// An accumulator: both sides' hidden values, and, until they are computed, the change from
// the entry below (at most two pieces removed and two placed).
struct alignas(64) NnueAccumulator {
  int16_t values[2][NNUE_HIDDEN];
  int8_t computed;
  int8_t removed_count, placed_count;
  NnuePiece removed[2], placed[2];
};

// The accumulators along the line searched: entry 0 for the root, one more per move.
constexpr int NNUE_STACK_SIZE = MAX_PLY + 8;
struct NnueStack {
  NnueAccumulator entries[NNUE_STACK_SIZE];
  int top;
};

// The hidden values of pos computed from scratch.
void nnue_refresh(const Position& pos, NnueAccumulator& acc);
// Starts the stack at pos (a full refresh).
void nnue_reset(NnueStack& stack, const Position& pos);
// Before make_move(pos, m), null move included: records the move's change; the values are
// computed only when an evaluation needs them.
void nnue_push(NnueStack& stack, const Position& pos, Move m);
// After unmake_move.
inline void nnue_pop(NnueStack& stack) { --stack.top; }
// The network's score of pos (the position at the stack's top) for the side to move.
int nnue_evaluate(NnueStack& stack, const Position& pos);

// The two kernels, in each form the processor may have. Every form computes exactly the
// plain one's integers.
struct NnueKernels {
  const char* name;
  // dst = src + the rows placed - the rows removed, NNUE_HIDDEN lanes.
  void (*update)(int16_t* dst, const int16_t* src, const int16_t* const* placed, int placed_count,
                 const int16_t* const* removed, int removed_count);
  // Sum over both halves of clip(x, 0, QA)^2 * w, wrapping in 32 bits.
  int32_t (*output)(const int16_t* us, const int16_t* them, const int16_t* weights);
};
extern const NnueKernels nnue_plain_kernels;
// The vector forms this build has (SSE2, AVX2, WebAssembly SIMD), with those the processor
// can run; count returned. The first is the best.
int nnue_vector_kernels(const NnueKernels** list, int capacity);
// The kernels in use (the best the processor runs); tests may set it.
extern const NnueKernels* nnue_kernels;

// The score from the accumulator values of the side to move and the other.
int nnue_output(const int16_t* us, const int16_t* them);

}  // namespace vorn
