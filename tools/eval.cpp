// eval FEN: prints the full-window static evaluation of the position for the side to move
// (the last number of the output).
// eval: benchmarks the evaluation over a fixed set of positions (the positions two plies
// from a few well-known ones), with the caches cold and then warm, and prints the figures.
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "board/fen.h"
#include "board/makemove.h"
#include "search/startup.h"
#include "eval/eval.h"
#include "movegen/movegen.h"

using namespace vorn;

namespace {

// Each entry is parsed and expanded two plies by benchmark(). Changing the list changes the
// snapshot count and the checksum, so figures compare only between runs over the same list.
const char* const BENCH_POSITIONS[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 8",
    "2r3k1/1q3ppp/p3p3/1p1nP3/3Q4/P4N2/1P3PPP/3R2K1 w - - 0 25",
    "8/5pk1/6p1/7p/P3P3/1r4P1/5PKP/2R5 b - - 0 40",
    "6k1/5p2/4p1p1/3pP1P1/3P4/4K3/8/8 w - - 0 50",
    "4k3/8/8/8/8/8/8/1R2K3 w - - 0 1",
    "8/8/8/3k4/8/8/8/2B1KN2 w - - 0 1",
};

// Covers the members of Position laid out before history. A field the evaluation needs has to stay
// ahead of history, or the snapshots will not carry it.
constexpr size_t SNAPSHOT_BYTES = offsetof(Position, history);

// One buffer shared by the whole recursion. At depth 2 only two move lists are live at once, since
// the last ply returns before generating.
ScoredMove move_stack[3 * 256];

// The board part of every position up to two plies from `pos` (the undo stack is left out:
// the evaluation does not read it).
void collect(Position& pos, int depth, ScoredMove* storage, std::vector<unsigned char>& out) {
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&pos);
  out.insert(out.end(), bytes, bytes + SNAPSHOT_BYTES);
  // The snapshot is taken before this test, so inner nodes are stored as well as leaves: the start
  // position gives 1 + 20 + 400 = 421 snapshots. Duplicates are kept.
  if (depth == 0) return;
  MoveList list;
  movelist_init(list, storage, pos);
  generate_moves(list);
  for (ScoredMove* sm = list.begin; sm != list.end; ++sm) {
    make_move(pos, sm->move);
    // The child list starts at this list's end, so the moves still to be visited here are not
    // overwritten.
    collect(pos, depth - 1, list.end, out);
    unmake_move(pos);
  }
}

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One pass over the snapshots; returns the elapsed seconds.
double pass(Evaluator& engine, const std::vector<unsigned char>& snapshots, size_t count, bool evaluating, long long& checksum) {
  auto start = std::chrono::steady_clock::now();
  for (size_t i = 0; i < count; ++i) {
    // Overwrites only the leading bytes of engine.pos; its history keeps whatever was there. This
    // copy is part of the measured time, which is why a pass without evaluation is timed too.
    std::memcpy(static_cast<void*>(&engine.pos), &snapshots[i * SNAPSHOT_BYTES], SNAPSHOT_BYTES);
    // Summing a value in both modes gives the loop a result that is used, so the compiler cannot
    // drop the work being timed.
    checksum += evaluating ? evaluate(engine, -MATE_BOUND, MATE_BOUND) : engine.pos.material[WHITE];
  }
  return seconds_since(start);
}

int benchmark(Evaluator& engine) {
  std::vector<unsigned char> snapshots;
  for (const char* fen : BENCH_POSITIONS) {
    int file_castling = 0;
    if (!parse_fen(engine.pos, fen, &file_castling)) {
      std::fprintf(stderr, "bad benchmark position: %s\n", fen);
      return 1;
    }
    collect(engine.pos, 2, move_stack, snapshots);
  }
  const size_t count = snapshots.size() / SNAPSHOT_BYTES;
  const int rounds = 200;
  double cold = 0, warm = 0, copy = 0;
  long long checksum = 0;
  uint64_t cold_calls = 0, cold_eval_hits = 0, cold_pawn_calls = 0, cold_pawn_hits = 0;
  for (int r = 0; r < rounds; ++r) {
    // Clearing at the start of each round makes the first pass cold. The warm pass has to follow
    // it without another clear, as it relies on the entries just stored.
    clear_eval_cache(engine.caches.eval);
    clear_pawn_cache(engine.caches.pawn);
    engine.eval_counts = EvalCounters{};
    cold += pass(engine, snapshots, count, true, checksum);
    // The counters are read before the warm pass adds to them, so the printed hit rates describe
    // the cold pass alone.
    cold_calls += engine.eval_counts.eval_calls;
    cold_eval_hits += engine.eval_counts.eval_hits;
    cold_pawn_calls += engine.eval_counts.pawn_calls;
    cold_pawn_hits += engine.eval_counts.pawn_hits;
    warm += pass(engine, snapshots, count, true, checksum);
    copy += pass(engine, snapshots, count, false, checksum);
  }
  // Each of the three totals covers this many positions, so the same figure divides by cold, warm
  // and copy.
  const double evaluations = double(count) * rounds;
  std::printf("positions:            %zu (two plies from %zu positions), %d rounds\n", count,
              sizeof BENCH_POSITIONS / sizeof BENCH_POSITIONS[0], rounds);
  std::printf("eval cache:           %u entries; pawn cache: %u entries\n", engine.caches.eval.slot_count,
              engine.caches.pawn.slot_count);
  std::printf("cold caches:          %.0f evaluations/s (eval cache hits %.1f%%, pawn cache hits %.1f%%)\n",
              evaluations / cold, cold_calls ? 100.0 * cold_eval_hits / cold_calls : 0.0,
              cold_pawn_calls ? 100.0 * cold_pawn_hits / cold_pawn_calls : 0.0);
  std::printf("warm caches:          %.0f evaluations/s\n", evaluations / warm);
  std::printf("copying alone:        %.0f positions/s (included in both figures above)\n", evaluations / copy);
  std::printf("checksum:             %lld\n", checksum);
  return 0;
}

// Accepts the FEN as one quoted argument or as separate words. Both are split at spaces and joined
// again with single spaces, so the field count does not depend on the quoting.
int evaluate_fen(Evaluator& engine, int argc, char** argv) {
  std::string fen;
  int words = 0;
  for (int i = 1; i < argc; ++i) {
    for (const char* p = argv[i]; *p;) {
      while (*p == ' ') ++p;
      if (!*p) break;
      const char* start = p;
      while (*p && *p != ' ') ++p;
      // The old value of words is tested, so a space goes before each field except the first.
      if (words++) fen += ' ';
      fen.append(start, p);
    }
  }
  // Four or five fields are completed with the clocks.
  if (words == 4) fen += " 0 1";
  // words keeps the number of fields typed, so a four-field FEN completed above does not get a
  // second move number here.
  if (words == 5) fen += " 1";
  int file_castling = 0;
  // The length test counts the terminating null, so at most 4095 characters pass. It runs before
  // parse_fen, which is reached only with four to six fields.
  if (words < 4 || words > 6 || fen.size() + 1 > 4096 || !parse_fen(engine.pos, fen.c_str(), &file_castling)) {
    std::fprintf(stderr, "not a FEN position: %s\n", fen.c_str());
    return 1;
  }
  int value = evaluate(engine, -MATE_BOUND, MATE_BOUND);
  std::printf("%s\n", fen.c_str());
  std::printf("side to move: %s\n", engine.pos.side == WHITE ? "white" : "black");
  std::printf("evaluation: %d\n", value);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  static Evaluator engine;  // large: kept off the stack
  // Constant seeds repeat the same keys in every run, which keeps the cache hit rates comparable.
  init_tables_seeded(12345, 67890);
  // The engine's default cache sizes.
  if (!allocate_eval_cache(engine.caches.eval, 3) || !allocate_pawn_cache(engine.caches.pawn, 1)) {
    std::fprintf(stderr, "cannot allocate the caches\n");
    return 1;
  }
  // Both branches return a status instead of exiting, so the caches are freed even after a bad
  // FEN.
  int status = argc > 1 ? evaluate_fen(engine, argc, argv) : benchmark(engine);
  free_eval_cache(engine.caches.eval);
  free_pawn_cache(engine.caches.pawn);
  return status;
}
