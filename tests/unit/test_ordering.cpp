// Move ordering: the score rows, the selection limit, killers, and the quiescence scheme.
#include <gtest/gtest.h>

#include <vector>

#include "board/fen.h"
#include "board/position.h"
#include "movegen/see.h"
#include "search/ordering.h"
#include "support/fixtures.h"

using namespace vorn;

namespace {

ScoredMove storage[256];

// A ply state whose list holds exactly `moves`, as the generator would leave it.
PlyState& ply_with(Position& pos, const std::vector<Move>& moves) {
  static PlyState ply;
  movelist_init(ply.moves, storage, pos);
  for (Move m : moves) (ply.moves.end++)->move = m;
  ply.moves.count = uint32_t(moves.size());
  ply.moves.select_limit = int32_t(moves.size());
  return ply;
}

int32_t score_of(const MoveList& list, Move m) {
  for (const ScoredMove* sm = list.begin; sm != list.end; ++sm)
    if (sm->move == m) return sm->score;
  ADD_FAILURE() << "move not in list";
  return 0;
}

// White can take a queen with a pawn, take on h8 while promoting, castle, move pieces quietly
// and take a pawn with the king.
constexpr const char* ROWS_FEN = "4k2r/6P1/8/3q1n2/4P3/6B1/4p3/R3K2R w KQk - 0 1";

TEST(ScoreMoves, Rows) {
  Position& pos = load(ROWS_FEN);
  const Move pawn_takes_queen = move_on(pos, "e4", "d5");
  const Move promote_queen = move_on(pos, "g7", "h8", QUEEN);
  const Move promote_knight = move_on(pos, "g7", "h8", KNIGHT);
  const Move promote_rook = move_on(pos, "g7", "h8", ROOK);
  const Move bishop_quiet = move_on(pos, "g3", "f4");
  const Move king_takes_pawn = move_on(pos, "e1", "e2");
  const Move rook_quiet = move_on(pos, "a1", "a5");
  const Move killer = move_on(pos, "a1", "b1");
  const Move hash = move_on(pos, "h1", "h5");
  const Move mate_killer = move_on(pos, "h1", "h7");
  const Move pawn_push = move_on(pos, "e4", "e5");
  PlyState& ply = ply_with(pos, {pawn_takes_queen, promote_queen, promote_knight, promote_rook, CASTLE_WK,
                                 bishop_quiet, king_takes_pawn, rook_quiet, killer, hash, mate_killer,
                                 pawn_push});
  ply.moves.hash_move = hash;
  ply.killers[0] = killer;
  ply.killers[1] = hash;  // the hash move row comes first
  ply.mate_killers[0] = 0;
  ply.mate_killers[1] = mate_killer;
  score_moves(ply, pos);
  const MoveList& list = ply.moves;
  EXPECT_EQ(score_of(list, hash), 2147483647);
  EXPECT_EQ(score_of(list, mate_killer), 2147483645);
  EXPECT_EQ(score_of(list, CASTLE_WK), 30);
  EXPECT_EQ(score_of(list, pawn_takes_queen), 850);
  EXPECT_EQ(score_of(list, promote_queen), 32767);
  EXPECT_EQ(score_of(list, promote_knight), -32766);
  EXPECT_EQ(score_of(list, promote_rook), -32764);
  EXPECT_EQ(score_of(list, king_takes_pawn), 100);
  EXPECT_EQ(score_of(list, killer), 50);
  EXPECT_EQ(score_of(list, rook_quiet), psq_table[WHITE][ROOK][square("a5")] - psq_table[WHITE][ROOK][square("a1")]);
  EXPECT_EQ(score_of(list, bishop_quiet),
            psq_table[WHITE][BISHOP][square("f4")] - psq_table[WHITE][BISHOP][square("g3")]);
  EXPECT_EQ(score_of(list, pawn_push), psq_table[WHITE][PAWN][square("e5")] - psq_table[WHITE][PAWN][square("e4")]);
  // Good: hash, mate killer, castling, pawn takes queen, queen promotion, king capture,
  // killer = 7 of 12; the five others add 5 / 8 = 0.
  EXPECT_EQ(list.select_limit, 7);
  Move first = movelist_next(ply.moves);
  EXPECT_EQ(first, hash);
}

TEST(ScoreMoves, CapturesByEqualOrBiggerPiecesUseTheExchange) {
  // Knight takes bishop by the value difference; the other captures go through the exchange
  // evaluation: Bxd5 cxd5 Nxd5 = 95, Nxd5 cxd5 Bxd5 = 100, Rxa6 Bxa6 = -420 (not good).
  Position& pos = load("4k3/8/p1p5/1b1n4/8/2N2B2/8/R3K3 w - - 0 1");
  const Move knight_takes_bishop = move_on(pos, "c3", "b5");
  const Move bishop_takes_knight = move_on(pos, "f3", "d5");
  const Move knight_takes_knight = move_on(pos, "c3", "d5");
  const Move rook_takes_pawn = move_on(pos, "a1", "a6");
  PlyState& ply = ply_with(pos, {knight_takes_bishop, bishop_takes_knight, knight_takes_knight, rook_takes_pawn});
  ply.killers[0] = ply.killers[1] = 0;
  ply.mate_killers[0] = ply.mate_killers[1] = 0;
  score_moves(ply, pos);
  EXPECT_EQ(score_of(ply.moves, knight_takes_bishop), 5);
  EXPECT_EQ(score_of(ply.moves, bishop_takes_knight), 95);
  EXPECT_EQ(score_of(ply.moves, knight_takes_knight), 100);
  EXPECT_EQ(score_of(ply.moves, rook_takes_pawn), -420);
  EXPECT_EQ(ply.moves.select_limit, 3);
}

TEST(ScoreMoves, SelectLimit) {
  // 40 moves, 4 of them good: 4 + 36 / 8 = 8, so nine picks by score, then stored order.
  Position& pos = load("4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1");
  std::vector<Move> moves;
  for (int i = 0; i < 36; ++i) moves.push_back(make_move_word(16 + i % 40, i % 8 == 0 ? 0 : 7, 0, ROOK));
  moves.push_back(CASTLE_WK);
  moves.push_back(CASTLE_WQ);
  const Move hash = make_move_word(1, 0, 0, ROOK), killer = make_move_word(6, 7, 0, ROOK);
  moves.push_back(hash);
  moves.push_back(killer);
  PlyState& ply = ply_with(pos, moves);
  ply.moves.hash_move = hash;
  ply.killers[0] = killer;
  ply.killers[1] = 0;
  ply.mate_killers[0] = ply.mate_killers[1] = 0;
  score_moves(ply, pos);
  EXPECT_EQ(ply.moves.select_limit, 8);
  EXPECT_EQ(movelist_next(ply.moves), hash);
  EXPECT_EQ(movelist_next(ply.moves), killer);
  EXPECT_EQ(movelist_next(ply.moves), CASTLE_WK);
  EXPECT_EQ(movelist_next(ply.moves), CASTLE_WQ);
}

TEST(RecordKiller, Sequence) {
  static PlyState ply;
  const Move A = make_move_word(28, 12, 0, PAWN), B = make_move_word(21, 6, 0, KNIGHT),
             C = make_move_word(18, 1, 0, KNIGHT);
  ply.killers[0] = A;
  ply.killers[1] = B;
  record_killer(ply, C, false);
  EXPECT_EQ(ply.killers[0], C);
  EXPECT_EQ(ply.killers[1], B);
  record_killer(ply, C, false);
  EXPECT_EQ(ply.killers[0], C);
  EXPECT_EQ(ply.killers[1], C);
  record_killer(ply, A, false);
  EXPECT_EQ(ply.killers[0], A);
  EXPECT_EQ(ply.killers[1], C);

  // A capture is no quiet killer, but becomes a mate killer.
  const Move capture = make_move_word(36, 28, KNIGHT, PAWN);
  record_killer(ply, capture, false);
  EXPECT_EQ(ply.killers[0], A);
  EXPECT_EQ(ply.killers[1], C);
  ply.mate_killers[0] = ply.mate_killers[1] = 0;
  record_killer(ply, capture, true);
  EXPECT_EQ(ply.mate_killers[0], capture);
  EXPECT_EQ(ply.mate_killers[1], 0u);
  EXPECT_EQ(ply.killers[0], A);
  // Promotions and en-passant captures (captured 0) are quiet here.
  const Move promotion = make_move_word(60, 52, 0, PAWN, QUEEN);
  record_killer(ply, promotion, false);
  EXPECT_EQ(ply.killers[0], promotion);
}

TEST(ScoreCapturesQuiescence, KeepsCapturesAndGoodQueenPromotions) {
  // En passant on d6, a safe queen promotion on b8, a capturing knight promotion on h8.
  Position& pos = load("4k1nr/1P4P1/8/3pP3/8/8/8/4K2R w K d6 0 1");
  const Move ep = move_on(pos, "e5", "d6");
  const Move queen_safe = move_on(pos, "b7", "b8", QUEEN);
  const Move rook_promotion = move_on(pos, "b7", "b8", ROOK);
  const Move knight_promotion = move_on(pos, "b7", "b8", KNIGHT);
  const Move takes_rook_knight = move_on(pos, "g7", "h8", KNIGHT);
  const Move pawn_push = move_on(pos, "e5", "e6");
  const Move king_move = move_on(pos, "e1", "e2");
  PlyState& ply =
      ply_with(pos, {ep, queen_safe, rook_promotion, knight_promotion, takes_rook_knight, pawn_push, king_move});
  ply.moves.count = 3;  // overwritten with the list's length
  score_captures_quiescence(ply.moves, pos);
  const MoveList& list = ply.moves;
  EXPECT_EQ(list.count, 7u);
  EXPECT_EQ(list.select_limit, 7);
  EXPECT_EQ(list.begin[0].score, 1);
  EXPECT_EQ(list.begin[1].score, 5);
  EXPECT_EQ(list.begin[4].score, 520 - 100);
  for (int i : {2, 3, 5, 6}) {
    EXPECT_EQ(list.begin[i].move, NULL_MOVE) << i;
    EXPECT_EQ(list.begin[i].score, SKIP_SCORE) << i;
  }
  // The picker hands out the three kept moves, best first, and never a removed one.
  EXPECT_EQ(movelist_next(ply.moves), takes_rook_knight);
  EXPECT_EQ(movelist_next(ply.moves), queen_safe);
  EXPECT_EQ(movelist_next(ply.moves), ep);
  EXPECT_EQ(movelist_next(ply.moves), NULL_MOVE);
}

TEST(ScoreCapturesQuiescence, LosingQueenPromotionIsRemoved) {
  // b8 is covered by the rook on a8, and nothing of White's covers it.
  Position& pos = load("r3k3/1P6/8/8/8/8/8/4K3 w - - 0 1");
  const Move promote = move_on(pos, "b7", "b8", QUEEN);
  ASSERT_LT(static_exchange(promote, pos), 0);
  PlyState& ply = ply_with(pos, {promote});
  score_captures_quiescence(ply.moves, pos);
  EXPECT_EQ(ply.moves.begin[0].move, NULL_MOVE);
  EXPECT_EQ(movelist_next(ply.moves), NULL_MOVE);
}

TEST(ScoreCapturesQuiescence, CaptureScores) {
  Position& pos = load(ROWS_FEN);
  const Move pawn_takes_queen = move_on(pos, "e4", "d5");
  const Move king_takes_pawn = move_on(pos, "e1", "e2");
  const Move bishop_takes_bishop = make_move_word(square("c3"), square("g3"), BISHOP, BISHOP);
  const Move capture_promote_knight = move_on(pos, "g7", "h8", KNIGHT);
  PlyState& ply = ply_with(pos, {pawn_takes_queen, king_takes_pawn, bishop_takes_bishop, capture_promote_knight});
  score_captures_quiescence(ply.moves, pos);
  EXPECT_EQ(ply.moves.begin[0].score, 850);
  EXPECT_EQ(ply.moves.begin[1].score, 100);
  EXPECT_EQ(ply.moves.begin[2].score, 0);
  EXPECT_EQ(ply.moves.begin[3].score, 520 - 100);
}

}  // namespace
