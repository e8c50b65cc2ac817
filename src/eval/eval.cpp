// Static evaluation: material and piece-square sums plus a few bitboard terms, from White's
// view internally, turned for the side to move at the end.
#include "eval/eval.h"

#include "eval/pawns.h"
#include "bitboard/attacks.h"
#include "bitboard/bitops.h"

namespace vorn {

namespace {

constexpr Bitboard LIGHT_SQUARES = 0x55AA55AA55AA55AAull;
constexpr Bitboard RANK_1 = 0x00000000000000FFull;
constexpr Bitboard RANK_8 = 0xFF00000000000000ull;

constexpr int min_int(int a, int b) { return a < b ? a : b; }
constexpr int abs_int(int a) { return a < 0 ? -a : a; }

struct SquareTables {
  int centre_distance[64];
  int corner_light[64];
  int corner_dark[64];
  int king_shelter[2][64];
};

constexpr SquareTables make_square_tables() {
  SquareTables t{};
  constexpr int shelter_rank1[8] = {5, 6, 3, 2, 2, 3, 6, 5};
  constexpr int shelter_rank2[8] = {4, 2, 1, 1, 1, 1, 2, 4};
  constexpr int shelter_rank3[8] = {1, 0, 0, 0, 0, 0, 0, 1};
  for (int s = 0; s < 64; ++s) {
    int f = s & 7, r = s >> 3;
    t.centre_distance[s] = min_int(f, 7 - f) + min_int(r, 7 - r);
    t.corner_light[s] = abs_int(f - r);
    t.corner_dark[s] = abs_int(f + r - 7);
    t.king_shelter[WHITE][s] = r == 0 ? shelter_rank1[f] : r == 1 ? shelter_rank2[f] : r == 2 ? shelter_rank3[f] : 0;
  }
  // The dark-corner table deliberately differs on four squares near the long light diagonal.
  t.corner_dark[12] = 4;  // e2
  t.corner_dark[19] = 5;  // d3
  t.corner_dark[26] = 5;  // c4
  t.corner_dark[33] = 4;  // b5
  for (int s = 0; s < 64; ++s) t.king_shelter[BLACK][s] = t.king_shelter[WHITE][s ^ 56];
  return t;
}

constexpr SquareTables square_tables = make_square_tables();

// Rooks' squares plus every square reached along the file while the squares stepped onto
// are occupied (occluded fill with the occupancy as propagator).
inline Bitboard north_chain(Bitboard rooks, Bitboard occ) {
  Bitboard g = rooks | ((rooks << 8) & occ);
  Bitboard p = occ & (occ << 8);
  g |= (g << 16) & p;
  p &= p << 16;
  g |= (g << 32) & p;
  return g;
}

inline Bitboard south_chain(Bitboard rooks, Bitboard occ) {
  Bitboard g = rooks | ((rooks >> 8) & occ);
  Bitboard p = occ & (occ >> 8);
  g |= (g >> 16) & p;
  p &= p >> 16;
  g |= (g >> 32) & p;
  return g;
}

// Score (White's view) of the bare king of the side other than `strong`, whose pieces
// include no pawn.
inline int bare_king_score(const Position& pos, int strong, int material_diff) {
  const int weak = strong ^ 1;
  const int sign = strong == WHITE ? 1 : -1;
  const int k = pos.king_square[weak] & 63;
  const int bishops = popcount(pos.pieces[strong][BISHOP]);
  if (bishops == 2 || pos.pieces[strong][ROOK] || pos.pieces[strong][QUEEN])
    return material_diff + sign * (96 - 16 * square_tables.centre_distance[k]);
  if (bishops >= 1 && pos.pieces[strong][KNIGHT]) {
    const int* corner =
        (pos.pieces[strong][BISHOP] & LIGHT_SQUARES) ? square_tables.corner_light : square_tables.corner_dark;
    return material_diff + sign * (24 - 4 * square_tables.centre_distance[k] + 16 * corner[k]);
  }
  return 0;
}

// bitops.h's hardware count: the instruction in evaluate's popcnt clone.
inline int count(Bitboard b) { return popcount_hw(b); }

inline int for_side(const Position& pos, int white_view) { return pos.side == WHITE ? white_view : -white_view; }

}  // namespace

// Most of the work below is population counts. A second copy of the function is built for
// processors with the count instruction and chosen when the program is loaded; the
// counts are the same either way, only their cost differs. (The choice at load time is an
// ELF feature: a Windows program has the one portable copy. Under ThreadSanitizer the
// choosing code would run before the sanitizer's runtime is up.)
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__)) && !defined(__clang__) && !defined(_WIN32) && \
    !defined(__SANITIZE_THREAD__)
#define VORN_COUNT_CLONES __attribute__((target_clones("popcnt", "default")))
#else
#define VORN_COUNT_CLONES
#endif

VORN_COUNT_CLONES int evaluate(Evaluator& ev, int alpha, int beta) {
  const Position& pos = ev.pos;
  EvalCaches& caches = ev.caches;
  EvalCounters& counts = ev.eval_counts;
  counts.eval_calls += 1;

  // Lazy exit: material alone settles the window, unless the window reaches into the
  // mate scores at both ends.
  if (alpha > -MATE_BOUND || beta < MATE_BOUND) {
    const int m = for_side(pos, pos.material[WHITE] - pos.material[BLACK]);
    if (m + LAZY_MARGIN < alpha || beta < m - LAZY_MARGIN) return m;
  }

  if (caches.eval.storage) {
    const EvalCacheEntry slot = eval_cache_slot(caches.eval, pos.key);
    if (eval_entry_holds(caches.eval, slot, pos.key)) {
      counts.eval_hits += 1;
      return for_side(pos, eval_entry_value(slot));
    }
  }

  int s = pos.material[WHITE] - pos.material[BLACK];

  // Bare king against pieces: drive the king to the edge or the right corner, or a draw.
  if (pos.material[WHITE] == 0 && !pos.pieces[BLACK][PAWN]) {
    s = bare_king_score(pos, BLACK, s);
    eval_cache_store(caches.eval, pos.key, s);
    return for_side(pos, s);
  }
  if (pos.material[BLACK] == 0 && !pos.pieces[WHITE][PAWN]) {
    s = bare_king_score(pos, WHITE, s);
    eval_cache_store(caches.eval, pos.key, s);
    return for_side(pos, s);
  }

  const Bitboard occ = pos.occupied;
  const Bitboard white = pos.pieces[WHITE][0], black = pos.pieces[BLACK][0];
  const Bitboard wr = pos.pieces[WHITE][ROOK], br = pos.pieces[BLACK][ROOK];
  const Bitboard wb = pos.pieces[WHITE][BISHOP], bb = pos.pieces[BLACK][BISHOP];
  const Bitboard wn = pos.pieces[WHITE][KNIGHT], bn = pos.pieces[BLACK][KNIGHT];
  const int n_wr = count(wr), n_br = count(br);
  const int n_wb = count(wb), n_bb = count(bb);
  const int n_wn = count(wn), n_bn = count(bn);

  s += pos.psq[WHITE] - pos.psq[BLACK];

  const Bitboard wp = pos.pieces[WHITE][PAWN], bp = pos.pieces[BLACK][PAWN];
  PawnEntry scratch;
  const PawnEntry* entry;
  if (caches.pawn.storage) {
    entry = &pawn_entry_inline(pos, caches.pawn, counts);
  } else {
    compute_pawn_entry(scratch, wp, bp);
    entry = &scratch;
  }
  const PawnInfo pawns = pawn_info_of(*entry, wp, bp);

  // Rooks on open and half-open files.
  s += 16 * count(wr & pawns.open_files) + 8 * count(wr & pawns.half_open[WHITE]);
  s -= 16 * count(br & pawns.open_files) + 8 * count(br & pawns.half_open[BLACK]);

  // Passed pawns: advance bonus, less when a piece of the other side stops them. Most
  // positions have none, so the whole term, the rooks' upward chains with it, is skipped.
  const Bitboard wr_south = south_chain(wr, occ), br_south = south_chain(br, occ);
  if (entry->passed) {
    for_each_square(pawns.passed[WHITE], [&](int sq) { s += 10 * rank_of(sq); });
    s -= 10 * count(pawns.passed[WHITE] & (black >> 8));

    const Bitboard wr_north = north_chain(wr, occ), br_north = north_chain(br, occ);
    s += 10 * count(pawns.passed[WHITE] & wr_north) + 10 * count(pawns.passed[BLACK] & wr_south);
    s -= 10 * count(pawns.passed[WHITE] & br_north) + 10 * count(pawns.passed[BLACK] & br_south);

    for_each_square(pawns.passed[BLACK], [&](int sq) { s -= 10 * (7 - rank_of(sq)); });
    s += 10 * count(pawns.passed[BLACK] & (white << 8));
  }

  // Weak pawns: unsupported, not passed, on a file the enemy has no pawn on; worse when an
  // enemy piece sits in front of them.
  const Bitboard black_pieces = black & ~pos.pieces[BLACK][PAWN];
  const Bitboard white_pieces = white & ~pos.pieces[WHITE][PAWN];
  const Bitboard weak_w = pawns.unsupported[WHITE] & ~pawns.passed[WHITE] & (pawns.open_files | pawns.half_open[BLACK]);
  s -= 15 * count(weak_w) + 15 * count(weak_w & (black_pieces >> 8));
  s -= 10 * count(pawns.unsupported[WHITE] & br_south);
  const Bitboard weak_b = pawns.unsupported[BLACK] & ~pawns.passed[BLACK] & (pawns.open_files | pawns.half_open[WHITE]);
  s += 15 * count(weak_b) + 15 * count(weak_b & (white_pieces << 8));
  s += 10 * count(pawns.unsupported[BLACK] & wr_south);

  // Bishop pair.
  if (n_wb == 2) s += 10;
  if (n_bb == 2) s -= 10;

  // A rook against minor pieces.
  const int d = (n_wb + n_wn) - (n_bb + n_bn);
  if (n_wr == n_br + 1) {
    if (d == -2) s -= 50;
    if (d == -1) s += 100;
  } else if (n_br == n_wr + 1) {
    if (d == 2) s += 50;
    if (d == 1) s -= 100;
  }

  // Undeveloped minor pieces.
  s -= 10 * count((wn | wb) & RANK_1);
  s += 10 * count((bn | bb) & RANK_8);

  // Bishop mobility.
  for_each_square(wb, [&](int sq) { s += 2 * count(bishop_attacks(sq, occ) & ~white); });
  for_each_square(bb, [&](int sq) { s -= 2 * count(bishop_attacks(sq, occ) & ~black); });

  // Connected rooks on the back rank: pieces still standing between them.
  if (n_wr == 2 && (wr & RANK_1) == wr) {
    Bitboard x = wr;
    const int r1 = pop_lsb(x), r2 = pop_lsb(x);
    s -= 2 * count(squares_between(r1, r2) & (wn | wb | pos.pieces[WHITE][KING]));
  }
  if (n_br == 2 && (br & RANK_8) == br) {
    Bitboard x = br;
    const int r1 = pop_lsb(x), r2 = pop_lsb(x);
    s += 2 * count(squares_between(r1, r2) & black);
  }

  // King safety against queen and rook. The zone is built by shifting the king's bitboard,
  // so a king on the far rank simply has a smaller zone.
  if (pos.pieces[BLACK][QUEEN] && br) {
    const int k = pos.king_square[WHITE] & 63;
    const Bitboard zone = (pos.pieces[WHITE][KING] << 8) | pawn_attacks(k, WHITE);
    s += 5 << count(zone & pos.pieces[WHITE][PAWN]);
    s -= 10 << count(zone & pawns.open_files);
    s -= 5 << count(zone & pawns.half_open[BLACK]);
    s += 4 * square_tables.king_shelter[WHITE][k];
  }
  if (pos.pieces[WHITE][QUEEN] && wr) {
    const int k = pos.king_square[BLACK] & 63;
    const Bitboard zone = (pos.pieces[BLACK][KING] >> 8) | pawn_attacks(k, BLACK);
    s -= 5 << count(zone & pos.pieces[BLACK][PAWN]);
    s += 10 << count(zone & pawns.open_files);
    s += 5 << count(zone & pawns.half_open[WHITE]);
    s -= 4 * square_tables.king_shelter[BLACK][k];
  }

  eval_cache_store(caches.eval, pos.key, s);
  return for_side(pos, s);
}

void evaluate_withdraw(Evaluator& ev, const EvalUndo& undo) {
  EvalCaches& caches = ev.caches;
  if (caches.eval.storage) eval_cache_slot(caches.eval, ev.pos.key) = undo.slot;
  // A pawn look-up that was counted but not as a hit overwrote its slot.
  const EvalCounters& now = ev.eval_counts;
  if (now.pawn_calls != undo.counts.pawn_calls && now.pawn_hits == undo.counts.pawn_hits)
    pawn_cache_slot(caches.pawn, ev.pos.pawn_key) = caches.pawn.replaced;
  ev.eval_counts = undo.counts;
}

}  // namespace vorn
