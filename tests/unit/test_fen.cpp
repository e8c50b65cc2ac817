// FEN reading and writing: the standard, X-FEN and file-letter castling fields, the
// corrections made to impossible rights and en-passant squares, and refused text.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "board/fen.h"
#include "board/position.h"
#include "board/zobrist.h"

using namespace vorn;

namespace {

Position pos, other;
const char* const START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

void expect_origins(int colour, int king_side, int queen_side, int king) {
  EXPECT_EQ(pos.castle_origin[colour][0], king_side);
  EXPECT_EQ(pos.castle_origin[colour][1], queen_side);
  EXPECT_EQ(pos.castle_origin[colour][2], king);
}

void expect_from_scratch() {
  EXPECT_EQ(pos.key, compute_key(pos));
  EXPECT_EQ(pos.pawn_key, compute_pawn_key(pos));
  for (int c = 0; c < 2; ++c) {
    EXPECT_EQ(pos.material[c], compute_material(pos, c));
    EXPECT_EQ(pos.psq[c], compute_psq(pos, c));
  }
}

TEST(Fen, StartPositionReadsLikeSetStartPosition) {
  int files = -1;
  ASSERT_EQ(parse_fen(pos, START, &files), 1);
  EXPECT_EQ(files, 0);
  set_start_position(other);
  EXPECT_EQ(std::memcmp(&pos, &other, offsetof(Position, move_number) + sizeof(int32_t)), 0);
  char text[FEN_BUFFER_SIZE];
  EXPECT_EQ(write_fen(pos, text), int(std::strlen(START)) + 1);
  EXPECT_STREQ(text, START);
}

TEST(Fen, BlackToMoveAfterDoubleStepWithoutCapturer) {
  int files = -1;
  ASSERT_EQ(parse_fen(pos, "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", &files), 1);
  EXPECT_EQ(pos.side, BLACK);
  EXPECT_EQ(pos.ep_square, NO_SQUARE);  // no black pawn could take on e3
  EXPECT_EQ(pos.castling, 15);
  expect_origins(WHITE, 7, 0, 4);
  expect_origins(BLACK, 63, 56, 60);
  EXPECT_EQ(pos.move_number, 1);
  EXPECT_EQ(files, 0);
  expect_from_scratch();
}

TEST(Fen, FileLetterCastling) {
  int files = 0;
  ASSERT_EQ(parse_fen(pos, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w HAha - 0 1", &files), 1);
  EXPECT_EQ(files, 1);
  ASSERT_EQ(parse_fen(other, START, nullptr), 1);
  EXPECT_EQ(std::memcmp(&pos, &other, offsetof(Position, move_number) + sizeof(int32_t)), 0);

  // A letter names an inner rook even when an outer one stands beyond it.
  ASSERT_EQ(parse_fen(pos, "4k3/8/8/8/8/8/8/RR1K4 w B - 0 1", &files), 1);
  EXPECT_EQ(pos.castling, 2);
  expect_origins(WHITE, 64, 1, 3);

  ASSERT_EQ(parse_fen(pos, "bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w HFhf - 2 9", &files), 1);
  EXPECT_EQ(pos.castling, 15);
  expect_origins(WHITE, 7, 5, 6);
  expect_origins(BLACK, 63, 61, 62);

  // The standard letters in a Chess960 position mean the outermost rooks.
  ASSERT_EQ(parse_fen(pos, "rk2r3/8/8/8/8/8/8/RK2R3 w KQkq - 0 1", &files), 1);
  EXPECT_EQ(files, 0);
  EXPECT_EQ(pos.castling, 15);
  expect_origins(WHITE, 4, 0, 1);
  expect_origins(BLACK, 60, 56, 57);
}

// Rights that could never be played are dropped, with their rook origins.
TEST(Fen, ImpossibleCastlingRightsAreDropped) {
  struct Case {
    const char* fen;
    int rights;
    int white_k, white_q;
  } cases[] = {
      {"4k3/8/8/8/8/8/8/4K3 w K - 0 1", 0, 64, 64},              // no rook at all
      {"4k3/8/8/8/8/8/8/R3K3 w K - 0 1", 0, 64, 64},             // the only rook is on the other wing
      {"4k3/8/8/8/8/8/8/4K1RR w KQ - 0 1", 1, 7, 64},            // Q would name a king-side rook
      {"4k3/8/8/8/8/8/8/R3K2R w K - 0 1", 1, 7, 64},             // Q not given: its origin forgotten
      {"4k3/8/8/8/8/8/4K3/R6R w KQ - 0 1", 0, 64, 64},           // king off its first rank
      {"4k3/8/8/8/8/8/8/4K1NR w G - 0 1", 0, 64, 64},            // the letter names a knight
      {"4k3/8/8/8/8/8/8/4K2r w K - 0 1", 0, 64, 64},             // an enemy rook
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", 15, 7, 0},
      {"r3k3/8/8/8/8/8/8/4K2R w KQkq - 0 1", 1 | 8, 7, 64},
      {"r3k2r/8/8/8/8/8/8/R3K2R w Kk-q - 0 1", 1 | 4 | 8, 7, 64},  // stray characters carry nothing
  };
  for (const Case& c : cases) {
    ASSERT_EQ(parse_fen(pos, c.fen, nullptr), 1) << c.fen;
    EXPECT_EQ(pos.castling, c.rights) << c.fen;
    EXPECT_EQ(pos.castle_origin[WHITE][0], c.white_k) << c.fen;
    EXPECT_EQ(pos.castle_origin[WHITE][1], c.white_q) << c.fen;
    EXPECT_EQ(pos.castle_origin[WHITE][2], pos.king_square[WHITE]) << c.fen;
    expect_from_scratch();
  }
}

// The en-passant square is kept only when the side to move can really take onto it.
TEST(Fen, EnPassantSquareKeptOnlyWhenACaptureIsLegal) {
  struct Case {
    const char* fen;
    int ep;
  } cases[] = {
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", 43},
      {"4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 1", 20},
      {"8/8/8/KPp4r/8/8/8/7k w - c6 0 1", 64},     // both pawns leave the fifth rank: rook sees king
      {"8/5bk1/8/2Pp4/8/1K6/8/8 w - d6 0 1", 64},   // the taken pawn opens the bishop's diagonal
      {"1b2k3/8/8/3pP3/8/8/7K/8 w - d6 0 1", 43},   // pinned, but the capture stays on the pin line
      {"4k3/8/8/3pP3/8/8/8/4K3 w - c6 0 1", 64},    // no pawn made a double step to c5
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d3 0 1", 64},    // the wrong rank for white to move
      {"4k3/3p4/8/3pP3/8/8/8/4K3 w - d6 0 1", 64},  // d7 occupied: d5 cannot have come from there
      {"4k3/8/8/3p4/8/8/8/4K3 w - d6 0 1", 64},     // no white pawn beside
      {"4k3/8/8/3pP3/8/5n2/8/4K3 w - d6 0 1", 64},  // in check from a knight the capture does not help
  };
  for (const Case& c : cases) {
    ASSERT_EQ(parse_fen(pos, c.fen, nullptr), 1) << c.fen;
    EXPECT_EQ(pos.ep_square, c.ep) << c.fen;
    expect_from_scratch();
  }
  // The key carries the en-passant key exactly when the square is kept.
  ASSERT_EQ(parse_fen(pos, "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", nullptr), 1);
  ASSERT_EQ(parse_fen(other, "4k3/8/8/3pP3/8/8/8/4K3 w - - 0 1", nullptr), 1);
  EXPECT_EQ(pos.key, other.key ^ zobrist.ep_key);
  EXPECT_EQ(pos.pawn_key, other.pawn_key ^ zobrist.ep_key);
  ASSERT_EQ(parse_fen(pos, "4k3/8/8/3pP3/8/8/8/4K3 w - c6 0 1", nullptr), 1);
  EXPECT_EQ(pos.key, other.key);
}

TEST(Fen, InCheckAndTheSideThatJustMoved) {
  ASSERT_EQ(parse_fen(pos, "4k3/8/8/8/8/8/4q3/4K3 w - - 0 1", nullptr), 1);
  EXPECT_EQ(pos.in_check, 1);
  ASSERT_EQ(parse_fen(pos, "4k3/8/8/8/8/8/8/4K3 w - - 0 1", nullptr), 1);
  EXPECT_EQ(pos.in_check, 0);
  // The side not to move cannot stand in check.
  EXPECT_EQ(parse_fen(pos, "4k3/8/8/8/8/8/4Q3/4K3 w - - 0 1", nullptr), 0);
  EXPECT_EQ(parse_fen(pos, "4k3/8/8/8/8/8/4q3/4K3 b - - 0 1", nullptr), 0);
}

TEST(Fen, FieldsAndClocks) {
  ASSERT_EQ(parse_fen(pos, "4k3/8/8/8/8/8/8/4K3 w - - 100 123", nullptr), 1);
  EXPECT_EQ(pos.halfmove_clock, 100);
  EXPECT_EQ(pos.move_number, 123);
  char text[FEN_BUFFER_SIZE];
  write_fen(pos, text);
  EXPECT_STREQ(text, "4k3/8/8/8/8/8/8/4K3 w - - 100 123");

  // Four or five fields: the clocks default to 0 and 1.
  ASSERT_EQ(parse_fen(pos, "4k3/8/8/8/8/8/8/4K3 b - -", nullptr), 1);
  EXPECT_EQ(pos.halfmove_clock, 0);
  EXPECT_EQ(pos.move_number, 1);
  EXPECT_EQ(pos.side, BLACK);
  ASSERT_EQ(parse_fen(pos, "4k3/8/8/8/8/8/8/4K3 w - - 7", nullptr), 1);
  EXPECT_EQ(pos.halfmove_clock, 7);
  EXPECT_EQ(pos.move_number, 1);

  // Any run of blanks separates fields, before, between and after them.
  ASSERT_EQ(parse_fen(pos, "  4k3/8/8/8/8/8/8/4K3 \t b   -  -   3  40 \n", nullptr), 1);
  EXPECT_EQ(pos.halfmove_clock, 3);
  EXPECT_EQ(pos.move_number, 40);

  // Absurd numbers are read, but bounded.
  ASSERT_EQ(parse_fen(pos, "4k3/8/8/8/8/8/8/4K3 w - - 99999999999999999999 4294967297", nullptr), 1);
  EXPECT_GT(pos.halfmove_clock, 100);
  EXPECT_LT(pos.halfmove_clock, 1000000000);
  EXPECT_LT(pos.move_number, 1000000000);
}

TEST(Fen, ReadingResetsThePreviousPosition) {
  set_start_position(pos);
  pos.ply = 40;
  pos.history[3].move = 77;
  ASSERT_EQ(parse_fen(pos, "4k3/8/8/8/8/8/8/4K3 w - - 0 1", nullptr), 1);
  EXPECT_EQ(pos.ply, 0);
  EXPECT_EQ(pos.history[3].move, 0u);
  EXPECT_EQ(pos.occupied, bit(4) | bit(60));
  EXPECT_EQ(pos.material[WHITE], 0);
  for (int s = 0; s < 64; ++s) EXPECT_EQ(pos.board[s], (s == 4 || s == 60) ? KING : NO_PIECE);
}

TEST(Fen, MalformedTextIsRefused) {
  const char* const bad[] = {
      "",
      "   ",
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq",        // three fields
      "rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",  // digit 9
      "rnbqkbnr/pppppppp/08/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", // digit 0
      "rnbqkbnr/pppppppp/44/8/8/8/PPPPPPPP/RNBQKBNRR w KQkq - 0 1",  // nine files
      "rnbqkbnr/ppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",   // seven files
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBN1R w KQkq - 0 1", // a digit overshoots
      "rnbqkbnr/pppppppp/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",    // seven ranks
      "rnbqkbnr/pppppppp/8/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",  // nine ranks
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/ w KQkq - 0 1",   // trailing slash
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQXBNR w KQkq - 0 1",  // unknown piece letter
      "4k3/8/8/8/8/8/8/8 w - - 0 1",                                // no white king
      "4k3/8/8/8/8/8/8/3KK3 w - - 0 1",                             // two white kings
      "3kk3/8/8/8/8/8/8/4K3 w - - 0 1",                             // two black kings
      "P3k3/8/8/8/8/8/8/4K3 w - - 0 1",                             // pawn on the eighth rank
      "4k3/8/8/8/8/8/8/p3K3 w - - 0 1",                             // pawn on the first rank
      "4k3/8/8/8/8/8/8/4K3 x - - 0 1",                              // side to move
      "4k3/8/8/8/8/8/8/4K3 white - - 0 1",
      "4k3/8/8/8/8/8/8/4K3 w - e9 0 1",                             // en-passant fields
      "4k3/8/8/8/8/8/8/4K3 w - z3 0 1",
      "4k3/8/8/8/8/8/8/4K3 w - e 0 1",
      "4k3/8/8/8/8/8/8/4K3 w - e3x 0 1",
      "4k3/8/8/8/8/8/8/4K3 w - x 0 1",
      "4k3/8/8/8/8/8/8/4K3 w - - 1a 1",                             // number fields
      "4k3/8/8/8/8/8/8/4K3 w - - 0 -1",
      "4k3/8/8/8/8/8/8/4K3 w - - 0 1.",
      "4k3/8/8/8/8/8/8/4K3 w - - + 1",
      "QQQQQQQQ/QQQQQQQQ/QQQQQQQQ/8/8/4k3/8/4K3 w - - 0 1",         // more than a full army
      "4k3/8/8/8/8/PPPPPPPP/P7/4K3 w - - 0 1",                      // nine pawns
  };
  for (const char* text : bad) EXPECT_EQ(parse_fen(pos, text, nullptr), 0) << '"' << text << '"';
  EXPECT_EQ(parse_fen(pos, nullptr, nullptr), 0);
}

TEST(Fen, WriterStaysInsideItsBuffer) {
  // A long placement (ranks alternate, two full armies), absurd clocks, every right.
  ASSERT_EQ(parse_fen(pos, "r1b1k1nr/1p1p1p1p/p1p1p1p1/1n1q1b2/2B1Q1N1/1P1P1P1P/P1P1P1P1/R1B1K1NR w KQkq - 0 1",
                      nullptr),
            1);
  struct Guarded {
    char text[FEN_BUFFER_SIZE];
    char guard[16];
  } out;
  const int32_t clocks[] = {0, 999999, INT_MAX, INT_MIN, -1};
  for (int32_t half : clocks)
    for (int32_t full : clocks) {
      pos.halfmove_clock = half;
      pos.move_number = full;
      std::memset(&out, 'Z', sizeof out);
      const int n = write_fen(pos, out.text);
      EXPECT_GE(n, 1);
      EXPECT_LE(n, FEN_BUFFER_SIZE);
      EXPECT_EQ(out.text[n - 1], '\0');
      EXPECT_EQ(int(std::strlen(out.text)) + 1, n);
      for (char g : out.guard) EXPECT_EQ(g, 'Z');
    }
  pos.halfmove_clock = 999999;
  pos.move_number = 999999;
  write_fen(pos, out.text);
  EXPECT_STREQ(out.text,
               "r1b1k1nr/1p1p1p1p/p1p1p1p1/1n1q1b2/2B1Q1N1/1P1P1P1P/P1P1P1P1/R1B1K1NR w KQkq - 999999 999999");
}

TEST(Fen, WritesWhatItReads) {
  const char* const fens[] = {
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
      "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
      "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1",
      "8/8/1k6/2b5/2pP4/8/5K2/8 b - d3 0 1",
      "r3k3/8/8/8/8/8/8/4K2R b Kq - 12 60",
  };
  char text[FEN_BUFFER_SIZE];
  for (const char* fen : fens) {
    ASSERT_EQ(parse_fen(pos, fen, nullptr), 1) << fen;
    write_fen(pos, text);
    EXPECT_STREQ(text, fen);
  }
  // File letters are written back as the standard letters.
  ASSERT_EQ(parse_fen(pos, "4k3/8/8/8/8/8/8/RR1K4 w B - 0 1", nullptr), 1);
  write_fen(pos, text);
  EXPECT_STREQ(text, "4k3/8/8/8/8/8/8/RR1K4 w Q - 0 1");
}

TEST(Fen, DialectNames) {
  EXPECT_EQ(fen_dialect_from_text("Standard"), FEN_STANDARD);
  EXPECT_EQ(fen_dialect_from_text("Standard FEN"), FEN_STANDARD);
  EXPECT_EQ(fen_dialect_from_text("X-FEN"), FEN_XFEN);
  EXPECT_EQ(fen_dialect_from_text("Chess960"), FEN_CHESS960);
  EXPECT_EQ(fen_dialect_from_text("Arena"), FEN_ARENA);
  EXPECT_EQ(fen_dialect_from_text("Shredder"), FEN_ARENA);
  EXPECT_EQ(fen_dialect_from_text(""), FEN_ARENA);
  EXPECT_EQ(fen_dialect_from_text("standard"), FEN_ARENA);
}

}  // namespace
