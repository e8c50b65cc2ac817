// Strong's nodes: a fail-soft principal-variation search and its quiescence search.
#include <cmath>
#include <cstring>

#include "board/makemove.h"
#include "movegen/movegen.h"
#include "movegen/see.h"
#include "bitboard/attacks.h"
#include "board/checks.h"
#include "search/node.h"
#include "search/strong.h"

namespace vorn {

int strong_reductions[64][64];

namespace {

// Each technique can be switched off here alone, to measure what it gives.
constexpr bool USE_RAZORING = true;
constexpr bool USE_REVERSE_FUTILITY = true;
constexpr bool USE_NULL_MOVE = true;
constexpr bool USE_IIR = true;
constexpr bool USE_SINGULAR = false;  // measured: -29 +/- 44 in 120 games (doc/strong.md)
constexpr bool USE_CHECK_EXTENSION = true;
constexpr bool USE_LATE_MOVE_PRUNING = true;
constexpr bool USE_FUTILITY = true;
constexpr bool USE_HISTORY_PRUNING = true;
constexpr bool USE_SEE_QUIETS = true;
constexpr bool USE_SEE_CAPTURES = true;
constexpr bool USE_LMR = true;
constexpr bool USE_HISTORY_REDUCTION = true;
constexpr bool USE_QS_SEE = true;
constexpr bool USE_QS_DELTA = true;
constexpr bool USE_MATE_DISTANCE = true;
constexpr bool USE_TT_CUTOFFS = true;  // the table's bound ends the node (its move is used either way)
// Off, the node is taken as never improving (the pruning and reductions of a worsening side).
constexpr bool USE_IMPROVING = true;

inline StrongPly& ply_at(Worker& w, int ply) { return w.strong.stack[ply + STRONG_STACK_OFFSET]; }

inline bool has_pieces(const Position& pos, int side) {
  const Bitboard* p = pos.pieces[side];
  return (p[KNIGHT] | p[BISHOP] | p[ROOK] | p[QUEEN]) != 0;
}

inline bool is_tactical(Move m) { return move_captured(m) != 0 || move_promotion(m) == QUEEN; }

// Whether a move checks, told before it is made: the moved piece's own attack on the king
// or a slider behind it. Castling, promotions and en-passant captures count as checking.
bool gives_check(const Position& pos, Move m) {
  const int p = move_piece(m);
  if (is_special(m) || move_promotion(m) != 0 || (p == PAWN && move_to(m) == pos.ep_square)) return true;
  const int us = pos.side, king = pos.king_square[us ^ 1];
  const int from = move_from(m), to = move_to(m);
  const Bitboard occ = (pos.occupied & ~bit(from)) | bit(to);
  Bitboard reach = 0;
  switch (p) {
    case PAWN: reach = pawn_attacks(to, us); break;
    case KNIGHT: reach = knight_attacks(to); break;
    case BISHOP: reach = bishop_attacks(to, occ); break;
    case ROOK: reach = rook_attacks(to, occ); break;
    case QUEEN: reach = queen_attacks(to, occ); break;
    default: break;
  }
  if (reach & bit(king)) return true;
  return (slider_attackers(pos, us, king, occ) & ~bit(from)) != 0;
}

// The table's value refines a static evaluation where its bound points the right way.
inline int refine(int eval, int flag, int value) {
  if (flag == TT_EXACT || (flag == TT_LOWER && value > eval) || (flag == TT_UPPER && value < eval)) return value;
  return eval;
}

inline bool cuts(int flag, int value, int alpha, int beta) {
  return flag == TT_EXACT || (flag == TT_LOWER && value >= beta) || (flag == TT_UPPER && value <= alpha);
}

// Fail-soft: a better score is kept even below alpha; one above alpha also moves alpha, the
// best move and the line. True when it reaches beta and the node is cut.
template <bool PV>
inline bool raise_best(Worker& w, int ply, Move m, int score, int& best, Move& best_move, int& alpha, int beta) {
  if (score <= best) return false;
  best = score;
  if (score <= alpha) return false;
  best_move = m;
  if (PV) update_pv_row(w, m, ply);
  if (score >= beta) return true;
  alpha = score;
  return false;
}

// The bound a node's result is stored with.
inline int result_bound(bool pv, int best, int alpha_in, int beta) {
  return best >= beta ? TT_LOWER : (pv && best > alpha_in) ? TT_EXACT : TT_UPPER;
}

template <bool PV>
int quiescence_strong(Worker& w, int alpha, int beta, int ply) {
  Position& pos = w.pos;
  check_limits(w, ply);
  // The list is opened first: a child's list starts where this one ends, whatever
  // the node does before it generates.
  MoveList& list = open_list(w, ply);
  if (PV) w.plies[ply].pv[ply] = NULL_MOVE;
  if (is_draw(pos)) return 0;
  const bool in_check = pos.in_check != 0;
  if (ply >= MAX_PLY - 1) return in_check ? 0 : strong_evaluate(w);
  StrongPly& here = ply_at(w, ply);

  Move hash_move = NULL_MOVE;
  int flag = TT_EMPTY, value = 0;
  if (const uint64_t d = probe(w)) {
    hash_move = tt_move(d);
    flag = tt_flag(d);
    value = tt_value_at(d, ply);
    if (USE_TT_CUTOFFS && !PV && flag != TT_EMPTY && cuts(flag, value, alpha, beta)) return value;
  }

  int best = -MATE, stand = NO_SCORE;
  if (!in_check) {
    stand = strong_evaluate(w);
    if (flag != TT_EMPTY) stand = refine(stand, flag, value);
    if (stand >= beta) return stand;
    if (stand > alpha) alpha = stand;
    best = stand;
  }
  if (move_stack_short(w, list)) return in_check ? 0 : best;
  if (in_check) {
    generate_moves(list);
    strong_score_moves(w, list, ply, hash_move);
  } else {
    list.pinned = pinned_pieces(pos, pos.side, pos.king_square[pos.side]);
    generate_quiescence_moves(list);
    strong_score_captures(list);
  }

  const int alpha_in = alpha;
  Move best_move = NULL_MOVE;
  for (Move m = movelist_next(list); m != NULL_MOVE; m = movelist_next(list)) {
    if (!in_check) {
      // A capture that cannot bring the score back to alpha even if it wins its piece.
      if (USE_QS_DELTA && move_promotion(m) == 0 && stand + piece_value[move_captured(m)] + 150 <= alpha) {
        if (stand + piece_value[move_captured(m)] + 150 > best) best = stand + piece_value[move_captured(m)] + 150;
        continue;
      }
      if (USE_QS_SEE && move_promotion(m) == 0 && move_captured(m) < move_piece(m) && exchange_loses(m, pos)) continue;
    }
    here.move = m;
    here.piece_to = piece_to_index(pos, m);
    strong_make(w, m);
    ++w.stats.qnode_count;
    const int score = -quiescence_strong<PV>(w, -beta, -alpha, ply + 1);
    strong_unmake(w);
    if (raise_best<PV>(w, ply, m, score, best, best_move, alpha, beta)) break;
  }
  if (in_check && best == -MATE) return ply - MATE;
  store(w, ply, 0, result_bound(PV, best, alpha_in, beta), best, best_move);
  return best;
}

template <bool PV>
int search_strong(Worker& w, int alpha, int beta, int ply, int depth, bool cut_node) {
  if (depth <= 0) return quiescence_strong<PV>(w, alpha, beta, ply);
  Position& pos = w.pos;
  check_limits(w, ply);
  // Opened first, as a null move's child starts its list at this one's end; opened again
  // before the moves are generated, as a search of this node's own (razoring, the
  // singular test) uses it meanwhile.
  open_list(w, ply);
  if (PV) w.plies[ply].pv[ply] = NULL_MOVE;
  if (is_draw(pos)) return 0;
  const bool in_check = pos.in_check != 0;
  if (ply >= MAX_PLY - 1) return in_check ? 0 : strong_evaluate(w);

  // No line from here can end sooner than a mate in this ply or later than being mated here.
  if (USE_MATE_DISTANCE) {
    if (alpha < ply - MATE) alpha = ply - MATE;
    if (beta > MATE - ply - 1) beta = MATE - ply - 1;
    if (alpha >= beta) return alpha;
  }

  StrongPly* ss = &ply_at(w, ply);
  const Move excluded = ss->excluded;
  Move hash_move = NULL_MOVE;
  int tt_bound = TT_EMPTY, tt_value = 0, tt_depth_found = -1;
  if (!excluded) {
    if (const uint64_t d = probe(w)) {
      hash_move = tt_move(d);
      tt_bound = tt_flag(d);
      tt_value = tt_value_at(d, ply);
      tt_depth_found = tt_depth(d);
      if (USE_TT_CUTOFFS && !PV && tt_bound != TT_EMPTY && tt_depth_found >= depth &&
          cuts(tt_bound, tt_value, alpha, beta)) {
        ++w.stats.tt_hit_count;
        return tt_value;
      }
    }
  }
  if (hash_move) prefetch_child(w, hash_move);

  ss->in_check = in_check;
  int eval;
  if (in_check) {
    ss->static_eval = eval = NO_SCORE;
  } else if (excluded) {
    eval = ss->static_eval;
  } else {
    ss->static_eval = eval = strong_evaluate(w);
    if (tt_bound != TT_EMPTY) eval = refine(eval, tt_bound, tt_value);
  }
  // Whether the side to move stands better than at its last turn: prune less, reduce less.
  bool improving = false;
  if (USE_IMPROVING && !in_check) {
    const int before = ss[-2].static_eval != NO_SCORE ? ss[-2].static_eval : ss[-4].static_eval;
    improving = before == NO_SCORE || ss->static_eval > before;
  }

  if (!PV && !in_check && !excluded) {
    if (USE_RAZORING && depth <= 3 && eval + 250 + 200 * depth <= alpha) {
      const int score = quiescence_strong<false>(w, alpha, alpha + 1, ply);
      if (score <= alpha) {
        ++w.stats.razor_count;
        return score;
      }
    }
    // Not against a mated score: a static evaluation says nothing about how soon a mate comes.
    if (USE_REVERSE_FUTILITY && depth <= 8 && eval < MATE_BOUND && beta > -MATE_BOUND &&
        eval - 80 * (depth - improving) >= beta) {
      ++w.stats.futility_count;
      return eval;
    }
    if (USE_NULL_MOVE && eval >= beta && ss->static_eval >= beta && ss[-1].move != NULL_MOVE &&
        has_pieces(pos, pos.side) && beta > -MATE_BOUND) {
      int r = 3 + depth / 3 + ((eval - beta) / 200 < 3 ? (eval - beta) / 200 : 3);
      ++w.stats.null_try_count;
      ss->move = NULL_MOVE;
      ss->piece_to = 0;
      strong_make(w, NULL_MOVE);
      int score = -search_strong<false>(w, -beta, -beta + 1, ply + 1, depth - r, !cut_node);
      strong_unmake(w);
      if (score >= beta) {
        ++w.stats.null_cutoff_count;
        return score >= MATE_BOUND ? beta : score;
      }
    }
  }

  // Internal iterative reduction: a node with no move from the table is likely searched
  // for the first time, and a shallower search of it is cheaper and as good.
  if (USE_IIR && depth >= 4 && hash_move == NULL_MOVE && !excluded && (PV || cut_node)) {
    ++w.stats.iid_count;
    --depth;
  }

  // Singular extension: the table's move is tested against the rest searched shallower
  // with a lowered bound; when none of them comes near, it alone holds the node.
  int singular = 0;
  if (USE_SINGULAR && depth >= 7 && hash_move != NULL_MOVE && !excluded && ply < 2 * w.iteration &&
      (tt_bound == TT_LOWER || tt_bound == TT_EXACT) && tt_depth_found >= depth - 3 && tt_value < MATE_BOUND &&
      tt_value > -MATE_BOUND) {
    const int singular_beta = tt_value - 2 * depth;
    ss->excluded = hash_move;
    const int score = search_strong<false>(w, singular_beta - 1, singular_beta, ply, (depth - 1) / 2, cut_node);
    ss->excluded = NULL_MOVE;
    if (score < singular_beta) singular = 1;
    else if (singular_beta >= beta) return singular_beta;  // several moves beat beta
  }

  MoveList& list = open_list(w, ply);
  if (move_stack_short(w, list)) return in_check ? 0 : eval;
  generate_moves(list);
  strong_score_moves(w, list, ply, hash_move);

  const int alpha_in = alpha;
  Move quiets[64], captures[32];
  int quiet_count = 0, capture_count = 0;
  int best = -MATE, move_count = 0;
  Move best_move = NULL_MOVE;
  bool skip_quiets = false;
  const int d = depth < 63 ? depth : 63;
  const bool may_prune = has_pieces(pos, pos.side);
  for (Move m = movelist_next(list); m != NULL_MOVE; m = movelist_next(list)) {
    if (m == excluded) continue;
    ++move_count;
    const int32_t order = (list.cursor - 1)->score;
    const bool tactical = is_tactical(m);
    const int index = piece_to_index(pos, m);
    const int history = tactical ? 0 : quiet_history(w, ply, m, index);
    const int base_reduction = strong_reductions[d][move_count < 63 ? move_count : 63];

    if (best > -MATE_BOUND && may_prune) {
      const int lmr_depth = depth - 1 - base_reduction > 0 ? depth - 1 - base_reduction : 0;
      // A quiet check is only pruned by its exchange.
      if (!tactical && gives_check(pos, m)) {
        if (USE_SEE_QUIETS && lmr_depth <= 8 && !is_castling(m) && static_exchange(m, pos) < -25 * lmr_depth * lmr_depth)
          continue;
      } else if (!tactical) {
        if (skip_quiets) continue;
        if (USE_LATE_MOVE_PRUNING && move_count >= (3 + depth * depth) / (2 - improving)) {
          skip_quiets = true;
          continue;
        }
        if (USE_FUTILITY && !in_check && lmr_depth <= 8 && ss->static_eval + 120 + 100 * lmr_depth <= alpha) {
          skip_quiets = true;
          continue;
        }
        if (USE_HISTORY_PRUNING && lmr_depth <= 3 && history < -2000 * depth) continue;
        if (USE_SEE_QUIETS && lmr_depth <= 8 && !is_castling(m) && static_exchange(m, pos) < -25 * lmr_depth * lmr_depth)
          continue;
      } else if (USE_SEE_CAPTURES && depth <= 6 && order < SCORE_KILLER_FLOOR && static_exchange(m, pos) < -100 * depth) {
        continue;
      }
    }

    int extension = m == hash_move ? singular : 0;
    ss->move = m;
    ss->piece_to = index;
    strong_make(w, m);
    const bool gives_check = pos.in_check != 0;
    if (USE_CHECK_EXTENSION && extension == 0 && gives_check && ply < 2 * w.iteration) extension = 1;
    const int new_depth = depth - 1 + extension;

    int score = 0;
    if (USE_LMR && depth >= 3 && move_count > 1 + (PV ? 1 : 0) && order < SCORE_KILLER_FLOOR) {
      int r = base_reduction;
      if (!PV) ++r;
      if (cut_node) ++r;
      if (!improving) ++r;
      if (gives_check) --r;
      if (USE_HISTORY_REDUCTION && !tactical) r -= history / 8192;
      if (r > new_depth - 1) r = new_depth - 1;
      if (r < 0) r = 0;
      if (r > 0) ++w.stats.lmr_count;
      score = -search_strong<false>(w, -alpha - 1, -alpha, ply + 1, new_depth - r, true);
      if (score > alpha && r > 0) {
        ++w.stats.lmr_research_count;
        score = -search_strong<false>(w, -alpha - 1, -alpha, ply + 1, new_depth, !cut_node);
      }
    } else if (!PV || move_count > 1) {
      score = -search_strong<false>(w, -alpha - 1, -alpha, ply + 1, new_depth, !cut_node);
    }
    if (PV && (move_count == 1 || (score > alpha && score < beta))) {
      if (move_count > 1) ++w.stats.pv_research_count;
      score = -search_strong<true>(w, -beta, -alpha, ply + 1, new_depth, false);
    }
    strong_unmake(w);

    if (raise_best<PV>(w, ply, m, score, best, best_move, alpha, beta)) break;
    if (!tactical && quiet_count < 64) quiets[quiet_count++] = m;
    else if (tactical && capture_count < 32) captures[capture_count++] = m;
  }

  if (move_count == 0) return excluded ? alpha : in_check ? ply - MATE : 0;
  if (best >= beta) {
    if (!is_tactical(best_move)) reward_quiet(w, ply, depth, best_move, quiets, quiet_count);
    reward_capture(w, depth, best_move, captures, capture_count);
  }
  if (!excluded) {
    store(w, ply, depth, result_bound(PV, best, alpha_in, beta), best, best_move);
  }
  return best;
}

}  // namespace

void init_strong_tables() {
  for (int d = 0; d < 64; ++d)
    for (int m = 0; m < 64; ++m) {
      strong_reductions[d][m] = 0;
      if (d == 0 || m == 0) continue;
      const double r = 0.25 + std::log(double(d)) * std::log(double(m)) / 2.4;
      strong_reductions[d][m] = r > 0 ? int(r) : 0;
    }
}

void clear_strong_state(Worker& w) { std::memset(&w.strong, 0, sizeof w.strong); }

void strong_make(Worker& w, Move move) {
  ++w.stats.node_count;
  if (STRONG_NNUE) nnue_push(w.strong.nnue, w.pos, move);
  make_move(w.pos, move);
  prefetch_bucket(w);
}

void strong_unmake(Worker& w) {
  unmake_move(w.pos);
  if (STRONG_NNUE) nnue_pop(w.strong.nnue);
}

int strong_evaluate(Worker& w) { return STRONG_NNUE ? nnue_evaluate(w.strong.nnue, w.pos) : evaluate(w, -MATE, MATE); }

int strong_search_pv(Worker& w, int alpha, int beta, int ply, int depth) {
  return search_strong<true>(w, alpha, beta, ply, depth, false);
}

int strong_search_zw(Worker& w, int alpha, int ply, int depth, bool cut_node) {
  return search_strong<false>(w, alpha, alpha + 1, ply, depth, cut_node);
}

}  // namespace vorn
