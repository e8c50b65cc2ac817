/*
 * Holds a Position up against slower recomputation and aborts through fail() at the first
 * mismatch. The reference generator first turns the Position into a signed mailbox board, tries
 * every step on a copy of it and keeps the moves that leave the mover's king unattacked. It still
 * takes the side, castling rights, en-passant square, king squares and check flag from the
 * Position, so check_position should pass before its list means anything. Both move lists are
 * sorted, which lets check_move_lists compare them directly.
 */
#include "check.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/fen.h"
#include "board/movetext.h"
#include "board/zobrist.h"
#include "search/startup.h"
#include "bitboard/bitops.h"
#include "board/checks.h"
#include "movegen/movegen.h"

namespace fuzzcheck {

using namespace vorn;

// The static flag makes repeated calls do nothing, so every target can call this from its own
// initialiser.
void init_engine_tables() {
  static bool done = false;
  if (!done) init_tables_seeded(12345, 67890);
  done = true;
}

std::string fen_of(const Position& pos) {
  char text[FEN_BUFFER_SIZE];
  write_fen(pos, text);
  return text;
}

std::string move_name(Move m) {
  char text[16];
  // A castling word is the bare right bit (see Generator::castle), so it is printed as a number
  // rather than as two squares.
  if (is_castling(m)) {
    std::snprintf(text, sizeof text, "castle%u", unsigned(m));
  } else {
    // The temporary string behind c_str() lives until the end of the full expression, by which
    // time snprintf has copied from it.
    std::snprintf(text, sizeof text, "%s%s%s%s", square_name[move_from(m)], square_name[move_to(m)],
                  move_promotion(m) ? std::string(1, promotion_letters[move_promotion(m)]).c_str() : "",
                  (m & EP_POSSIBLE) ? "+ep" : "");
  }
  return text;
}

void fail(const Position& pos, const std::string& what) {
  std::fprintf(stderr, "\n*** fuzz check failed: %s\n*** position: %s (ply %d)\n", what.c_str(), fen_of(pos).c_str(),
               int(pos.ply));
  // The ply may itself be the field that failed its check, so the loop is also bounded by the size
  // of the history.
  for (int i = 0; i < pos.ply && i < HISTORY_SIZE; ++i)
    std::fprintf(stderr, "%s%s", i ? " " : "*** moves made: ", move_name(pos.history[i].move).c_str());
  if (pos.ply > 0) std::fprintf(stderr, "\n");
  std::abort();
}

namespace {

// ---- the reference board: one signed byte per square, +type white, -type black ----

struct Board {
  int8_t sq[64];
};

// The type comes from the board array and the sign from Black's colour set: a black knight becomes
// -KNIGHT, a white one KNIGHT, an empty square 0.
Board board_of(const Position& pos) {
  Board b;
  for (int s = 0; s < 64; ++s) {
    const int t = pos.board[s];
    b.sq[s] = int8_t(t == NO_PIECE ? 0 : ((pos.pieces[BLACK][0] >> s) & 1) ? -t : t);
  }
  return b;
}

// An empty square counts as WHITE here, so callers must test for 0 first.
inline int colour_of(int8_t piece) { return piece < 0 ? BLACK : WHITE; }
inline int type_of(int8_t piece) { return piece < 0 ? -piece : piece; }
inline bool on_board(int f, int r) { return f >= 0 && f < 8 && r >= 0 && r < 8; }

// king_steps doubles as the list of slider directions; a step with both parts non-zero is a
// diagonal.
const int knight_steps[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
const int king_steps[8][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};

// Squares off the board simply give false, which lets callers probe any offset without a bounds
// test.
bool has(const Board& b, int f, int r, int colour, int type) {
  if (!on_board(f, r)) return false;
  const int8_t p = b.sq[8 * r + f];
  return p != 0 && colour_of(p) == colour && type_of(p) == type;
}

// Whether `by` attacks square s on board b.
bool attacked(const Board& b, int s, int by) {
  const int f = file_of(s), r = rank_of(s);
  // The search runs outwards from s, so a white attacker stands one rank below it: for s = e4 the
  // pawns looked for are on d3 and f3.
  const int pawn_rank = by == WHITE ? r - 1 : r + 1;
  if (has(b, f - 1, pawn_rank, by, PAWN) || has(b, f + 1, pawn_rank, by, PAWN)) return true;
  for (const auto& d : knight_steps)
    if (has(b, f + d[0], r + d[1], by, KNIGHT)) return true;
  for (const auto& d : king_steps)
    if (has(b, f + d[0], r + d[1], by, KING)) return true;
  for (int dir = 0; dir < 8; ++dir) {
    const int df = king_steps[dir][0], dr = king_steps[dir][1];
    const bool diagonal = df != 0 && dr != 0;
    for (int x = f + df, y = r + dr; on_board(x, y); x += df, y += dr) {
      const int8_t p = b.sq[8 * y + x];
      // Empty squares let the ray run on; the first piece met either attacks along this direction
      // or blocks it.
      if (!p) continue;
      if (colour_of(p) == by && (type_of(p) == QUEEN || type_of(p) == (diagonal ? BISHOP : ROOK))) return true;
      break;
    }
  }
  return false;
}

int king_of(const Board& b, int colour) {
  for (int s = 0; s < 64; ++s)
    if (b.sq[s] && colour_of(b.sq[s]) == colour && type_of(b.sq[s]) == KING) return s;
  return -1;
}

bool in_check_after(const Board& b, int colour) {
  const int k = king_of(b, colour);
  // A missing king counts as being in check, so any move leading to such a board is dropped.
  return k < 0 || attacked(b, k, colour ^ 1);
}

// Whether the side to move of b (colour `mover`) could legally take en passant onto ep,
// the pawn standing just in front of it.
bool ep_capture_exists(const Board& b, int mover, int ep) {
  // Example: after Black's d7-d5, mover is White, ep is d6 (43) and victim is d5 (43 - 8 = 35);
  // the capturers tried stand on c5 (34) and e5 (36). The capture is really made on a copy, so a
  // king exposed along the rank once both pawns have left it is noticed.
  const int sign = mover == WHITE ? 1 : -1;
  const int victim = ep - 8 * sign;
  for (int df = -1; df <= 1; df += 2) {
    const int f = file_of(ep) + df, r = rank_of(ep) - sign;
    if (!has(b, f, r, mover, PAWN)) continue;
    Board after = b;
    after.sq[8 * r + f] = 0;
    after.sq[victim] = 0;
    after.sq[ep] = int8_t(sign * PAWN);
    if (!in_check_after(after, mover)) return true;
  }
  return false;
}

// Keeps a reference to the Position, which must outlive the generator, and never changes its own
// board b: each candidate is played on a copy. The output is in order only once run() has
// finished.
struct Generator {
  const Position& pos;
  Board b;
  int us, them;
  std::vector<Move> out;

  explicit Generator(const Position& p) : pos(p), b(board_of(p)), us(p.side), them(p.side ^ 1) {}

  void add_if_legal(const Board& after, Move m) {
    if (!in_check_after(after, us)) out.push_back(m);
  }

  // An ordinary move (promotion, capture, en passant included).
  void add(int from, int to, int promotion = 0) {
    const int piece = type_of(b.sq[from]);
    const int target = b.sq[to];
    // Own pieces are refused here, so the leaper and slider loops may offer every square they
    // reach.
    if (target && colour_of(int8_t(target)) == us) return;
    const bool ep = piece == PAWN && to == pos.ep_square && file_of(to) != file_of(from) && !target;
    // En passant keeps captured at 0, because the target square is empty; the pawn taken is
    // removed from the copy separately.
    const int captured = target ? type_of(int8_t(target)) : 0;
    Board after = b;
    after.sq[from] = 0;
    after.sq[to] = int8_t((us == WHITE ? 1 : -1) * (promotion ? promotion : piece));
    if (ep) after.sq[to + (us == WHITE ? -8 : 8)] = 0;
    Move m = make_move_word(to, from, captured, piece, promotion);
    // The flag is set only if the opponent has a legal en-passant reply on the board after the
    // move, not for every double step. For e2-e4 the square passed is (12 + 28) / 2 = 20, e3.
    if (piece == PAWN && std::abs(to - from) == 16 && ep_capture_exists(after, them, (to + from) / 2)) m |= EP_POSSIBLE;
    add_if_legal(after, m);
  }

  void pawn(int from) {
    const int f = file_of(from), r = rank_of(from);
    const int dr = us == WHITE ? 1 : -1;
    const int last = us == WHITE ? 7 : 0, start = us == WHITE ? 1 : 6;
    auto put = [&](int to) {
      if (rank_of(to) == last) {
        for (int q : {QUEEN, ROOK, BISHOP, KNIGHT}) add(from, to, q);
      } else {
        add(from, to);
      }
    };
    // There is no bounds test: a pawn on its last rank would index outside the board.
    // check_position rejects pawns on the first and last ranks.
    const int one = from + 8 * dr;
    if (!b.sq[one]) {
      put(one);
      const int two = one + 8 * dr;
      // The second step is tried only when the first square is empty as well, and can never
      // promote, so it bypasses put.
      if (r == start && !b.sq[two]) add(from, two);
    }
    for (int df = -1; df <= 1; df += 2) {
      if (!on_board(f + df, r + dr)) continue;
      const int to = 8 * (r + dr) + f + df;
      if ((b.sq[to] && colour_of(b.sq[to]) == them) || to == pos.ep_square) put(to);
    }
  }

  void leaper(int from, const int (*steps)[2]) {
    for (int i = 0; i < 8; ++i) {
      const int x = file_of(from) + steps[i][0], y = rank_of(from) + steps[i][1];
      if (on_board(x, y)) add(from, 8 * y + x);
    }
  }

  void slider(int from, bool straight, bool diagonal) {
    for (const auto& d : king_steps) {
      const bool diag = d[0] != 0 && d[1] != 0;
      if (diag ? !diagonal : !straight) continue;
      for (int x = file_of(from) + d[0], y = rank_of(from) + d[1]; on_board(x, y); x += d[0], y += d[1]) {
        add(from, 8 * y + x);
        // The blocker's square is offered before the ray stops, which is how captures arise; add()
        // drops it if the piece is the mover's own.
        if (b.sq[8 * y + x]) break;
      }
    }
  }

  // Chess960 castling: king and rook end on the usual squares; every square either
  // crosses, or lands on, is empty apart from the two of them; the king is not in
  // check and crosses no attacked square (judged with both lifted).
  void castle(int wing) {
    const int right = castle_right[us][wing];
    if (!(pos.castling & right) || pos.in_check) return;
    const int k = pos.king_square[us], r = pos.castle_origin[us][wing];
    const int base = us == WHITE ? 0 : 56;
    // Wing 0 ends with the king on file g and the rook on f, wing 1 with them on c and d.
    const int kt = base + (wing == 0 ? 6 : 2), rt = base + (wing == 0 ? 5 : 3);
    Board lifted = b;
    lifted.sq[k] = 0;
    lifted.sq[r] = 0;
    // With king e1 and rook a1 the king's path is c1 to e1 and the rook's a1 to d1, so b1 must be
    // empty.
    for (int s = std::min({k, kt, r, rt}); s <= std::max({k, kt, r, rt}); ++s) {
      const bool crossed = (s >= std::min(k, kt) && s <= std::max(k, kt)) || (s >= std::min(r, rt) && s <= std::max(r, rt));
      if (crossed && lifted.sq[s]) return;
    }
    // Only the king's path matters here, so an attacked b1 does not prevent castling. Lifting the
    // rook matters when the king hardly moves: with king c1, rook b1 and a black queen on a1, the
    // queen reaches c1 through the vacated b1.
    for (int s = std::min(k, kt); s <= std::max(k, kt); ++s)
      if (attacked(lifted, s, them)) return;
    Board after = lifted;
    after.sq[kt] = int8_t(us == WHITE ? KING : -KING);
    after.sq[rt] = int8_t(us == WHITE ? ROOK : -ROOK);
    add_if_legal(after, Move(right));
  }

  void run() {
    for (int s = 0; s < 64; ++s) {
      if (!b.sq[s] || colour_of(b.sq[s]) != us) continue;
      switch (type_of(b.sq[s])) {
        case PAWN: pawn(s); break;
        case KNIGHT: leaper(s, knight_steps); break;
        case BISHOP: slider(s, false, true); break;
        case ROOK: slider(s, true, false); break;
        case QUEEN: slider(s, true, true); break;
        case KING: leaper(s, king_steps); break;
      }
    }
    castle(0);
    castle(1);
    // Sorting by move word gives the same order as engine_moves, which the comparison and
    // std::set_difference both need.
    std::sort(out.begin(), out.end());
  }
};

std::string list_text(const std::vector<Move>& moves) {
  std::string s;
  for (Move m : moves) s += " " + move_name(m);
  return s;
}

}  // namespace

std::vector<Move> reference_moves(const Position& pos) {
  Generator g(pos);
  g.run();
  return g.out;
}

std::vector<Move> engine_moves(Position& pos) {
  ScoredMove storage[256];
  MoveList list;
  movelist_init(list, storage, pos);
  generate_moves(list);
  std::vector<Move> moves;
  for (const ScoredMove* s = list.begin; s != list.end; ++s) moves.push_back(s->move);
  // Confirms that the separately kept count agrees with the begin and end pointers.
  if (list.count != moves.size()) fail(pos, "move list count differs from its length");
  std::sort(moves.begin(), moves.end());
  return moves;
}

void check_move_lists(Position& pos, const std::vector<Move>& engine) {
  const std::vector<Move> reference = reference_moves(pos);
  // The engine list must already be sorted. Comparing vectors catches duplicates too:
  // set_difference counts copies, so a move listed twice shows up once under "extra".
  if (engine != reference) {
    std::vector<Move> missing, extra;
    std::set_difference(reference.begin(), reference.end(), engine.begin(), engine.end(), std::back_inserter(missing));
    std::set_difference(engine.begin(), engine.end(), reference.begin(), reference.end(), std::back_inserter(extra));
    fail(pos, "legal moves differ from the reference: missing" + list_text(missing) + "; extra" + list_text(extra));
  }
  if (pos.ep_square != NO_SQUARE) {
    bool ep = false;
    for (Move m : engine)
      ep |= !is_special(m) && move_piece(m) == PAWN && move_to(m) == pos.ep_square;
    if (!ep) fail(pos, "en-passant square set without a legal capture onto it");
  }

  // The quiescence search reads the promotion pushes in the pawn-push layout.
  ScoredMove pushes[256], promotions[256];
  MoveList a, b;
  movelist_init(a, pushes, pos);
  movelist_init(b, promotions, pos);
  // Both lists get the same pinned set, so a difference between them comes from the generators.
  a.pinned = b.pinned = pinned_pieces(pos, pos.side, pos.king_square[pos.side]);
  generate_pawn_pushes(a);
  generate_promotion_pushes(b);
  if (a.end - a.begin != b.end - b.begin) fail(pos, "promotion-push list length differs from the pawn pushes");
  for (long i = 0; i < a.end - a.begin; ++i) {
    const Move m = a.begin[i].move;
    // The lists must match slot by slot, with NULL_MOVE wherever the push is no promotion: pushes
    // e2e3, a7a8q require NULL_MOVE, a7a8q.
    const Move want = move_promotion(m) ? m : NULL_MOVE;
    if (b.begin[i].move != want) fail(pos, "promotion-push list out of the pawn-push layout at " + move_name(m));
  }
}

// The order matters: fail() does not return, so later checks can rely on earlier ones, such as
// side and king squares being in range before they serve as indices.
void check_position(const Position& pos, const char* where) {
  auto bad = [&](const std::string& what) { fail(pos, std::string(where) + ": " + what); };
  if (pos.side != WHITE && pos.side != BLACK) bad("side");
  if (pos.ply < 0 || pos.ply >= HISTORY_SIZE) bad("ply");
  if (pos.halfmove_clock < 0) bad("halfmove clock");
  if (pos.castling < 0 || pos.castling > 15) bad("castling bits");

  if (pos.pieces[WHITE][0] & pos.pieces[BLACK][0]) bad("colour sets overlap");
  if (pos.occupied != (pos.pieces[WHITE][0] | pos.pieces[BLACK][0])) bad("occupied");
  for (int c = 0; c < 2; ++c) {
    Bitboard all = 0;
    for (int t = PAWN; t <= KING; ++t) {
      if (all & pos.pieces[c][t]) bad("piece sets overlap");
      all |= pos.pieces[c][t];
    }
    if (all != pos.pieces[c][0]) bad("colour set is not the union of its piece sets");
    // Equality with a single bit also proves that the colour has exactly one king.
    if (pos.king_square[c] < 0 || pos.king_square[c] >= 64 || pos.pieces[c][KING] != bit(pos.king_square[c]))
      bad("king square");
    if (pos.pieces[c][PAWN] & 0xFF000000000000FFull) bad("pawn on the first or last rank");
    if (pos.material[c] != compute_material(pos, c)) bad("material");
    if (pos.psq[c] != compute_psq(pos, c)) bad("piece-square sum");
  }
  for (int s = 0; s < 64; ++s) {
    int type = NO_PIECE;
    for (int t = PAWN; t <= KING; ++t)
      if ((pos.pieces[WHITE][t] | pos.pieces[BLACK][t]) & bit(s)) type = t;
    if (pos.board[s] != type) bad(std::string("board array at ") + square_name[s]);
  }
  if (pos.key != compute_key(pos)) bad("key");
  if (pos.pawn_key != compute_pawn_key(pos)) bad("pawn key");

  const int us = pos.side, them = us ^ 1;
  const Bitboard checkers = attackers_of(pos, them, pos.king_square[us]);
  if (pos.in_check != (checkers != 0)) bad("in_check");
  if (attackers_of(pos, us, pos.king_square[them])) bad("the side that just moved is in check");
  const Board b = board_of(pos);
  if (attacked(b, pos.king_square[us], them) != (checkers != 0)) bad("attackers_of differs from the reference");

  if (pos.ep_square != NO_SQUARE) {
    const int ep = pos.ep_square;
    if (ep < 0 || ep >= 64 || rank_of(ep) != (us == WHITE ? 5 : 2)) bad("en-passant square rank");
    // With White to move and the square on d6, the black pawn must be on d5, and both d6 and d7
    // must be empty.
    if (!(pos.pieces[them][PAWN] & bit(ep + pawn_back[us])) || (pos.occupied & (bit(ep) | bit(ep - pawn_back[us]))))
      bad("en-passant square without a pawn that just stepped twice");
  }
  for (int c = 0; c < 2; ++c)
    for (int wing = 0; wing < 2; ++wing) {
      if (!(pos.castling & castle_right[c][wing])) continue;
      const int k = pos.king_square[c], r = pos.castle_origin[c][wing];
      // Slot 2 of castle_origin is the king's origin, slots 0 and 1 the rooks'. 7 * c is the back
      // rank, 0 for White and 7 for Black.
      if (k != pos.castle_origin[c][2] || rank_of(k) != 7 * c) bad("castling right without its king");
      // The range test precedes bit(r). The wing 0 rook must stand on a higher file than the king,
      // the wing 1 rook on a lower one.
      if (r < 0 || r >= 64 || rank_of(r) != 7 * c || !(pos.pieces[c][ROOK] & bit(r)) ||
          (wing == 0 ? r < k : r > k))
        bad("castling right without its rook");
    }
}

Snapshot::Snapshot(const Position& p) : copy(p) {}

// The first mismatch in this order gives the name returned, so a move that spoils several fields
// is reported by the earliest.
std::string Snapshot::differs(const Snapshot& o) const {
  const Position &a = copy, &b = o.copy;
  if (std::memcmp(a.pieces, b.pieces, sizeof a.pieces)) return "pieces";
  if (a.occupied != b.occupied) return "occupied";
  if (a.key != b.key) return "key";
  if (a.pawn_key != b.pawn_key) return "pawn_key";
  if (std::memcmp(a.board, b.board, sizeof a.board)) return "board";
  if (std::memcmp(a.king_square, b.king_square, sizeof a.king_square)) return "king_square";
  if (std::memcmp(a.castle_origin, b.castle_origin, sizeof a.castle_origin)) return "castle_origin";
  if (a.in_check != b.in_check) return "in_check";
  if (std::memcmp(a.material, b.material, sizeof a.material)) return "material";
  if (std::memcmp(a.psq, b.psq, sizeof a.psq)) return "psq";
  if (a.side != b.side) return "side";
  if (a.ep_square != b.ep_square) return "ep_square";
  if (a.castling != b.castling) return "castling";
  if (a.halfmove_clock != b.halfmove_clock) return "halfmove_clock";
  if (a.ply != b.ply) return "ply";
  if (a.move_number != b.move_number) return "move_number";
  // The plies are already known to be equal, so a.ply bounds both histories. A caller that sets
  // both copies' ply to 0 skips this comparison, as the written-FEN check does.
  for (int i = 0; i < a.ply && i < HISTORY_SIZE; ++i) {
    const Undo &x = a.history[i], &y = b.history[i];
    if (x.move != y.move || x.key != y.key || x.pawn_key != y.pawn_key || x.psq[0] != y.psq[0] ||
        x.psq[1] != y.psq[1] || x.halfmove_clock != y.halfmove_clock || x.ep_square != y.ep_square ||
        x.castling != y.castling || x.in_check != y.in_check)
      return "history below the ply";
  }
  return "";
}

}  // namespace fuzzcheck
