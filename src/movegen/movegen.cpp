// Strictly legal move generation. The list order is fixed: captures (pawns, knights,
// bishops, rooks, queens, king), pawn pushes, quiet knight, bishop, rook and queen moves,
// castling, quiet king moves; in check, the evasions in their own order. The search and
// its ordering rely on that order.
#include "movegen/movegen.h"

#include "bitboard/attacks.h"
#include "bitboard/bitops.h"
#include "board/checks.h"

namespace vorn {

namespace {

const int castle_rook_to[2][2] = {{5, 3}, {61, 59}};
const int castle_king_to[2][2] = {{6, 2}, {62, 58}};

constexpr Bitboard FILE_A = 0x0101010101010101ull;
constexpr Bitboard FILE_H = FILE_A << 7;
constexpr Bitboard RANK_2 = 0x000000000000FF00ull;
constexpr Bitboard RANK_7 = 0x00FF000000000000ull;

inline ScoredMove* put(ScoredMove* out, Move m) {
  out->move = m;
  return out + 1;
}

inline ScoredMove* put_promotions(ScoredMove* out, int to, int from, int captured) {
  out[0].move = make_move_word(to, from, captured, PAWN, QUEEN);
  out[1].move = make_move_word(to, from, captured, PAWN, ROOK);
  out[2].move = make_move_word(to, from, captured, PAWN, BISHOP);
  out[3].move = make_move_word(to, from, captured, PAWN, KNIGHT);
  return out + 4;
}

inline ScoredMove* put_captures(ScoredMove* out, const Position& pos, int from, int piece, Bitboard targets) {
  const Move base = make_move_word(0, from, 0, piece);
  for_each_square(targets, [&](int to) { out = put(out, base | Move(to) | Move(pos.board[to]) << 12); });
  return out;
}

inline ScoredMove* put_quiets(ScoredMove* out, int from, int piece, Bitboard targets) {
  const Move base = make_move_word(0, from, 0, piece);
  for_each_square(targets, [&](int to) { out = put(out, base | Move(to)); });
  return out;
}

// A pinned piece keeps only the squares of its pin line (the whole line through it).
inline Bitboard pin_filter(Bitboard pinned, int s, int king) {
  return (pinned & square_bit(s)) ? line_attack(s, line_type(s, king), 0) : ~Bitboard(0);
}

inline Move double_step(const Position& pos, int to, int from, int passed) {
  Move m = make_move_word(to, from, 0, PAWN);
  if ((pawn_attacks(passed, pos.side) & pos.pieces[pos.side ^ 1][PAWN]) && ep_capture_count(pos, passed) > 0)
    m |= EP_POSSIBLE;
  return m;
}

// Squares with an enemy pawn beside them: only a double step landing there can give an
// en-passant chance.
inline Bitboard beside_enemy_pawns(const Position& pos) {
  const Bitboard p = pos.pieces[pos.side ^ 1][PAWN];
  return ((p & ~FILE_A) >> 1) | ((p & ~FILE_H) << 1);
}

// The reach of every knight, bishop, rook and queen that may move, in list order, so that
// the capture and the quiet pass share one look-up per piece.
struct PieceReach {
  int from;
  int piece;
  Bitboard targets;
};

int piece_reach(const Position& pos, Bitboard pinned, PieceReach* reach) {
  const int us = pos.side, king = pos.king_square[us];
  const Bitboard* own = pos.pieces[us];
  const Bitboard occ = pos.occupied;
  int n = 0;
  for_each_square(own[KNIGHT] & ~pinned, [&](int from) { reach[n++] = {from, KNIGHT, knight_attacks(from)}; });
  for_each_square(own[BISHOP], [&](int from) {
    reach[n++] = {from, BISHOP, bishop_attacks(from, occ) & pin_filter(pinned, from, king)};
  });
  for_each_square(own[ROOK], [&](int from) {
    reach[n++] = {from, ROOK, rook_attacks(from, occ) & pin_filter(pinned, from, king)};
  });
  for_each_square(own[QUEEN], [&](int from) {
    reach[n++] = {from, QUEEN, queen_attacks(from, occ) & pin_filter(pinned, from, king)};
  });
  return n;
}

ScoredMove* pawn_captures(const Position& pos, Bitboard pinned, ScoredMove* out) {
  const int us = pos.side, them = us ^ 1, king = pos.king_square[us];
  const Bitboard their = pos.pieces[them][0];
  const Bitboard pawns = pos.pieces[us][PAWN];
  // Only pawns that stand diagonally behind an enemy piece (or beside the en-passant
  // target) can take; the others are not visited at all.
  Bitboard takers = us == WHITE ? ((their & ~FILE_H) >> 7) | ((their & ~FILE_A) >> 9)
                                : ((their & ~FILE_H) << 9) | ((their & ~FILE_A) << 7);
  Bitboard ep_capturers = 0;
  const int ep = pos.ep_square;
  if (ep != NO_SQUARE) ep_capturers = pawn_attacks(ep, them) & pawns;
  takers = (takers | ep_capturers) & pawns;
  for_each_square(takers, [&](int from) {
    Bitboard targets = pawn_attacks(from, us) & their & pin_filter(pinned, from, king);
    if ((ep_capturers & square_bit(from)) && ep_capture_legal(pos, from)) targets |= square_bit(ep);
    if (square_bit(from) & (us == WHITE ? RANK_7 : RANK_2)) {
      for_each_square(targets, [&](int to) { out = put_promotions(out, to, from, pos.board[to]); });
    } else {
      out = put_captures(out, pos, from, PAWN, targets);
    }
  });
  return out;
}

ScoredMove* king_captures(const Position& pos, ScoredMove* out) {
  const int us = pos.side, them = us ^ 1, king = pos.king_square[us];
  // The king is lifted so that a square behind it on a checking line counts as attacked.
  const Bitboard lifted = pos.occupied & ~square_bit(king);
  for_each_square(king_attacks(king) & pos.pieces[them][0], [&](int to) {
    if (!square_attacked(pos, them, to, lifted)) out = put(out, make_move_word(to, king, pos.board[to], KING));
  });
  return out;
}

ScoredMove* captures(const Position& pos, Bitboard pinned, const PieceReach* reach, int pieces, ScoredMove* out) {
  const Bitboard their = pos.pieces[pos.side ^ 1][0];
  out = pawn_captures(pos, pinned, out);
  for (int i = 0; i < pieces; ++i) out = put_captures(out, pos, reach[i].from, reach[i].piece, reach[i].targets & their);
  return king_captures(pos, out);
}

// The pawns that can step forward, those of them that can also step twice, and those
// that promote by stepping.
struct PushSets {
  Bitboard pushers, doubles, promoting;
};

inline PushSets push_sets(const Position& pos, Bitboard pinned) {
  const int us = pos.side, king = pos.king_square[us];
  const Bitboard empty = ~pos.occupied;
  const Bitboard pawns = pos.pieces[us][PAWN];
  // A pinned pawn may push only along a pin on its own file.
  const Bitboard free = ~pinned | (FILE_A << file_of(king));
  PushSets p;
  if (us == WHITE) {
    p.pushers = pawns & (empty >> 8) & free;
    p.doubles = p.pushers & RANK_2 & (empty >> 16);
    p.promoting = p.pushers & RANK_7;
  } else {
    p.pushers = pawns & (empty << 8) & free;
    p.doubles = p.pushers & RANK_7 & (empty << 16);
    p.promoting = p.pushers & RANK_2;
  }
  return p;
}

ScoredMove* pawn_pushes(const Position& pos, Bitboard pinned, ScoredMove* out) {
  const int forward = -pawn_back[pos.side];
  const PushSets sets = push_sets(pos, pinned);
  const Bitboard pushers = sets.pushers;
  const Bitboard doubles = sets.doubles, promoting = sets.promoting;
  const Bitboard risky = doubles ? beside_enemy_pawns(pos) : 0;
  for_each_square(pushers, [&](int from) {
    int single = from + forward;
    if (promoting & square_bit(from)) {
      out = put_promotions(out, single, from, 0);
      return;
    }
    out = put(out, make_move_word(single, from, 0, PAWN));
    if (doubles & square_bit(from)) {
      const int dbl = single + forward;
      out = put(out, (risky & square_bit(dbl)) ? double_step(pos, dbl, from, single) : make_move_word(dbl, from, 0, PAWN));
    }
  });
  return out;
}

// pawn_pushes' layout with only the promotions written: pushes are visited from the
// lowest square up, so White's promoting pawns (seventh rank) come after every other
// push and Black's (second rank) before.
ScoredMove* promotion_pushes(const Position& pos, Bitboard pinned, ScoredMove* out) {
  const int forward = -pawn_back[pos.side];
  const PushSets sets = push_sets(pos, pinned);
  const int others = popcount(sets.pushers & ~sets.promoting) + popcount(sets.doubles);
  if (pos.side == WHITE)
    for (int i = 0; i < others; ++i) out = put(out, NULL_MOVE);
  for (Bitboard promoting = sets.promoting; promoting;) {
    const int from = pop_lsb(promoting);
    out = put_promotions(out, from + forward, from, 0);
  }
  if (pos.side == BLACK)
    for (int i = 0; i < others; ++i) out = put(out, NULL_MOVE);
  return out;
}

ScoredMove* quiet_pieces(const Position& pos, const PieceReach* reach, int pieces, ScoredMove* out) {
  const Bitboard empty = ~pos.occupied;
  for (int i = 0; i < pieces; ++i) out = put_quiets(out, reach[i].from, reach[i].piece, reach[i].targets & empty);
  return out;
}

ScoredMove* king_moves(const Position& pos, ScoredMove* out) {
  const int us = pos.side, them = us ^ 1, king = pos.king_square[us];
  const Bitboard occ = pos.occupied;

  if (!pos.in_check && king == pos.castle_origin[us][2]) {
    for (int wing = 0; wing < 2; ++wing) {
      int right = castle_right[us][wing];
      int rook = pos.castle_origin[us][wing];
      if (!(pos.castling & right) || rook >= 64) continue;
      int rook_to = castle_rook_to[us][wing], king_to = castle_king_to[us][wing];
      Bitboard rook_path = rook == rook_to ? 0 : squares_between(rook, rook_to) | square_bit(rook_to);
      if (rook_path & occ & ~square_bit(king)) continue;
      Bitboard king_path = king == king_to ? 0 : squares_between(king, king_to) | square_bit(king_to);
      if (king_path & occ & ~square_bit(rook)) continue;
      // With king and rook lifted; a king already on its destination is tested where it
      // stands, since the rook leaving may open a line onto it.
      const Bitboard lifted = occ & ~square_bit(king) & ~square_bit(rook);
      Bitboard test = king_path ? king_path : square_bit(king);
      bool safe = true;
      while (test) {
        if (square_attacked(pos, them, pop_lsb(test), lifted)) {
          safe = false;
          break;
        }
      }
      if (safe) out = put(out, Move(right));
    }
  }

  const Bitboard lifted = occ & ~square_bit(king);
  for_each_square(king_attacks(king) & ~occ, [&](int to) {
    if (!square_attacked(pos, them, to, lifted)) out = put(out, make_move_word(to, king, 0, KING));
  });
  return out;
}

ScoredMove* evasions(const Position& pos, Bitboard pinned, ScoredMove* out) {
  const int us = pos.side, them = us ^ 1, king = pos.king_square[us];
  const Bitboard* own = pos.pieces[us];
  const Bitboard occ = pos.occupied;
  const Bitboard checkers = attackers_of(pos, them, king);

  const Bitboard lifted = occ & ~square_bit(king);
  for_each_square(king_attacks(king) & pos.pieces[them][0], [&](int to) {
    if (!square_attacked(pos, them, to, lifted)) out = put(out, make_move_word(to, king, pos.board[to], KING));
  });

  if (!(checkers & (checkers - 1))) {
    const int checker = lsb(checkers);
    const Bitboard takers = attackers_of(pos, us, checker, occ) & ~own[KING] & ~pinned;
    const int captured = pos.board[checker];
    for_each_square(takers, [&](int from) {
      if (pos.board[from] == PAWN && (square_bit(checker) & promotion_rank[us]))
        out = put_promotions(out, checker, from, captured);
      else
        out = put(out, make_move_word(checker, from, captured, pos.board[from]));
    });

    const int ep = pos.ep_square;
    if (ep != NO_SQUARE && captured == PAWN && checker == ep + pawn_back[us]) {
      Bitboard capturers = pawn_attacks(ep, them) & own[PAWN];
      while (capturers) {
        int from = pop_lsb(capturers);
        if (ep_capture_legal(pos, from)) out = put(out, make_move_word(ep, from, 0, PAWN));
      }
    }

    if (line_type(checker, king) != LINE_NONE) {
      Bitboard gaps = squares_between(checker, king);
      while (gaps) {
        const int to = pop_lsb(gaps);
        // A pawn reaches the gap by a single step from just behind it, or by a double
        // step from two behind when the square in between is empty.
        int pawn_from = NO_SQUARE;
        bool two_step = false;
        const int behind = to + pawn_back[us];
        if (behind >= 0 && behind < 64) {
          if (own[PAWN] & square_bit(behind)) {
            pawn_from = behind;
          } else if (!(occ & square_bit(behind)) && (square_bit(to) & ep_rank[them])) {
            int two_behind = behind + pawn_back[us];
            if (own[PAWN] & square_bit(two_behind)) {
              pawn_from = two_behind;
              two_step = true;
            }
          }
        }
        // A knight or slider moves onto the empty gap wherever it attacks it.
        Bitboard blockers = (own[KNIGHT] & knight_attacks(to)) | slider_attackers(pos, us, to, occ);
        if (pawn_from != NO_SQUARE) blockers |= square_bit(pawn_from);
        blockers &= ~pinned;
        while (blockers) {
          int from = pop_lsb(blockers);
          if (from != pawn_from)
            out = put(out, make_move_word(to, from, 0, pos.board[from]));
          else if (square_bit(to) & promotion_rank[us])
            out = put_promotions(out, to, from, 0);
          else if (two_step)
            out = put(out, double_step(pos, to, from, behind));
          else
            out = put(out, make_move_word(to, from, 0, PAWN));
        }
      }
    }
  }
  return king_moves(pos, out);
}

inline void close_list(MoveList& list) {
  list.count = uint32_t(list.end - list.begin);
  list.select_limit = int32_t(list.count);
}

}  // namespace

Bitboard pinned_pieces(const Position& pos, int colour, int king_square) {
  const Bitboard own = pos.pieces[colour][0];
  const Bitboard* enemy = pos.pieces[colour ^ 1];
  const Bitboard occ = pos.occupied;
  Bitboard pinned = 0;
  // Both lines of a kind at once: the two lines through the king share no square, so
  // lifting the shields of one leaves the other's look-up as it was.
  for (int kind = SLIDER_ROOK; kind <= SLIDER_BISHOP; ++kind) {
    const Bitboard sliders = enemy[QUEEN] | enemy[kind == SLIDER_ROOK ? ROOK : BISHOP];
    if (!(sliders & slider_attack(kind, king_square, 0))) continue;
    const Bitboard seen = slider_attack(kind, king_square, occ);
    const Bitboard shields = seen & own;
    if (!shields) continue;
    // A slider that appears once the shields are lifted stands right behind one of them.
    Bitboard pinners = slider_attack(kind, king_square, occ & ~shields) & sliders & ~seen;
    while (pinners) pinned |= squares_between(king_square, pop_lsb(pinners)) & shields;
  }
  return pinned;
}

void generate_moves(MoveList& list) {
  const Position& pos = *list.position;
  const Bitboard pinned = pinned_pieces(pos, pos.side, pos.king_square[pos.side]);
  list.pinned = pinned;
  ScoredMove* out = list.end;
  if (pos.in_check) {
    out = evasions(pos, pinned, out);
  } else {
    PieceReach reach[64];
    int pieces = piece_reach(pos, pinned, reach);
    out = captures(pos, pinned, reach, pieces, out);
    out = pawn_pushes(pos, pinned, out);
    out = quiet_pieces(pos, reach, pieces, out);
    out = king_moves(pos, out);
  }
  list.end = out;
  close_list(list);
}

void generate_evasions(MoveList& list) { list.end = evasions(*list.position, list.pinned, list.end); }

void generate_pawn_pushes(MoveList& list) { list.end = pawn_pushes(*list.position, list.pinned, list.end); }

void generate_promotion_pushes(MoveList& list) { list.end = promotion_pushes(*list.position, list.pinned, list.end); }

void generate_king_moves(MoveList& list) { list.end = king_moves(*list.position, list.end); }

void generate_captures(MoveList& list) {
  const Position& pos = *list.position;
  PieceReach reach[64];
  int pieces = piece_reach(pos, list.pinned, reach);
  list.end = captures(pos, list.pinned, reach, pieces, list.end);
}

void generate_quiescence_moves(MoveList& list) {
  const PushSets sets = push_sets(*list.position, list.pinned);
  if (sets.promoting) {
    generate_promotion_pushes(list);
    generate_captures(list);
    return;
  }
  const int nulls = popcount(sets.pushers) + popcount(sets.doubles);
  ScoredMove* const first = list.end;
  generate_captures(list);
  const int captures = int(list.end - first);
  if (captures <= nulls) {
    list.keeps_order = first == list.begin;
    if (list.keeps_order || nulls == 0) return;
  }
  // The full layout: the null moves ahead of the captures.
  for (int i = captures - 1; i >= 0; --i) first[nulls + i] = first[i];
  for (int i = 0; i < nulls; ++i) first[i].move = NULL_MOVE;
  list.end += nulls;
}

}  // namespace vorn
