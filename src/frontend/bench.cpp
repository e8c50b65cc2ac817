// The bench positions and the run over them.
#include "frontend/bench.h"

#include <cstring>

#include "board/fen.h"
#include "core/clock.h"
#include "search/search.h"
#include "search/threads.h"

namespace vorn {

const char* const BENCH_POSITIONS[BENCH_POSITION_COUNT] = {
    // Openings and middlegames
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3",
    "rnbqkb1r/pp2pppp/3p1n2/8/3NP3/8/PPP2PPP/RNBQKB1R w KQkq - 1 5",
    "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP1B1PPP/R2QKB1R w KQ - 1 8",
    "r2q1rk1/pb1nbppp/1p2pn2/2pp4/2PP4/1PN1PN2/PB2BPPP/R2Q1RK1 w - - 0 10",
    "r1b2rk1/2q1bppp/p2ppn2/1p6/3BPP2/2NB4/PPP1Q1PP/R4RK1 w - - 0 13",
    "2rq1rk1/pp1bppbp/3p1np1/4n3/3NP3/1BN1BP2/PPPQ2PP/2KR3R w - - 5 12",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "rnbq1rk1/ppp1ppbp/3p1np1/8/2PPP3/2N2N2/PP2BPPP/R1BQK2R b KQ - 3 6",
    "r1bqk2r/pp1nbppp/2p1pn2/3p4/2PP4/2N1PN2/PP1B1PPP/R2QKB1R w KQkq - 2 7",
    "3r1rk1/p1q2ppp/1pn1p3/2p5/2P1P3/P1B2P2/2Q2P1P/R3R1K1 b - - 0 19",
    "r2qr1k1/1b1nbppp/p2p1n2/1ppPp3/4P3/2P2N1P/PPB2PP1/RNBQR1K1 w - - 1 13",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    // Tactics and checks
    "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4",
    "rnb2k1r/pp1Pbppp/2p5/q7/2B5/8/PPPQNnPP/RNB1K2R w KQ - 3 9",
    "r1b1k2r/ppppnppp/2n2q2/2b5/3NP3/2P1B3/PP3PPP/RN1QKB1R w KQkq - 0 1",
    "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1",
    // Endgames
    "8/8/1p1k4/1P6/2PK4/8/8/8 w - - 0 1",
    "8/5pk1/6p1/8/3R4/6PP/5PK1/r7 b - - 0 40",
    "8/8/8/4k3/8/8/4P3/4K3 w - - 0 1",
    "8/1k6/8/8/8/8/6R1/3K4 w - - 0 1",
    "6k1/8/6K1/8/8/8/8/7Q w - - 0 1",
    "8/8/3k4/8/2BN4/8/8/4K3 w - - 0 1",
    "8/6pk/8/6P1/5K2/8/8/8 w - - 0 1",
    "8/3b4/8/2k5/8/1P6/1K6/4N3 b - - 0 1",
    // Chess960
    "bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w HFhf - 2 9",
    "2nnrbkr/p1qppppp/8/1ppb4/6PP/3PP3/PPP2P2/BQNNRBKR w HEhe - 1 9",
    "b1q1rrkb/pppppppp/3nn3/8/P7/1PPP4/4PPPP/BQNNRKRB w GE - 1 9",
    "1nbbnrkr/p1p1ppp1/3p4/1p3P1p/3Pq2P/8/PPP1P1P1/QNBBNRKR w HFhf - 0 9",
};

BenchResult run_bench(Engine& e, int depth, void (*position_done)(int number, uint64_t nodes, int64_t ms)) {
  BenchResult result{0, 0, false};
  if (!allocate_transposition_table(e.search.tt, BENCH_HASH_MB) ||
      !allocate_eval_cache(e.worker.caches.eval, BENCH_EVAL_CACHE_MB) ||
      !allocate_pawn_cache(e.worker.caches.pawn, BENCH_PAWN_CACHE_MB))
    return result;
  int number = 0;
  for (const char* fen : BENCH_POSITIONS) {
    ++number;
    static Position parsed;
    if (!parse_fen(parsed, fen, nullptr)) return result;
    clear_tables(e);
    reset_search(e);
    std::memcpy(&e.worker.pos, &parsed, sizeof parsed);
    e.search.limits.depth = depth;
    e.search.stop = 0;
    const int64_t start = now_ms();
    search_root(e.worker);
    const int64_t took = now_ms() - start;
    result.time_ms += took;
    const uint64_t nodes = total_nodes(e.worker);
    result.nodes += nodes;
    if (position_done) position_done(number, nodes, took);
  }
  result.ok = true;
  return result;
}

}  // namespace vorn
