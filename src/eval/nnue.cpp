// The learned evaluation's inference: reading the built-in weights, the accumulators and
// their updates, and the output layer, in plain and vector forms.
#include "eval/nnue.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__) && !defined(_WIN32)
// AVX2 is compiled for run-time choice only (the default build runs on any x86-64). Not on
// Windows, whose 16-byte stack alignment GCC's 32-byte spills can break.
#define VORN_NNUE_AVX2 1
#include <immintrin.h>
#endif
#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

namespace vorn {

// Turns a position into a score with a small network whose first layer is kept up to date move by
// move. init_nnue picks the arithmetic kernels for the processor and loads the weights, and has to
// succeed before scores mean anything. nnue_reset then fills the bottom stack entry from the
// board, nnue_push records just which pieces a move lifts and sets down, and nnue_evaluate works
// out the pending entries when a score is wanted and hands the top one to nnue_output. The vector
// kernels take the same wrapping integer steps as the plain ones, so the choice of kernel changes
// speed, not scores.
NnueWeights nnue_weights;

namespace {

constexpr char MAGIC[8] = {'V', 'O', 'R', 'N', 'N', 'N', 'U', 'E'};
constexpr uint32_t VERSION = 1;
// In order: 8 bytes of magic, three 32-bit header words (20 bytes so far), the 16-bit feature
// rows, feature biases and two halves of output weights, then the 32-bit output bias. load_nnue
// reads in this order, so a change to the layout has to be made in both places.
constexpr uint64_t FILE_SIZE = 8 + 3 * 4 + 2 * (uint64_t(NNUE_INPUTS) * NNUE_HIDDEN + NNUE_HIDDEN + 2 * NNUE_HIDDEN) + 4;

// Assembled byte by byte, so the data is read as little-endian on any host and needs no alignment.
uint32_t read_u32(const unsigned char* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
int16_t read_i16(const unsigned char* p) { return int16_t(uint16_t(p[0] | p[1] << 8)); }

// The input row of a piece as side `view` sees it.
inline int feature_index(int view, int colour, int type, int square) {
  // The viewer's own pieces take rows 0..383 and the other side's 384..767; type must be 1..6.
  // Black's view flips the ranks, so both sides see their own men from the same end: a white
  // knight on g1 (6) is row 64 + 6 = 70 for White, and a black knight on g8 (62) is also row 70
  // for Black, as 62 ^ 56 = 6.
  return ((colour != view) * 6 + type - 1) * 64 + (view == WHITE ? square : square ^ 56);
}
inline const int16_t* feature_row(int view, const NnuePiece& p) {
  return nnue_weights.feature[feature_index(view, p.colour, p.type, p.square)];
}

// ---- plain ----

void update_plain(int16_t* dst, const int16_t* src, const int16_t* const* placed, int placed_count,
                  const int16_t* const* removed, int removed_count) {
  // Each element is read before it is written, so dst may be src, as nnue_refresh relies on.
  for (int i = 0; i < NNUE_HIDDEN; ++i) {
    // Unsigned 16-bit arithmetic wraps as the vector adds do. It also makes the order of rows
    // irrelevant: a sum that wraps on the way still ends at the right value if that value fits.
    uint16_t v = uint16_t(src[i]);
    for (int k = 0; k < placed_count; ++k) v = uint16_t(v + uint16_t(placed[k][i]));
    for (int k = 0; k < removed_count; ++k) v = uint16_t(v - uint16_t(removed[k][i]));
    dst[i] = int16_t(v);
  }
}

// x * w fits 16 bits (|w| <= 127 is the trainer's bound) and is multiplied by x again in 32:
// the vector forms take the same two steps.
uint32_t half_plain(const int16_t* v, const int16_t* w) {
  uint32_t sum = 0;
  for (int i = 0; i < NNUE_HIDDEN; ++i) {
    // Clipping to 0..NNUE_QA comes before the multiplication; the 16-bit product below depends on
    // this bound.
    const int32_t x = v[i] < 0 ? 0 : v[i] > NNUE_QA ? NNUE_QA : v[i];
    const int16_t xw = int16_t(uint16_t(x * w[i]));
    // The term is x * x * w: with x = 100 and w = -50, xw is -5000 and the term -500000. The sum
    // is unsigned so that it wraps like the 32-bit vector lanes instead of overflowing.
    sum += uint32_t(int32_t(xw) * x);
  }
  return sum;
}
int32_t output_plain(const int16_t* us, const int16_t* them, const int16_t* weights) {
  // The first half of the weights belongs to the side to move and the second to its opponent, so
  // swapping us and them gives a different score.
  return int32_t(half_plain(us, weights) + half_plain(them, weights + NNUE_HIDDEN));
}

// ---- SSE2 ----
#if defined(__SSE2__)
void update_sse2(int16_t* dst, const int16_t* src, const int16_t* const* placed, int placed_count,
                 const int16_t* const* removed, int removed_count) {
  // Eight values a step with aligned loads and stores: NNUE_HIDDEN must be a multiple of 8, and
  // dst, src and every row must lie on 16-byte boundaries, or the access faults.
  for (int i = 0; i < NNUE_HIDDEN; i += 8) {
    __m128i v = _mm_load_si128(reinterpret_cast<const __m128i*>(src + i));
    for (int k = 0; k < placed_count; ++k) v = _mm_add_epi16(v, _mm_load_si128(reinterpret_cast<const __m128i*>(placed[k] + i)));
    for (int k = 0; k < removed_count; ++k) v = _mm_sub_epi16(v, _mm_load_si128(reinterpret_cast<const __m128i*>(removed[k] + i)));
    _mm_store_si128(reinterpret_cast<__m128i*>(dst + i), v);
  }
}
inline __m128i half_sse2(__m128i sum, const int16_t* v, const int16_t* w) {
  const __m128i zero = _mm_setzero_si128(), top = _mm_set1_epi16(NNUE_QA);
  for (int i = 0; i < NNUE_HIDDEN; i += 8) {
    __m128i x = _mm_load_si128(reinterpret_cast<const __m128i*>(v + i));
    x = _mm_min_epi16(_mm_max_epi16(x, zero), top);
    const __m128i xw = _mm_mullo_epi16(x, _mm_load_si128(reinterpret_cast<const __m128i*>(w + i)));
    // madd multiplies the signed 16-bit lanes and adds neighbouring products, giving four 32-bit
    // sums of x * w * x. The low halves kept by mullo are therefore enough as long as x * w fits
    // 16 bits.
    sum = _mm_add_epi32(sum, _mm_madd_epi16(xw, x));
  }
  return sum;
}
int32_t output_sse2(const int16_t* us, const int16_t* them, const int16_t* weights) {
  __m128i sum = half_sse2(_mm_setzero_si128(), us, weights);
  sum = half_sse2(sum, them, weights + NNUE_HIDDEN);
  // Adds the four lanes: a, b, c, d plus the swapped halves c, d, a, b gives a+c and b+d, and the
  // swap of neighbours on the next line brings these together in lane 0.
  sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, 0x4E));
  sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, 0xB1));
  return _mm_cvtsi128_si32(sum);
}
#endif

// ---- AVX2 ----
#if defined(VORN_NNUE_AVX2)
__attribute__((target("avx2"))) void update_avx2(int16_t* dst, const int16_t* src, const int16_t* const* placed,
                                                 int placed_count, const int16_t* const* removed, int removed_count) {
  // Sixteen values a step, so NNUE_HIDDEN must be a multiple of 16 here and the arrays aligned to
  // 32 bytes, stricter than the SSE2 form asks.
  for (int i = 0; i < NNUE_HIDDEN; i += 16) {
    __m256i v = _mm256_load_si256(reinterpret_cast<const __m256i*>(src + i));
    for (int k = 0; k < placed_count; ++k)
      v = _mm256_add_epi16(v, _mm256_load_si256(reinterpret_cast<const __m256i*>(placed[k] + i)));
    for (int k = 0; k < removed_count; ++k)
      v = _mm256_sub_epi16(v, _mm256_load_si256(reinterpret_cast<const __m256i*>(removed[k] + i)));
    _mm256_store_si256(reinterpret_cast<__m256i*>(dst + i), v);
  }
}
__attribute__((target("avx2"))) int32_t output_avx2(const int16_t* us, const int16_t* them, const int16_t* weights) {
  const __m256i zero = _mm256_setzero_si256(), top = _mm256_set1_epi16(NNUE_QA);
  __m256i sum = _mm256_setzero_si256();
  for (int half = 0; half < 2; ++half) {
    const int16_t* v = half ? them : us;
    const int16_t* w = weights + half * NNUE_HIDDEN;
    for (int i = 0; i < NNUE_HIDDEN; i += 16) {
      __m256i x = _mm256_load_si256(reinterpret_cast<const __m256i*>(v + i));
      x = _mm256_min_epi16(_mm256_max_epi16(x, zero), top);
      const __m256i xw = _mm256_mullo_epi16(x, _mm256_load_si256(reinterpret_cast<const __m256i*>(w + i)));
      sum = _mm256_add_epi32(sum, _mm256_madd_epi16(xw, x));
    }
  }
  // The upper 128 bits are folded onto the lower ones first; the rest is the same four-lane sum as
  // in output_sse2.
  __m128i s = _mm_add_epi32(_mm256_castsi256_si128(sum), _mm256_extracti128_si256(sum, 1));
  s = _mm_add_epi32(s, _mm_shuffle_epi32(s, 0x4E));
  s = _mm_add_epi32(s, _mm_shuffle_epi32(s, 0xB1));
  return _mm_cvtsi128_si32(s);
}
#endif

// ---- WebAssembly SIMD ----
#if defined(__wasm_simd128__)
void update_wasm(int16_t* dst, const int16_t* src, const int16_t* const* placed, int placed_count,
                 const int16_t* const* removed, int removed_count) {
  for (int i = 0; i < NNUE_HIDDEN; i += 8) {
    v128_t v = wasm_v128_load(src + i);
    for (int k = 0; k < placed_count; ++k) v = wasm_i16x8_add(v, wasm_v128_load(placed[k] + i));
    for (int k = 0; k < removed_count; ++k) v = wasm_i16x8_sub(v, wasm_v128_load(removed[k] + i));
    wasm_v128_store(dst + i, v);
  }
}
int32_t output_wasm(const int16_t* us, const int16_t* them, const int16_t* weights) {
  const v128_t zero = wasm_i16x8_splat(0), top = wasm_i16x8_splat(NNUE_QA);
  v128_t sum = wasm_i32x4_splat(0);
  for (int half = 0; half < 2; ++half) {
    const int16_t* v = half ? them : us;
    const int16_t* w = weights + half * NNUE_HIDDEN;
    for (int i = 0; i < NNUE_HIDDEN; i += 8) {
      v128_t x = wasm_i16x8_min(wasm_i16x8_max(wasm_v128_load(v + i), zero), top);
      const v128_t xw = wasm_i16x8_mul(x, wasm_v128_load(w + i));
      sum = wasm_i32x4_add(sum, wasm_i32x4_dot_i16x8(xw, x));
    }
  }
  // Lanes are added as unsigned numbers because signed overflow would be undefined, while the
  // other forms wrap.
  return int32_t(uint32_t(wasm_i32x4_extract_lane(sum, 0)) + uint32_t(wasm_i32x4_extract_lane(sum, 1)) +
                 uint32_t(wasm_i32x4_extract_lane(sum, 2)) + uint32_t(wasm_i32x4_extract_lane(sum, 3)));
}
#endif

#if defined(__SSE2__)
constexpr NnueKernels sse2_kernels = {"sse2", update_sse2, output_sse2};
#endif
#if defined(VORN_NNUE_AVX2)
constexpr NnueKernels avx2_kernels = {"avx2", update_avx2, output_avx2};
#endif
#if defined(__wasm_simd128__)
constexpr NnueKernels wasm_kernels = {"wasm-simd", update_wasm, output_wasm};
#endif

}  // namespace

const NnueKernels nnue_plain_kernels = {"plain", update_plain, output_plain};
// Starts at the plain kernels, so the pointer is usable before init_nnue and stays right where no
// vector form is available.
const NnueKernels* nnue_kernels = &nnue_plain_kernels;

// Lists the vector kernels this machine can run, widest first, and returns how many were written,
// at most capacity. The order matters: init_nnue takes the first.
int nnue_vector_kernels(const NnueKernels** list, int capacity) {
  int n = 0;
#if defined(VORN_NNUE_AVX2)
  // The AVX2 functions are compiled into builds for processors without it, so they may be offered
  // only after this run-time check.
  if (n < capacity && __builtin_cpu_supports("avx2")) list[n++] = &avx2_kernels;
#endif
#if defined(__SSE2__)
  if (n < capacity) list[n++] = &sse2_kernels;
#endif
#if defined(__wasm_simd128__)
  if (n < capacity) list[n++] = &wasm_kernels;
#endif
  (void)list;
  (void)capacity;
  return n;
}

bool load_nnue(NnueWeights& w, const unsigned char* data, uint64_t size) {
  // The size is compared first, which keeps the reads after it inside the data. Every check comes
  // before the first write, so a refused file leaves w as it was.
  if (size != FILE_SIZE || std::memcmp(data, MAGIC, 8) != 0 || read_u32(data + 8) != VERSION ||
      read_u32(data + 12) != uint32_t(NNUE_INPUTS) || read_u32(data + 16) != uint32_t(NNUE_HIDDEN))
    return false;
  const unsigned char* p = data + 20;
  for (int i = 0; i < NNUE_INPUTS; ++i)
    for (int j = 0; j < NNUE_HIDDEN; ++j, p += 2) w.feature[i][j] = read_i16(p);
  for (int j = 0; j < NNUE_HIDDEN; ++j, p += 2) w.feature_bias[j] = read_i16(p);
  for (int j = 0; j < 2 * NNUE_HIDDEN; ++j, p += 2) w.output[j] = read_i16(p);
  // The three loops have moved p over all the 16-bit values, so it now stands on the last four
  // bytes.
  w.output_bias = int32_t(read_u32(p));
  return true;
}

bool init_nnue() {
  const NnueKernels* best[4];
  if (nnue_vector_kernels(best, 4) > 0) nnue_kernels = best[0];
  return load_nnue(nnue_weights, nnue_file, nnue_file_size);
}

// Builds both views from nothing: the biases plus one row for each piece on the board. The result
// does not depend on what acc held before.
void nnue_refresh(const Position& pos, NnueAccumulator& acc) {
  for (int view = 0; view < 2; ++view) {
    int16_t* v = acc.values[view];
    std::memcpy(v, nnue_weights.feature_bias, sizeof acc.values[view]);
    for (int c = 0; c < 2; ++c)
      for (int t = PAWN; t <= KING; ++t)
        for (Bitboard b = pos.pieces[c][t]; b; b &= b - 1) {
          const int16_t* row[1] = {nnue_weights.feature[feature_index(view, c, t, __builtin_ctzll(b))]};
          nnue_kernels->update(v, v, row, 1, nullptr, 0);
        }
  }
  acc.computed = 1;
  // A full build owes nothing to the entry below, so no changes stay recorded.
  acc.removed_count = acc.placed_count = 0;
}

void nnue_reset(NnueStack& stack, const Position& pos) {
  stack.top = 0;
  // Entry 0 is always left computed, which is what ends the backward walk in nnue_evaluate.
  nnue_refresh(pos, stack.entries[0]);
}

// Call this before the move is made on pos: the side to move is taken as the mover, and the
// castling origins and en passant square are read from the position before the move. No values are
// computed here, so a node that is never evaluated costs just this record.
void nnue_push(NnueStack& stack, const Position& pos, Move m) {
  NnueAccumulator& e = stack.entries[++stack.top];
  e.computed = 0;
  e.removed_count = e.placed_count = 0;
  const int8_t c = int8_t(pos.side), o = int8_t(c ^ 1);
  // With no pieces recorded, the later update simply copies the values of the entry below.
  if (m == NULL_MOVE) return;
  if (is_castling(m)) {
    static constexpr int8_t king_dest[9] = {0, 6, 2, 0, 62, 0, 0, 0, 58};
    static constexpr int8_t rook_dest[9] = {0, 5, 3, 0, 61, 0, 0, 0, 59};
    // Castling moves are the codes 1 and 2 for White, 4 and 8 for Black, which also index the
    // tables above. The shift brings both sides to 1 or 2: Black's 8 gives 8 >> 2 = 2, so wing 1,
    // with the king going to c8 (58) and the rook to d8 (59).
    const int wing = int(m >> (2 * c)) - 1;
    e.removed[0] = {c, KING, pos.castle_origin[c][2]};
    e.removed[1] = {c, ROOK, pos.castle_origin[c][wing]};
    e.placed[0] = {c, KING, king_dest[m]};
    e.placed[1] = {c, ROOK, rook_dest[m]};
    e.removed_count = e.placed_count = 2;
    return;
  }
  const int8_t f = int8_t(move_from(m)), t = int8_t(move_to(m)), p = int8_t(move_piece(m));
  const int8_t x = int8_t(move_captured(m)), q = int8_t(move_promotion(m));
  e.removed[0] = {c, p, f};
  // A promotion sets down the new piece, though a pawn was lifted.
  e.placed[0] = {c, q ? q : p, t};
  e.placed_count = 1;
  e.removed_count = 1;
  // A capture lifts the enemy piece from the target square. En passant carries no captured piece
  // in the move, so it is recognised by a pawn reaching ep_square, and the enemy pawn is lifted
  // from the square behind the target. Either way at most two pieces are removed, which the
  // two-element arrays in nnue_evaluate count on.
  if (x) e.removed[e.removed_count++] = {o, x, t};
  else if (p == PAWN && q == 0 && t == pos.ep_square) e.removed[e.removed_count++] = {o, PAWN, int8_t(t + pawn_back[c])};
}

int nnue_output(const int16_t* us, const int16_t* them) {
  const int32_t sum = nnue_kernels->output(us, them, nnue_weights.output);
  // Dividing by NNUE_QA takes out one of the two factors of x, bringing the sum to the scale of
  // the bias before the bias is added. The product with NNUE_SCALE is formed in 64 bits so that it
  // cannot overflow.
  const int64_t v = (int64_t(sum / NNUE_QA) + nnue_weights.output_bias) * NNUE_SCALE / (NNUE_QA * NNUE_QB);
  // Held well inside MATE_BOUND (29936), so a network score cannot be taken for a mate score.
  return v > 20000 ? 20000 : v < -20000 ? -20000 : int(v);
}

int nnue_evaluate(NnueStack& stack, const Position& pos) {
  // Finds the nearest computed entry, then works forward from it. With top at 5 and entry 3 the
  // last one computed, entry 4 is made from 3 and 5 from 4. nnue_reset must have run, or the walk
  // has no end.
  int j = stack.top;
  while (!stack.entries[j].computed) --j;
  for (++j; j <= stack.top; ++j) {
    NnueAccumulator& e = stack.entries[j];
    for (int view = 0; view < 2; ++view) {
      const int16_t* placed[2];
      const int16_t* removed[2];
      for (int k = 0; k < e.placed_count; ++k) placed[k] = feature_row(view, e.placed[k]);
      for (int k = 0; k < e.removed_count; ++k) removed[k] = feature_row(view, e.removed[k]);
      nnue_kernels->update(e.values[view], stack.entries[j - 1].values[view], placed, e.placed_count, removed,
                           e.removed_count);
    }
    // Marked once both views are done, so other moves tried from this entry start here instead of
    // repeating the work.
    e.computed = 1;
  }
  const NnueAccumulator& top = stack.entries[stack.top];
  // pos must be the position the top entry stands for: its side to move decides which view comes
  // first.
  return nnue_output(top.values[pos.side], top.values[pos.side ^ 1]);
}

}  // namespace vorn
