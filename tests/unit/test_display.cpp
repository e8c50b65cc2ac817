// The position picture, byte for byte.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "board/display.h"
#include "board/fen.h"
#include "board/position.h"

using namespace vorn;

namespace {

// Renders positions through print_position into a memory stream and compares the text. The tests
// share this one position, and each fills it before calling picture, which reads it and hands back
// the output as a string. Two tests compare the whole picture, so a changed space fails them; the
// last looks only for single lines.
Position pos;

std::string picture() {
  char* data = nullptr;
  size_t size = 0;
  FILE* out = open_memstream(&data, &size);
  print_position(out, pos);
  std::fclose(out);
  // The stream sets data and size when it is flushed or closed, so the copy must come after
  // fclose. The buffer then belongs to the caller and is freed once copied.
  std::string s(data, size);
  std::free(data);
  return s;
}

TEST(Display, StartPosition) {
  set_start_position(pos);
  // White pieces stand in angle brackets, black ones in square brackets, and empty dark squares
  // are filled with colons. A right to castle is written as the king's square followed by the
  // rook's.
  const std::string expected =
      "\n"
      "#   FEN: rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1\n"
      "#\n"
      "#     *------------------------*\n"
      "#   8 |[r][n][b][q][k][b][n][r]|  Move #1 (white)\n"
      "#   7 |[p][p][p][p][p][p][p][p]|\n"
      "#   6 |   :::   :::   :::   :::|  En passant: -\n"
      "#   5 |:::   :::   :::   :::   |  Castling  : e1h1 e1a1 e8h8 e8a8 \n"
      "#   4 |   :::   :::   :::   :::|  HM Clock  : 0\n"
      "#   3 |:::   :::   :::   :::   |  Kings     : e1 e8\n"
      "#   2 |<P><P><P><P><P><P><P><P>|  Material  : 4040 : 4040\n"
      "#   1 |<R><N><B><Q><K><B><N><R>|  PoSq      : 120 : 120\n"
      "#     *------------------------*\n"
      "#       a  b  c  d  e  f  g  h \n"
      "\n";
  EXPECT_EQ(picture(), expected);
}

TEST(Display, NoRightsAndEnPassant) {
  // The pawn on e5 can take on d6, so the en-passant square appears both in the FEN line and
  // beside the board.
  ASSERT_EQ(parse_fen(pos, "4k3/8/8/3pP3/8/8/8/4K3 w - d6 3 41", nullptr), 1);
  const std::string expected =
      "\n"
      "#   FEN: 4k3/8/8/3pP3/8/8/8/4K3 w - d6 3 41\n"
      "#\n"
      "#     *------------------------*\n"
      "#   8 |   :::   :::[k]:::   :::|  Move #41 (white)\n"
      "#   7 |:::   :::   :::   :::   |\n"
      "#   6 |   :::   :::   :::   :::|  En passant: d6\n"
      "#   5 |:::   :::[p]<P>   :::   |  Castling  : \n"
      "#   4 |   :::   :::   :::   :::|  HM Clock  : 3\n"
      "#   3 |:::   :::   :::   :::   |  Kings     : e1 e8\n"
      "#   2 |   :::   :::   :::   :::|  Material  : 100 : 100\n"
      "#   1 |:::   :::   <K>   :::   |  PoSq      : 30 : 29\n"
      "#     *------------------------*\n"
      "#       a  b  c  d  e  f  g  h \n"
      "\n";
  EXPECT_EQ(picture(), expected);
}

TEST(Display, Chess960CastlingSquaresAndBlackToMove) {
  // The letters H and A name the files of White's castling rooks, so with the king on b1 the
  // rights read b1h1 and b1a1.
  ASSERT_EQ(parse_fen(pos, "1k6/8/8/8/8/8/8/RK5R b HA - 0 7", nullptr), 1);
  const std::string p = picture();
  EXPECT_NE(p.find("|  Move #7 (black)\n"), std::string::npos);
  EXPECT_NE(p.find("|  Castling  : b1h1 b1a1 \n"), std::string::npos);
  EXPECT_NE(p.find("|  Kings     : b1 b8\n"), std::string::npos);
}

}  // namespace
