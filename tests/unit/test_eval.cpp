// Static evaluation: hand-computed values of small positions, the lazy exit, the eval cache,
// the bare-king endings and king safety.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>

#include "board/fen.h"
#include "frontend/engine.h"
#include "eval/eval.h"
#include "support/fixtures.h"

using namespace vorn;

namespace {

constexpr int FULL_LOW = -MATE_BOUND, FULL_HIGH = MATE_BOUND;

// The engine with its position set from the FEN.
Engine& engine_at(const char* fen) {
  Engine& e = engine();
  int file_castling = 0;
  EXPECT_EQ(parse_fen(e.worker.pos, fen, &file_castling), 1) << fen;
  return e;
}

int cached_eval(const std::string& fen) {
  Engine& e = engine_at(fen.c_str());
  return evaluate(e.worker, FULL_LOW, FULL_HIGH);
}

int full_eval(const char* fen) {
  Engine& e = engine_at(fen);
  clear_eval_cache(e.worker.caches.eval);
  return evaluate(e.worker, FULL_LOW, FULL_HIGH);
}

// A FEN with the given pieces ("Ke1", "nd5", ...: letter then square) and side to move.
std::string fen_of(std::initializer_list<const char*> pieces, char side) {
  char board[64] = {};
  for (const char* p : pieces) board[(p[1] - 'a') + 8 * (p[2] - '1')] = p[0];
  std::string fen;
  for (int rank = 7; rank >= 0; --rank) {
    int empty = 0;
    for (int file = 0; file < 8; ++file) {
      char c = board[file + 8 * rank];
      if (!c) {
        ++empty;
        continue;
      }
      if (empty) fen += char('0' + empty);
      empty = 0;
      fen += c;
    }
    if (empty) fen += char('0' + empty);
    if (rank) fen += '/';
  }
  fen += side == 'w' ? " w - - 0 1" : " b - - 0 1";
  return fen;
}

struct ValueCase {
  const char* what;
  std::string fen;
  int expected;
};

TEST(Evaluate, StartPosition) {
  EXPECT_EQ(full_eval("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"), 2);
  EXPECT_EQ(full_eval("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1"), -2);
}

TEST(Evaluate, BareKingEndings) {
  const ValueCase cases[] = {
      {"KRK, king in the corner", fen_of({"Ke1", "Rb1", "ka8"}, 'w'), 616},
      {"KRK, king in the centre", fen_of({"Ke1", "Rb1", "kd4"}, 'w'), 520},
      {"KRK, seen by the bare side", fen_of({"Ke1", "Rb1", "ka8"}, 'b'), -616},
      {"KBNK dark bishop, h8", fen_of({"Ke1", "Bc1", "Ng1", "kh8"}, 'w'), 761},
      {"KBNK dark bishop, a1", fen_of({"Ke1", "Bc1", "Ng1", "ka1"}, 'w'), 761},
      {"KBNK dark bishop, a8", fen_of({"Ke1", "Bc1", "Ng1", "ka8"}, 'w'), 649},
      {"KBNK dark bishop, d5", fen_of({"Ke1", "Bc1", "Ng1", "kd5"}, 'w'), 625},
      {"KBNK light bishop, a8", fen_of({"Ke1", "Bf1", "Ng1", "ka8"}, 'w'), 761},
      {"KBNK light bishop, h1", fen_of({"Ke3", "Bf1", "Ng1", "kh1"}, 'w'), 761},
      {"KBNK light bishop, a1", fen_of({"Ke1", "Bf1", "Ng1", "ka1"}, 'w'), 649},
      // The four squares where the dark-corner table is not |file + rank - 7|.
      {"KBNK dark bishop, e2", fen_of({"Kh8", "Bh6", "Nh7", "ke2"}, 'w'), 697},
      {"KBNK dark bishop, d3", fen_of({"Kh8", "Bh6", "Nh7", "kd3"}, 'w'), 709},
      {"KBNK dark bishop, c4", fen_of({"Kh8", "Bh6", "Nh7", "kc4"}, 'w'), 709},
      {"KBNK dark bishop, b5", fen_of({"Kh8", "Bh6", "Nh7", "kb5"}, 'w'), 697},
      {"KBNK for black, white king h1", fen_of({"Kh1", "bf8", "nb8", "ke8"}, 'w'), -649},
      {"KBNK for black, white king a1", fen_of({"Ka1", "bf8", "nb8", "ke8"}, 'w'), -761},
      {"KBBK", fen_of({"Ke1", "Bc1", "Bd1", "ke8"}, 'w'), 678},
      {"KQK for black, king on d4", fen_of({"Kd4", "qa8", "kh8"}, 'b'), 950},
      {"KNNK", fen_of({"Ke1", "Nc1", "Nd1", "ke8"}, 'w'), 0},
      {"KBK", fen_of({"Ke1", "Bc1", "ke8"}, 'w'), 0},
      {"KNK for black", fen_of({"Ke1", "nc8", "ke8"}, 'b'), 0},
      {"KK", fen_of({"Ke1", "ke8"}, 'w'), 0},
      {"K and three bishops", fen_of({"Ke1", "Bc1", "Bd1", "Bf1", "ke8"}, 'w'), 0},
  };
  for (const ValueCase& c : cases) EXPECT_EQ(full_eval(c.fen.c_str()), c.expected) << c.what << ": " << c.fen;
}

TEST(Evaluate, RookAgainstMinorPieces) {
  const ValueCase cases[] = {
      // 210 material + 6 squares + 16 open file + 100 + 10 undeveloped knight.
      {"rook for a knight", "3nk3/8/8/8/8/8/8/3RK3 w - - 0 1", 342},
      {"mirrored, black to move", "3rk3/8/8/8/8/8/8/3NK3 b - - 0 1", 342},
      {"mirrored, white to move", "3rk3/8/8/8/8/8/8/3NK3 w - - 0 1", -342},
      // -100 material + 16 open file - 50 + 20 undeveloped knights.
      {"rook for two knights", "2nnk3/8/8/8/8/8/8/3RK3 w - - 0 1", -114},
  };
  for (const ValueCase& c : cases) EXPECT_EQ(full_eval(c.fen.c_str()), c.expected) << c.what;
}

TEST(Evaluate, KingSafety) {
  // -1470 material, -20 squares, -16 black rook on the open d-file, then White's king term:
  // 5 * 8 - 10 - 5 + 4 * 6 = 49 with black pawns on f, g, h ...
  EXPECT_EQ(full_eval("3rq1k1/5ppp/8/8/8/8/5PPP/6K1 w - - 0 1"), -1470 - 20 - 16 + 49);
  // ... and 5 * 8 - 10 - 5 * 8 + 24 = 14 when those files hold no black pawn (the passed
  // pawns of both sides cancel).
  EXPECT_EQ(full_eval("3rq1k1/ppp5/8/8/8/8/5PPP/6K1 w - - 0 1"), -1470 - 20 - 16 + 14);
}

TEST(Evaluate, PawnAndPieceTerms) {
  // 210 material + 14 squares + 40 passed d5 - 10 knight in front + 10 rook behind it in its
  // chain - 10 passed h7 + 100 rook for a knight.
  EXPECT_EQ(full_eval("6k1/7p/3n4/3P4/3R4/8/8/6K1 w - - 0 1"), 210 + 14 + 40 - 10 + 10 - 10 + 100);
  // 625 material + 14 squares + 16 + 16 - 8 rooks on open and half-open files + 10 passed b2
  // - 30 weak e4 with a knight in front - 10 e4 in the black rook's chain + 15 weak d6
  // - 10 bishop at home + 10 bishop mobility - 4 bishop and king between the rooks.
  EXPECT_EQ(full_eval("4k3/8/3pr3/4n3/4P3/8/1P6/R1B1K2R w - - 0 1"),
            625 + 14 + 16 + 16 - 8 + 10 - 30 - 10 + 15 - 10 + 10 - 4);
}

TEST(Evaluate, KingOnTheFarRankHasASmallerZone) {
  // Kings on the edge rank facing queen and rook: the zone in front of them is empty, so
  // each king term is 5 - 10 - 5. The first placement is its own colour-flipped mirror.
  EXPECT_EQ(full_eval("R3Q2K/8/8/8/8/8/8/r3q2k w - - 0 1"), 0);
  // With the black king on g1 only the king's square value changes (9 instead of 8).
  EXPECT_EQ(full_eval("R3Q2K/8/8/8/8/8/8/r3q1k1 w - - 0 1"), -1);
}

TEST(Evaluate, SideToMoveTurnsTheSign) {
  const char* placements[] = {
      "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR",
      "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8",
      "3rq1k1/5ppp/8/8/8/8/5PPP/6K1",
  };
  for (const char* placement : placements) {
    std::string white = std::string(placement) + " w - - 0 1", black = std::string(placement) + " b - - 0 1";
    Engine& e = engine();
    clear_eval_cache(e.worker.caches.eval);
    int w = cached_eval(white);
    uint64_t hits = e.worker.eval_counts.eval_hits;
    int b = cached_eval(black);
    EXPECT_EQ(b, -w) << placement;
    // Read back from the cache: the same values, counted as hits.
    EXPECT_EQ(cached_eval(white), w);
    EXPECT_EQ(cached_eval(black), b);
    EXPECT_EQ(e.worker.eval_counts.eval_hits, hits + 2);
  }
}

TEST(Evaluate, LazyExit) {
  Engine& e = engine_at("4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
  clear_eval_cache(e.worker.caches.eval);
  const EvalCache& cache = e.worker.caches.eval;
  const EvalCacheEntry& slot = eval_cache_slot(cache, e.worker.pos.key);
  uint64_t calls = e.worker.eval_counts.eval_calls, hits = e.worker.eval_counts.eval_hits;

  EXPECT_EQ(evaluate(e.worker, -10, 10), 520);
  EXPECT_EQ(slot.word, 0u) << "the lazy value is not stored";
  EXPECT_EQ(e.worker.eval_counts.eval_calls, calls + 1);

  // Cached now, but material alone still settles the narrow window first.
  int full = evaluate(e.worker, FULL_LOW, FULL_HIGH);
  EXPECT_TRUE(eval_entry_holds(cache, slot, e.worker.pos.key));
  EXPECT_EQ(eval_entry_value(slot), full);
  EXPECT_NE(full, 520);
  EXPECT_EQ(evaluate(e.worker, -10, 10), 520);
  EXPECT_EQ(e.worker.eval_counts.eval_hits, hits);

  // The exit is skipped only when the window reaches into the mate scores at both ends.
  EXPECT_EQ(evaluate(e.worker, -MATE_BOUND, MATE_BOUND), full);
  EXPECT_EQ(e.worker.eval_counts.eval_hits, hits + 1);
  EXPECT_EQ(evaluate(e.worker, -MATE_BOUND, 10), 520);
  EXPECT_EQ(evaluate(e.worker, 1000, MATE_BOUND), 520);
  EXPECT_EQ(evaluate(e.worker, -MATE_BOUND + 1, MATE_BOUND), full);
  // Within the margin the lazy exit does not answer.
  EXPECT_EQ(evaluate(e.worker, 300, 700), full);
  EXPECT_EQ(e.worker.eval_counts.eval_calls, calls + 8);
}

// An evaluation made ahead and withdrawn leaves both memo slots and the counters exactly as
// they were, whether it hit, missed (over another position's entry) or took the lazy exit.
TEST(Evaluate, WithdrawnEvaluationLeavesNoTrace) {
  const char* fen = "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP1B1PPP/R2QKB1R w KQ - 1 8";
  struct Case {
    const char* what;
    bool eval_cached, pawns_cached;
    int alpha, beta;
  } cases[] = {
      {"both miss", false, false, FULL_LOW, FULL_HIGH},
      {"evaluation hit", true, true, FULL_LOW, FULL_HIGH},
      {"pawn hit only", false, true, FULL_LOW, FULL_HIGH},
      {"lazy exit", false, false, 500, 600},
  };
  for (const Case& c : cases) {
    Engine& e = engine_at(fen);
    Evaluator& ev = e.worker;
    clear_eval_cache(ev.caches.eval);
    clear_pawn_cache(ev.caches.pawn);
    const int expected = evaluate(ev, c.alpha, c.beta);
    EvalCacheEntry& slot = eval_cache_slot(ev.caches.eval, ev.pos.key);
    PawnEntry& pawn_slot = pawn_cache_slot(ev.caches.pawn, ev.pos.pawn_key);
    // Another position's entries where this one's would go.
    if (!c.eval_cached) slot = eval_cache_entry(ev.caches.eval, ev.pos.key ^ 0x9e3779b97f4a7c15ull, 77);
    if (!c.pawns_cached) pawn_slot = PawnEntry{ev.pos.pawn_key ^ 1, 2, 3, 4, {5, 6}, {7, 8, 9, 10, 11}};
    const EvalCacheEntry slot_before = slot;
    const PawnEntry pawn_before = pawn_slot;
    const EvalCounters counts_before = ev.eval_counts;

    EvalUndo undo;
    EXPECT_EQ(evaluate_ahead(ev, c.alpha, c.beta, undo), expected) << c.what;
    EXPECT_NE(ev.eval_counts.eval_calls, counts_before.eval_calls) << c.what;
    evaluate_withdraw(ev, undo);
    EXPECT_EQ(std::memcmp(&slot, &slot_before, sizeof slot), 0) << c.what;
    EXPECT_EQ(std::memcmp(&pawn_slot, &pawn_before, sizeof pawn_slot), 0) << c.what;
    EXPECT_EQ(std::memcmp(&ev.eval_counts, &counts_before, sizeof counts_before), 0) << c.what;
  }
}

// An entry keeps the key bits its slot index does not give and the value: it holds its own
// position only (not one that differs in a single high bit, and an empty slot holds none,
// key 0 included), with the value back exactly up to the 16-bit bounds.
TEST(EvalCache, EntryHoldsItsPositionAndValueOnly) {
  Engine& e = engine();
  EvalCache& cache = e.worker.caches.eval;
  clear_eval_cache(cache);
  const Key key = 0x9e3779b97f4a7c15ull;
  for (int value : {-32767, -1, 0, 1, 520, 32767}) {
    eval_cache_store(cache, key, value);
    const EvalCacheEntry entry = eval_cache_slot(cache, key);
    EXPECT_TRUE(eval_entry_holds(cache, entry, key)) << value;
    EXPECT_EQ(eval_entry_value(entry), value);
    EXPECT_FALSE(eval_entry_holds(cache, entry, key ^ (Key(1) << 63))) << value;
    EXPECT_FALSE(eval_entry_holds(cache, entry, key ^ (Key(cache.index_mask) + 1))) << value;
  }
  EXPECT_FALSE(eval_entry_holds(cache, eval_cache_slot(cache, 0), 0));
  EXPECT_FALSE(eval_entry_holds(cache, eval_cache_slot(cache, key ^ 1), key ^ 1));
  // A value beyond the bounds is not kept; the slot keeps what it had.
  eval_cache_store(cache, key, 40000);
  EXPECT_EQ(eval_entry_value(eval_cache_slot(cache, key)), 32767);
  clear_eval_cache(cache);
}

TEST(Evaluate, WorksWithoutCacheStorage) {
  static Engine e;
  init_context(e);
  EXPECT_EQ(evaluate(e.worker, FULL_LOW, FULL_HIGH), 2);
}

}  // namespace
