// Legal move generation: the fixed list order, the Move words it builds, pins, en passant,
// evasions and castling, and that generation leaves the position as it found it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "board/fen.h"
#include "board/makemove.h"
#include "board/movetext.h"
#include "board/position.h"
#include "bitboard/attacks.h"
#include "board/checks.h"
#include "movegen/movegen.h"
#include "support/fixtures.h"

using namespace vorn;

namespace {

int sq(const char* name) { return (name[0] - 'a') + 8 * (name[1] - '1'); }

struct Generated {
  Position pos;
  ScoredMove slots[1024];
  MoveList list;
  Dialect dialect = FEN_STANDARD;

  bool load(const char* fen) {
    int file_castling = 0;
    if (!parse_fen(pos, fen, &file_castling)) return false;
    dialect = file_castling ? FEN_CHESS960 : FEN_STANDARD;
    movelist_init(list, slots, pos);
    generate_moves(list);
    return true;
  }
  std::vector<Move> moves() const {
    std::vector<Move> v;
    for (ScoredMove* e = list.begin; e != list.end; ++e) v.push_back(e->move);
    return v;
  }
  std::string text(Move m) const {
    char buffer[16];
    move_to_text(buffer, m, pos, dialect);
    return buffer;
  }
  // The moves from one square (all moves when from is null), as text in list order.
  std::vector<std::string> texts(const char* from = nullptr) const {
    std::vector<std::string> v;
    for (Move m : moves())
      if (!from || (!is_special(m) && move_from(m) == sq(from))) v.push_back(text(m));
    return v;
  }
  Move find(const char* wanted) const {
    for (Move m : moves())
      if (text(m) == wanted) return m;
    return NULL_MOVE;
  }
  bool has(Move word) const {
    for (Move m : moves())
      if (m == word) return true;
    return false;
  }
};

Generated& generate(const char* fen) {
  static Generated g;
  EXPECT_TRUE(g.load(fen)) << fen;
  return g;
}

using Strings = std::vector<std::string>;

TEST(MoveGen, StartPositionOrder) {
  Generated& g = generate("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  const Strings expected = {"a2a3", "a2a4", "b2b3", "b2b4", "c2c3", "c2c4", "d2d3", "d2d4", "e2e3", "e2e4",
                            "f2f3", "f2f4", "g2g3", "g2g4", "h2h3", "h2h4", "b1a3", "b1c3", "g1f3", "g1h3"};
  EXPECT_EQ(g.texts(), expected);
  EXPECT_EQ(g.list.count, 20u);
  EXPECT_EQ(g.list.select_limit, 20);
  EXPECT_EQ(g.list.pinned, 0ull);
  for (Move m : g.moves()) EXPECT_FALSE(m & EP_POSSIBLE) << g.text(m);
  EXPECT_EQ(g.find("e2e4"), make_move_word(sq("e4"), sq("e2"), 0, PAWN));
}

TEST(MoveGen, MoveWordsOfCapturesAndPromotions) {
  // g7xh8 promotes with capture; the four promotions come queen, rook, bishop, knight.
  Generated& g = generate("k6r/6P1/8/8/8/8/8/K7 w - - 0 1");
  EXPECT_EQ(g.texts("g7"), (Strings{"g7h8q", "g7h8r", "g7h8b", "g7h8n", "g7g8q", "g7g8r", "g7g8b", "g7g8n"}));
  EXPECT_EQ(g.find("g7h8q"), make_move_word(sq("h8"), sq("g7"), ROOK, PAWN, QUEEN));
  EXPECT_EQ(g.find("g7g8n"), make_move_word(sq("g8"), sq("g7"), 0, PAWN, KNIGHT));
}

TEST(MoveGen, PinnedPiecesMoveAlongThePinOnly) {
  struct Case {
    const char* fen;
    const char* from;
    Strings expected;
  } cases[] = {
      {"4r1k1/8/8/8/3p4/4P3/8/4K3 w - - 0 1", "e3", {"e3e4"}},             // file pin: push, no capture
      {"4k3/8/8/8/1b1p4/2P5/3K4/8 w - - 0 1", "c3", {"c3b4"}},             // diagonal pin: take the pinner
      {"4k3/8/8/1p1p4/r1P2K2/8/8/8 w - - 0 1", "c4", {}},                  // rank pin: nothing
      {"4r1k1/8/8/8/8/8/4N3/4K3 w - - 0 1", "e2", {}},                     // pinned knight
      {"6k1/8/8/8/8/2b5/3R4/4K3 w - - 0 1", "d2", {}},                     // rook pinned on a diagonal
      {"6k1/8/8/8/1b6/8/3B4/4K3 w - - 0 1", "d2", {"d2b4", "d2c3"}},       // bishop along its pin
      {"4r1k1/8/8/8/8/4Q3/8/4K3 w - - 0 1", "e3", {"e3e8", "e3e2", "e3e4", "e3e5", "e3e6", "e3e7"}},
  };
  for (const Case& c : cases) {
    Generated& g = generate(c.fen);
    EXPECT_EQ(g.texts(c.from), c.expected) << c.fen;
    EXPECT_TRUE(g.list.pinned & bit(sq(c.from))) << c.fen;
  }
}

TEST(MoveGen, EnPassantCapturesAreFullyLegal) {
  struct Case {
    const char* fen;
    const char* from;
    Strings expected;
  } cases[] = {
      {"1b2k3/8/8/3pP3/8/8/7K/8 w - d6 0 1", "e5", {"e5d6"}},  // pinned on the diagonal through d6
      {"8/8/8/KPp4r/8/8/8/7k w - c6 0 1", "b5", {"b5b6"}},     // both pawns would leave the rank
      {"8/5bk1/8/2Pp4/8/1K6/8/8 w - d6 0 1", "c5", {"c5c6"}},  // the taken pawn shields the king
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5", {"e5d6", "e5e6"}},
  };
  for (const Case& c : cases) {
    Generated& g = generate(c.fen);
    EXPECT_EQ(g.texts(c.from), c.expected) << c.fen;
  }
}

TEST(MoveGen, DoubleStepCarriesEnPassantFlagOnlyWhenTheCaptureIsLegal) {
  struct Case {
    const char* fen;
    const char* move;
    bool flag;
  } cases[] = {
      {"4k3/3p4/8/4P3/8/8/8/4K3 b - - 0 1", "d7d5", true},
      {"4k3/3p4/8/K3P2r/8/8/8/8 b - - 0 1", "d7d5", false},  // exd6 would bare the king to the rook
      {"4k3/3p4/8/8/8/8/8/4K3 b - - 0 1", "d7d5", false},    // no pawn beside d5
      {"1b2k3/3p4/8/4P3/8/8/7K/8 b - - 0 1", "d7d5", true},  // the pinned pawn stays on its pin line
      {"4k2b/3p4/8/4P3/8/2K5/8/8 b - - 0 1", "d7d5", false}, // it would leave its pin line
      {"4k3/8/8/8/3p1p2/8/4P3/4K3 w - - 0 1", "e2e4", true},
  };
  for (const Case& c : cases) {
    Generated& g = generate(c.fen);
    Move m = g.find(c.move);
    ASSERT_NE(m, NULL_MOVE) << c.fen;
    EXPECT_EQ((m & EP_POSSIBLE) != 0, c.flag) << c.fen;
  }
}

TEST(MoveGen, EvasionsAfterADoubleStepCheck) {
  // d2-d4 gave check: e4xd3 en passant takes the checker.
  Generated& g = generate("8/8/8/2k5/3Pp3/8/8/4K3 b - d3 0 1");
  ASSERT_EQ(g.pos.ep_square, sq("d3"));
  EXPECT_EQ(g.texts("e4"), Strings{"e4d3"});
  EXPECT_EQ(g.texts().front(), "c5d4");
  // The e-pawn is pinned by the rook on e1; the c-pawn may take.
  Generated& h = generate("8/8/8/4k3/2pPp3/8/8/4RK2 b - d3 0 1");
  EXPECT_EQ(h.texts("c4"), Strings{"c4d3"});
  EXPECT_EQ(h.texts("e4"), Strings{});
}

TEST(MoveGen, DoubleCheckLeavesOnlyKingMovesCapturesFirst) {
  Generated& g = generate("4r1k1/8/8/8/8/1N6/3b4/4K3 w - - 0 1");
  EXPECT_EQ(g.texts(), (Strings{"e1d2", "e1d1", "e1f1", "e1f2"}));
}

TEST(MoveGen, BlockingPawnSteps) {
  // The double step e2-e4 blocks the bishop and may then be taken en passant by d4.
  Generated& g = generate("7k/7b/8/8/3p4/8/4P3/1K6 w - - 0 1");
  Move block = g.find("e2e4");
  ASSERT_NE(block, NULL_MOVE);
  EXPECT_TRUE(block & EP_POSSIBLE);
  // A single step from the second rank is no double step, whatever stands beside it.
  Generated& h = generate("7k/7b/8/8/8/2p1p3/3P4/1K6 w - - 0 1");
  EXPECT_EQ(h.texts("d2"), Strings{"d2d3"});
  EXPECT_EQ(h.find("d2d3"), make_move_word(sq("d3"), sq("d2"), 0, PAWN));
}

TEST(MoveGen, BackRankChecks) {
  EXPECT_EQ(generate("4k3/8/8/8/8/8/8/r3K3 w - - 0 1").texts(), (Strings{"e1d2", "e1e2", "e1f2"}));
  EXPECT_EQ(generate("4k2R/8/8/8/8/8/8/4K3 b - - 0 1").texts(), (Strings{"e8d7", "e8e7", "e8f7"}));
}

TEST(MoveGen, Castling) {
  struct Case {
    const char* fen;
    bool king_side, queen_side;
  } cases[] = {
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", true, true},
      {"4k3/8/8/8/8/8/5r2/R3K2R w KQ - 0 1", false, true},   // f1 attacked
      {"4k3/8/8/8/8/8/4r3/R3K2R w KQ - 0 1", false, false},  // in check
      {"1r2k3/8/8/8/8/8/8/R3K3 w Q - 0 1", false, true},     // b1 only has to be empty
      {"4k3/8/8/8/8/8/8/RN2K3 w Q - 0 1", false, false},     // but empty it must be
      {"4k3/8/8/8/8/8/8/6KR w H - 0 1", true, false},        // king already on g1
      {"4k3/8/8/8/8/8/8/5NKR w H - 0 1", false, false},      // f1 must be free for the rook
      {"4k3/8/8/8/8/8/8/1K3R2 w F - 0 1", true, false},      // rook already on f1
      {"3rk3/8/8/8/8/8/8/1K3R2 w F - 0 1", false, false},    // the king passes the attacked d1
      {"4k3/8/8/8/8/8/8/RK6 w A - 0 1", false, true},        // king on the rook's path
      {"4k3/8/8/8/8/8/8/1KR5 w C - 0 1", true, false},       // rook on the king's path
      {"4k3/8/8/8/8/8/8/rRK5 w B - 0 1", false, false},      // rook leaving b1 bares c1 to a1
  };
  for (const Case& c : cases) {
    Generated& g = generate(c.fen);
    EXPECT_EQ(g.has(CASTLE_WK), c.king_side) << c.fen;
    EXPECT_EQ(g.has(CASTLE_WQ), c.queen_side) << c.fen;
  }
  Generated& b = generate("r3k2r/8/8/8/8/8/8/4K3 b kq - 0 1");
  std::vector<Move> m = b.moves();
  auto k = std::find(m.begin(), m.end(), CASTLE_BK), q = std::find(m.begin(), m.end(), CASTLE_BQ);
  ASSERT_TRUE(k != m.end() && q != m.end());
  EXPECT_LT(k - m.begin(), q - m.begin());
}

// ---- Properties over every node of a walk through the reference positions ----

// The place of a move in the fixed list order, compared lexicographically.
std::array<int, 5> order_key(const Position& pos, Move m) {
  if (is_castling(m)) return {3, 0, int(m), 0, 0};
  const int f = move_from(m), t = move_to(m), p = move_piece(m), x = move_captured(m), q = move_promotion(m);
  const bool ep = p == PAWN && t == pos.ep_square;
  if (pos.in_check) {
    if (p == KING) return {x ? 0 : 4, t, 0, 0, 0};
    if (x) return {1, f, -q, 0, 0};
    if (ep) return {2, f, 0, 0, 0};
    return {3, t, f, -q, 0};
  }
  if (x || ep) return {0, p, f, t, -q};
  if (p == PAWN) return {1, f, std::abs(t - f), -q, 0};
  if (p == KING) return {4, t, 0, 0, 0};
  return {2, p, f, t, 0};
}

// Pinned pieces found by stepping out from the king.
Bitboard pinned_by_walking(const Position& pos) {
  const int us = pos.side, k = pos.king_square[us];
  static const int df[8] = {1, -1, 0, 0, 1, -1, 1, -1}, dr[8] = {0, 0, 1, -1, 1, -1, -1, 1};
  Bitboard pinned = 0;
  for (int d = 0; d < 8; ++d) {
    int f = file_of(k), r = rank_of(k), shield = -1;
    for (;;) {
      f += df[d];
      r += dr[d];
      if (f < 0 || f > 7 || r < 0 || r > 7) break;
      int s = f + 8 * r;
      if (!(pos.occupied & bit(s))) continue;
      if (shield < 0) {
        if (colour_on(pos, s) != us) break;
        shield = s;
        continue;
      }
      int t = pos.board[s];
      bool straight = d < 4;
      if (colour_on(pos, s) != us && (t == QUEEN || t == (straight ? ROOK : BISHOP))) pinned |= bit(shield);
      break;
    }
  }
  return pinned;
}

// Whether taking en passant with the pawn on `from` leaves the mover's king safe, found by
// making the capture.
bool ep_capture_by_making(Position& pos, int from) {
  make_move(pos, make_move_word(pos.ep_square, from, 0, PAWN));
  bool safe = !attackers_of(pos, pos.side, pos.king_square[pos.side ^ 1]);
  unmake_move(pos);
  return safe;
}

Bitboard legal_ep_capturers(Position& pos) {
  Bitboard result = 0;
  if (pos.ep_square == NO_SQUARE) return result;
  for (Bitboard b = pawn_attacks(pos.ep_square, pos.side ^ 1) & pos.pieces[pos.side][PAWN]; b;) {
    int from = __builtin_ctzll(b);
    b &= b - 1;
    if (ep_capture_by_making(pos, from)) result |= bit(from);
  }
  return result;
}

struct Walk {
  Position pos;
  ScoredMove stack[8 * 1024];
  std::string failure;

  void fail(const std::string& what) {
    if (!failure.empty()) return;
    char fen[FEN_BUFFER_SIZE];
    write_fen(pos, fen);
    failure = std::string(fen) + ": " + what;
  }

  void check_node(const MoveList& list, Bitboard occupied_before) {
    const int us = pos.side, them = us ^ 1;
    if (pos.occupied != occupied_before) fail("occupied changed");
    if (list.count != uint32_t(list.end - list.begin) || list.select_limit != int32_t(list.count))
      fail("count or select_limit");
    if (list.pinned != pinned_by_walking(pos)) fail("pinned set");
    Bitboard generated_ep = 0;
    for (const ScoredMove* e = list.begin; e != list.end; ++e) {
      const Move m = e->move;
      if (e != list.begin && !(order_key(pos, e[-1].move) < order_key(pos, m))) fail("order at move " + std::to_string(e - list.begin));
      if (is_castling(m)) {
        if (!(m & (us == WHITE ? 3u : 12u))) fail("castling of the wrong colour");
        continue;
      }
      const int f = move_from(m), t = move_to(m), p = move_piece(m), x = move_captured(m), q = move_promotion(m);
      if (m & ~(0x3FFFFFu)) fail("stray bits");
      if (!(pos.pieces[us][0] & bit(f)) || pos.board[f] != p) fail("moving piece");
      const bool ep = p == PAWN && t == pos.ep_square;
      if (ep) generated_ep |= bit(f);
      if (x != (ep ? 0 : pos.board[t])) fail("captured type");
      if (x && !(pos.pieces[them][0] & bit(t))) fail("captures its own piece");
      const bool last_rank = p == PAWN && (bit(t) & promotion_rank[us]);
      if (last_rank != (q != 0) || (q && (q < KNIGHT || q > QUEEN))) fail("promotion");
      if ((m & EP_POSSIBLE) && !(p == PAWN && std::abs(t - f) == 16)) fail("EP_POSSIBLE off a double step");
    }
    if (generated_ep != legal_ep_capturers(pos)) fail("en-passant captures");
  }

  // For a double step: the flag is set exactly when a capture en passant is then legal.
  void check_double_step(Move m) {
    const int passed = (move_from(m) + move_to(m)) / 2;
    make_move(pos, m);
    const int stored = pos.ep_square;
    pos.ep_square = passed;  // judged whether or not the flag set it
    bool any = legal_ep_capturers(pos) != 0;
    pos.ep_square = stored;
    unmake_move(pos);
    if (any != ((m & EP_POSSIBLE) != 0)) fail("EP_POSSIBLE on " + std::to_string(m));
  }

  void walk(int depth, ScoredMove* storage) {
    MoveList list;
    movelist_init(list, storage, pos);
    const Bitboard occupied_before = pos.occupied;
    generate_moves(list);
    check_node(list, occupied_before);
    for (ScoredMove* e = list.begin; e != list.end && failure.empty(); ++e) {
      const Move m = e->move;
      if (!is_special(m) && move_piece(m) == PAWN && std::abs(move_to(m) - move_from(m)) == 16) check_double_step(m);
      if (depth > 1) {
        make_move(pos, m);
        walk(depth - 1, list.end);
        unmake_move(pos);
      }
    }
  }
};

TEST(MoveGen, OrderWordsAndFlagsOverReferencePositions) {
  const std::vector<std::string> fens = data_fens();
  ASSERT_GT(fens.size(), 20u);
  static Walk w;
  for (const std::string& fen : fens) {
    int file_castling = 0;
    ASSERT_EQ(parse_fen(w.pos, fen.c_str(), &file_castling), 1) << fen;
    w.failure.clear();
    w.walk(3, w.stack);
    EXPECT_EQ(w.failure, "") << "from " << fen;
  }
}

TEST(MoveGen, CapturesAndPushesAloneMatchTheFullList) {
  // The quiescence search calls the pieces on their own: pushes, then captures, each after
  // storing the pinned set itself.
  for (const char* fen : {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
                          "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
                          "1b2k3/8/8/3pP3/8/8/7K/8 w - d6 0 1"}) {
    Generated& g = generate(fen);
    std::vector<Move> full = g.moves();
    static ScoredMove slots[512];
    MoveList part;
    movelist_init(part, slots, g.pos);
    part.pinned = pinned_pieces(g.pos, g.pos.side, g.pos.king_square[g.pos.side]);
    const Bitboard occupied = g.pos.occupied;
    generate_captures(part);
    const size_t captures = size_t(part.end - part.begin);
    generate_pawn_pushes(part);
    EXPECT_EQ(g.pos.occupied, occupied);
    ASSERT_LE(size_t(part.end - part.begin), full.size());
    for (size_t i = 0; i < size_t(part.end - part.begin); ++i) EXPECT_EQ(part.begin[i].move, full[i]) << fen << " " << i;
    for (size_t i = 0; i < captures; ++i) EXPECT_TRUE(move_captured(full[i]) || move_to(full[i]) == g.pos.ep_square);
  }
}

// The quiescence search keeps the layout of the full push list (the picker's swaps depend
// on it) but needs only the promotions: every other push must stand as the null move.
// An empty list on slots with the pinned set stored, as the quiescence search opens one.
MoveList pinned_list(ScoredMove* slots, Position& pos) {
  MoveList list;
  movelist_init(list, slots, pos);
  list.pinned = pinned_pieces(pos, pos.side, pos.king_square[pos.side]);
  return list;
}

void expect_promotion_layout(Position& pos, const std::string& where) {
  static ScoredMove full_slots[256], part_slots[256];
  MoveList full = pinned_list(full_slots, pos), part = pinned_list(part_slots, pos);
  generate_pawn_pushes(full);
  generate_promotion_pushes(part);
  ASSERT_EQ(part.end - part.begin, full.end - full.begin) << where;
  for (ptrdiff_t i = 0; i < full.end - full.begin; ++i) {
    const Move m = full.begin[i].move;
    EXPECT_EQ(part.begin[i].move, move_promotion(m) ? m : NULL_MOVE) << where << " entry " << i;
  }
}

// The moves a picker takes from a quiescence list, best score first. Scores with many ties
// (the captured type), under-promotion pushes skipped, as the search scores them.
std::vector<Move> picks(MoveList& list) {
  for (ScoredMove* e = list.begin; e != list.end; ++e) {
    const Move m = e->move;
    const bool skipped = m == NULL_MOVE || (move_promotion(m) && move_promotion(m) != QUEEN && !move_captured(m));
    e->score = skipped ? SKIP_SCORE : move_captured(m);
  }
  list.select_limit = int32_t(list.end - list.begin);
  std::vector<Move> order;
  for (Move m = movelist_next(list); m != NULL_MOVE; m = movelist_next(list)) order.push_back(m);
  return order;
}

// generate_quiescence_moves may leave the pushes' null moves out; the picker must still
// take the same moves in the same order as from the full layout.
void expect_quiescence_picks(Position& pos, const std::string& where) {
  static ScoredMove full_slots[512], short_slots[512];
  MoveList full = pinned_list(full_slots, pos), shortened = pinned_list(short_slots, pos);
  generate_promotion_pushes(full);
  generate_captures(full);
  generate_quiescence_moves(shortened);
  EXPECT_EQ(picks(shortened), picks(full)) << where;
}

TEST(MoveGen, PromotionPushesKeepThePushLayoutAndQuiescenceListsPickAlike) {
  std::vector<std::string> fens = data_fens();
  // Promotions beside double steps for either side, and a pinned pawn that may not push.
  fens.push_back("4k3/1P4P1/8/8/8/8/P2P3P/4K3 w - - 0 1");
  fens.push_back("4k3/p2p3p/8/8/8/8/1p4p1/4K3 b - - 0 1");
  fens.push_back("4k3/4r3/8/8/8/8/P3P1pP/4K2R b - - 0 1");
  fens.push_back("1r2k3/P7/8/8/8/8/4P3/4K3 w - - 0 1");
  static Position pos;
  for (const std::string& fen : fens) {
    ASSERT_EQ(parse_fen(pos, fen.c_str(), nullptr), 1) << fen;
    if (pos.in_check) continue;
    expect_promotion_layout(pos, fen);
    expect_quiescence_picks(pos, fen);
    // And one move later, from the other side.
    static ScoredMove slots[256];
    MoveList list;
    movelist_init(list, slots, pos);
    generate_moves(list);
    for (ScoredMove* e = list.begin; e != list.end; ++e) {
      make_move(pos, e->move);
      if (!pos.in_check) {
        expect_promotion_layout(pos, fen + " after a move");
        expect_quiescence_picks(pos, fen + " after move " + std::to_string(e - list.begin));
      }
      unmake_move(pos);
    }
  }
}

}  // namespace
