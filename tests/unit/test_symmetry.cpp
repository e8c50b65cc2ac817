// Colour-flip symmetry of the evaluation over positions from walks of the perft positions:
// a position and its mirror (ranks reversed, colours exchanged) score the same for the side
// to move, apart from three terms that are one-sided by design, whose share this test
// computes on its own and allows for:
//  - back-rank rooks: White counts only knights, bishops and king between its two rooks,
//    Black counts every piece (a queen between Black's rooks costs, between White's not);
//  - unsupported pawns below an enemy rook: both colours use the rook's downward chain, so
//    a white rook above a black pawn counts, a black rook below a white pawn does not;
//  - king, bishop and knight against king: the dark-corner table differs from the mirrored
//    light-corner table on e2, d3, c4 and b5 (such positions are left out here).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "board/fen.h"
#include "board/makemove.h"
#include "frontend/engine.h"
#include "eval/eval.h"
#include "eval/pawns.h"
#include "bitboard/attacks.h"
#include "bitboard/bitops.h"
#include "movegen/movegen.h"
#include "support/fixtures.h"

using namespace vorn;

namespace {

constexpr Bitboard RANK_1 = 0xFFull, RANK_8 = 0xFF00000000000000ull;

ScoredMove move_stack[64 * 256];

void walk(Position& pos, int depth, ScoredMove* storage, int& counter, std::vector<std::string>& out) {
  if (counter++ % 43 == 0) {
    char fen[FEN_BUFFER_SIZE];
    write_fen(pos, fen);
    out.push_back(fen);
  }
  if (depth == 0) return;
  MoveList list;
  movelist_init(list, storage, pos);
  generate_moves(list);
  for (ScoredMove* sm = list.begin; sm != list.end; ++sm) {
    make_move(pos, sm->move);
    walk(pos, depth - 1, list.end, counter, out);
    unmake_move(pos);
  }
}

std::vector<std::string> split(const std::string& s, char sep) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t at = s.find(sep, start);
    parts.push_back(s.substr(start, at - start));
    if (at == std::string::npos) return parts;
    start = at + 1;
  }
}

// The FEN with castling and en passant dropped (the evaluation reads neither), and its mirror.
std::string plain(const std::string& fen) {
  std::vector<std::string> f = split(fen, ' ');
  return f[0] + " " + f[1] + " - - 0 1";
}

std::string mirrored(const std::string& fen) {
  std::vector<std::string> f = split(fen, ' ');
  std::vector<std::string> ranks = split(f[0], '/');
  std::reverse(ranks.begin(), ranks.end());
  std::string placement;
  for (size_t i = 0; i < ranks.size(); ++i) {
    for (char c : ranks[i]) placement += std::isupper(c) ? char(std::tolower(c)) : char(std::toupper(c));
    if (i + 1 < ranks.size()) placement += '/';
  }
  return placement + (f[1] == "w" ? " b" : " w") + " - - 0 1";
}

Bitboard north_chain(Bitboard r, Bitboard occ) {
  Bitboard g = r;
  for (int i = 0; i < 7; ++i) g |= (g << 8) & occ;
  return g | r;
}

Bitboard south_chain(Bitboard r, Bitboard occ) {
  Bitboard g = r;
  for (int i = 0; i < 7; ++i) g |= (g >> 8) & occ;
  return g | r;
}

// The share (White's view) by which the one-sided terms differ from their mirrored form.
int one_sided_share(const Position& pos) {
  int share = 0;
  const Bitboard wr = pos.pieces[WHITE][ROOK];
  if (popcount(wr) == 2 && (wr & RANK_1) == wr) {
    Bitboard x = wr;
    int a = pop_lsb(x), b = pop_lsb(x);
    Bitboard counted = pos.pieces[WHITE][KNIGHT] | pos.pieces[WHITE][BISHOP] | pos.pieces[WHITE][KING];
    share += 2 * popcount(squares_between(a, b) & pos.pieces[WHITE][0] & ~counted);
  }
  PawnInfo p{};
  compute_pawn_info(p, pos.pieces[WHITE][PAWN], pos.pieces[BLACK][PAWN]);
  share += 10 * popcount(p.unsupported[BLACK] & south_chain(wr, pos.occupied));
  share -= 10 * popcount(p.unsupported[BLACK] & north_chain(wr, pos.occupied));
  return share;
}

bool bishop_knight_ending(const Position& pos) {
  for (int c = 0; c < 2; ++c)
    if (pos.material[c ^ 1] == 0 && !pos.pieces[c][PAWN] && pos.pieces[c][BISHOP] && pos.pieces[c][KNIGHT])
      return true;
  return false;
}

struct Scored {
  int white_view;
  int share;
};

Scored score(const std::string& fen) {
  Engine& e = engine();
  int file_castling = 0;
  EXPECT_EQ(parse_fen(e.worker.pos, fen.c_str(), &file_castling), 1) << fen;
  int v = evaluate(e.worker, -MATE_BOUND, MATE_BOUND);
  return {e.worker.pos.side == WHITE ? v : -v, one_sided_share(e.worker.pos)};
}

TEST(Symmetry, ColourFlippedPositionsScoreAlike) {
  const std::vector<std::string> roots = data_fens();
  ASSERT_GT(roots.size(), 20u);
  std::vector<std::string> fens;
  static Position pos;
  int counter = 0;
  for (const std::string& fen : roots) {
    int file_castling = 0;
    ASSERT_EQ(parse_fen(pos, fen.c_str(), &file_castling), 1) << fen;
    counter = 0;  // every root is taken
    walk(pos, 2, move_stack, counter, fens);
  }
  ASSERT_GE(fens.size(), 300u);

  int compared = 0, one_sided = 0, left_out = 0;
  for (const std::string& fen : fens) {
    Engine& e = engine();
    int file_castling = 0;
    ASSERT_EQ(parse_fen(e.worker.pos, plain(fen).c_str(), &file_castling), 1) << fen;
    if (bishop_knight_ending(e.worker.pos)) {
      ++left_out;
      continue;
    }
    Scored original = score(plain(fen)), flipped = score(mirrored(fen));
    // Symmetric terms cancel: what remains is the one-sided share of both positions.
    EXPECT_EQ(original.white_view + flipped.white_view, original.share + flipped.share)
        << fen << " / " << mirrored(fen);
    ++compared;
    one_sided += original.share + flipped.share != 0;
  }
  EXPECT_GE(compared, 300);
  RecordProperty("compared", compared);
  RecordProperty("one_sided", one_sided);
  RecordProperty("left_out", left_out);
}

}  // namespace
