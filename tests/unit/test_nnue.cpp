// The learned evaluation: the built-in network is the repository's file; accumulators kept
// up to date over random game walks equal a full refresh; every vector form of the kernels
// computes the plain form's integers.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

#include "board/fen.h"
#include "board/makemove.h"
#include "eval/nnue.h"
#include "movegen/movegen.h"

using namespace vorn;

namespace {

TEST(Nnue, BuiltInNetworkIsTheRepositoryFile) {
  std::ifstream in(VORN_SOURCE_DIR "/net/vorn.nnue", std::ios::binary);
  const std::vector<unsigned char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The sizes must match before the bytes are compared, because memcmp reads file.size() bytes
  // from the built-in array as well.
  ASSERT_EQ(file.size(), nnue_file_size);
  EXPECT_EQ(0, std::memcmp(file.data(), nnue_file, file.size()));
  static NnueWeights w;
  EXPECT_TRUE(load_nnue(w, nnue_file, nnue_file_size));
  // The loader must also refuse input that is a single byte short.
  EXPECT_FALSE(load_nnue(w, nnue_file, nnue_file_size - 1));
}

// Rebuilds both sides' values from the board alone, so the result owes nothing to earlier moves.
// The side to move goes first: with pos.side 1 the output gets values[1], then values[0].
int refreshed_score(const Position& pos) {
  static NnueAccumulator acc;
  nnue_refresh(pos, acc);
  return nnue_output(acc.values[pos.side], acc.values[pos.side ^ 1]);
}

// Compares only the accumulated values, byte for byte; other fields of the accumulators may
// differ.
bool same_values(const NnueAccumulator& a, const NnueAccumulator& b) {
  return std::memcmp(a.values, b.values, sizeof a.values) == 0;
}

// Castling both ways (also Chess960 with the king or rook on its destination), en passant,
// promotions with and without capture.
const char* const WALK_FENS[] = {
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
    "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1",
    "bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w HFhf - 2 9",
    "1r2k1r1/pppppppp/8/8/8/8/PPPPPPPP/1R2K1R1 w GBgb - 0 1",
};

TEST(Nnue, IncrementalUpdatesEqualARefreshOverRandomWalks) {
  // The fixed seed repeats the same walks on every run, so a failure can be reproduced.
  std::mt19937 rng(7);
  static Position pos;
  static NnueStack stack;
  static ScoredMove storage[256];
  static NnueAccumulator fresh;
  int checked = 0;
  for (const char* fen : WALK_FENS) {
    for (int walk = 0; walk < 40; ++walk) {
      ASSERT_TRUE(parse_fen(pos, fen, nullptr)) << fen;
      nnue_reset(stack, pos);
      int depth = 0;
      for (int step = 0; step < 60; ++step) {
        MoveList list;
        movelist_init(list, storage, pos);
        generate_moves(list);
        const int n = int(list.end - list.begin);
        // Steps back when no move is left, on one draw in four, or when depth reaches MAX_PLY - 1,
        // which bounds the pushes. At depth 0 there is nothing to undo and no number is drawn
        // here.
        const bool back = depth > 0 && (n == 0 || rng() % 4 == 0 || depth >= MAX_PLY - 1);
        if (back) {
          unmake_move(pos);
          nnue_pop(stack);
          --depth;
        } else if (n == 0) {
          break;
        } else {
          // A null move is tried on about one step in ten, but not while in check.
          const Move m = (!pos.in_check && rng() % 10 == 0) ? NULL_MOVE : storage[rng() % n].move;
          // The push comes before make_move, so it sees the board as it stands before the move.
          // Position and stack must advance and retreat together.
          nnue_push(stack, pos, m);
          make_move(pos, m);
          ++depth;
        }
        // Evaluate only now and then, so that several changes are applied at once.
        if (rng() % 3 == 0) {
          // Evaluation has to come first: it brings the top entry up to date, and only then can
          // its values be compared with a fresh rebuild.
          ASSERT_EQ(nnue_evaluate(stack, pos), refreshed_score(pos)) << fen;
          nnue_refresh(pos, fresh);
          ASSERT_TRUE(same_values(stack.entries[stack.top], fresh)) << fen;
          ++checked;
        }
      }
    }
  }
  // Guards against walks that end early and check almost nothing. The ceiling is 5 * 40 * 60 =
  // 12000 steps, about a third of them evaluated.
  EXPECT_GT(checked, 1000);
}

TEST(Nnue, VectorKernelsEqualThePlainOnes) {
  const NnueKernels* kernels[4];
  const int count = nnue_vector_kernels(kernels, 4);
#if defined(__SSE2__) || defined(__wasm_simd128__)
  ASSERT_GT(count, 0);
#endif
  std::mt19937 rng(11);
  alignas(64) static int16_t src[NNUE_HIDDEN], rows[4][NNUE_HIDDEN], us[NNUE_HIDDEN], them[NNUE_HIDDEN];
  alignas(64) static int16_t weights[2 * NNUE_HIDDEN], want[NNUE_HIDDEN], got[NNUE_HIDDEN];
  for (int k = 0; k < count; ++k) {
    SCOPED_TRACE(kernels[k]->name);
    for (int trial = 0; trial < 200; ++trial) {
      // Wide values, the clip's edges and beyond included; output weights within the trainer's bound.
      auto value = [&] { return int16_t(int(rng() % 1200) - 400); };
      // Rows cover the full 16-bit range, so sums may exceed it and both forms must still agree.
      // us and them run from -400 to 799, weights from -127 to 127.
      for (int i = 0; i < NNUE_HIDDEN; ++i) {
        src[i] = int16_t(rng());
        for (auto& r : rows) r[i] = int16_t(rng());
        us[i] = value();
        them[i] = value();
        weights[i] = int16_t(int(rng() % 255) - 127);
        weights[NNUE_HIDDEN + i] = int16_t(int(rng() % 255) - 127);
      }
      const int16_t* placed[2] = {rows[0], rows[1]};
      const int16_t* removed[2] = {rows[2], rows[3]};
      // Each count is 0, 1 or 2 independently, so unequal counts and no change at all are covered
      // too.
      const int pc = int(rng() % 3), rc = int(rng() % 3);
      nnue_plain_kernels.update(want, src, placed, pc, removed, rc);
      kernels[k]->update(got, src, placed, pc, removed, rc);
      ASSERT_EQ(0, std::memcmp(want, got, sizeof want));
      ASSERT_EQ(nnue_plain_kernels.output(us, them, weights), kernels[k]->output(us, them, weights));
    }
  }
}

TEST(Nnue, EveryKernelScoresPositionsAlike) {
  const NnueKernels* kernels[4];
  const int count = nnue_vector_kernels(kernels, 4);
  const NnueKernels* saved = nnue_kernels;
  static Position pos;
  for (const char* fen : WALK_FENS) {
    ASSERT_TRUE(parse_fen(pos, fen, nullptr));
    // refreshed_score works through this global pointer, and its full refresh leaves no values
    // from the previously selected kernels in the comparison.
    nnue_kernels = &nnue_plain_kernels;
    const int plain = refreshed_score(pos);
    for (int k = 0; k < count; ++k) {
      nnue_kernels = kernels[k];
      EXPECT_EQ(plain, refreshed_score(pos)) << kernels[k]->name << " " << fen;
    }
  }
  nnue_kernels = saved;
}

}  // namespace
