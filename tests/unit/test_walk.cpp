// Walks every move of the perft positions to depth 3 and checks, after each make, the
// incremental fields against their from-scratch values (and the key predicted before the
// move) and, after each unmake, that the position is exactly what it was.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "board/fen.h"
#include "board/makemove.h"
#include "board/movetext.h"
#include "board/position.h"
#include "board/zobrist.h"
#include "board/checks.h"
#include "movegen/movegen.h"
#include "support/fixtures.h"

using namespace vorn;

namespace {

// Every field of the Position except the undo stack, which make and unmake leave alone
// below the current ply.
struct Snapshot {
  Bitboard pieces[2][7];
  Bitboard occupied;
  Key key, pawn_key;
  uint8_t board[64];
  int king_square[2];
  int castle_origin[2][3];
  int in_check, material[2], psq[2], side, ep_square, castling, halfmove_clock, ply, move_number;

  explicit Snapshot(const Position& p) {
    std::memcpy(pieces, p.pieces, sizeof pieces);
    occupied = p.occupied;
    key = p.key;
    pawn_key = p.pawn_key;
    std::memcpy(board, p.board, sizeof board);
    for (int c = 0; c < 2; ++c) {
      king_square[c] = p.king_square[c];
      for (int i = 0; i < 3; ++i) castle_origin[c][i] = p.castle_origin[c][i];
      material[c] = p.material[c];
      psq[c] = p.psq[c];
    }
    in_check = p.in_check;
    side = p.side;
    ep_square = p.ep_square;
    castling = p.castling;
    halfmove_clock = p.halfmove_clock;
    ply = p.ply;
    move_number = p.move_number;
  }
  bool operator==(const Snapshot& o) const {
    return !std::memcmp(pieces, o.pieces, sizeof pieces) && occupied == o.occupied && key == o.key &&
           pawn_key == o.pawn_key && !std::memcmp(board, o.board, sizeof board) &&
           !std::memcmp(king_square, o.king_square, sizeof king_square) &&
           !std::memcmp(castle_origin, o.castle_origin, sizeof castle_origin) && in_check == o.in_check &&
           !std::memcmp(material, o.material, sizeof material) && !std::memcmp(psq, o.psq, sizeof psq) &&
           side == o.side && ep_square == o.ep_square && castling == o.castling &&
           halfmove_clock == o.halfmove_clock && ply == o.ply && move_number == o.move_number;
  }
};

// The square array, the bitboards and the king squares tell the same story.
bool board_consistent(const Position& p) {
  if ((p.pieces[WHITE][0] & p.pieces[BLACK][0]) || p.occupied != (p.pieces[WHITE][0] | p.pieces[BLACK][0]))
    return false;
  for (int c = 0; c < 2; ++c) {
    Bitboard all = 0;
    for (int t = PAWN; t <= KING; ++t) {
      if (all & p.pieces[c][t]) return false;
      all |= p.pieces[c][t];
    }
    if (all != p.pieces[c][0] || p.pieces[c][KING] != bit(p.king_square[c])) return false;
  }
  for (int s = 0; s < 64; ++s) {
    int t = p.board[s];
    if (t == 0 ? (p.occupied & bit(s)) != 0 : !((p.pieces[WHITE][t] | p.pieces[BLACK][t]) & bit(s))) return false;
  }
  return true;
}

struct Walk {
  Position pos;
  ScoredMove stack[4 * 256];
  std::vector<std::string> moves;  // the line that failed, innermost move first
  const char* what = "";
  Dialect dialect = FEN_STANDARD;
  bool failed = false;

  void fail(const char* problem, Move m) {
    char text[8];
    move_to_text(text, m, pos, dialect);
    moves.emplace_back(text);
    if (!failed) what = problem;
    failed = true;
  }

  std::string report() const {
    std::string r;
    for (auto it = moves.rbegin(); it != moves.rend(); ++it) r += " " + *it;
    return r + ": " + what;
  }

  void walk(int depth, ScoredMove* storage) {
    MoveList list;
    movelist_init(list, storage, pos);
    generate_moves(list);
    for (ScoredMove* e = list.begin; e != list.end && !failed; ++e) {
      const Move m = e->move;
      const Snapshot before(pos);
      const Key predicted = key_after_move(pos, m);
      // The prefetch hint is exact for the moves other than castling that keep the
      // castling rights, do not take en passant and give no en-passant chance.
      const bool hinted = !is_special(m) && !(m & EP_POSSIBLE) &&
                          !(move_piece(m) == PAWN && move_to(m) == pos.ep_square);
      const Key hint = hinted ? key_hint(pos, key_hint_base(pos), m) : 0;
      const int castling_before = pos.castling;
      make_move(pos, m);
      const int mover = pos.side ^ 1;
      if (!board_consistent(pos)) fail("board and bitboards disagree", m);
      else if (pos.key != compute_key(pos)) fail("key", m);
      else if (pos.key != predicted) fail("key predicted before the move", m);
      else if (hinted && pos.castling == castling_before && hint != pos.key) fail("key hint", m);
      else if (pos.pawn_key != compute_pawn_key(pos)) fail("pawn key", m);
      else if (pos.material[0] != compute_material(pos, 0) || pos.material[1] != compute_material(pos, 1))
        fail("material", m);
      else if (pos.psq[0] != compute_psq(pos, 0) || pos.psq[1] != compute_psq(pos, 1)) fail("psq", m);
      else if (pos.in_check != (attackers_of(pos, mover, pos.king_square[pos.side]) != 0)) fail("in_check", m);
      else if (attackers_of(pos, pos.side, pos.king_square[mover])) fail("mover left in check", m);
      if (!failed && depth > 1) {
        walk(depth - 1, list.end);
        if (failed) {
          unmake_move(pos);
          fail(what, m);
          return;
        }
      }
      unmake_move(pos);
      if (!failed && !(Snapshot(pos) == before)) fail("unmake did not restore the position", m);
    }
  }
};

TEST(Walk, MakeUnmakeExactOverPerftPositions) {
  const std::vector<std::string> fens = data_fens();
  ASSERT_GT(fens.size(), 20u);
  static Walk w;  // large: keep it off the test's stack
  for (const std::string& fen : fens) {
    int file_castling = 0;
    ASSERT_EQ(parse_fen(w.pos, fen.c_str(), &file_castling), 1) << fen;
    w.dialect = file_castling ? FEN_CHESS960 : FEN_STANDARD;
    w.failed = false;
    w.moves.clear();
    w.walk(3, w.stack);
    EXPECT_FALSE(w.failed) << fen << " moves" << w.report();
  }
}

}  // namespace
