// The position picture of the debug commands: FEN, diagram and the state beside it.
// Every line but the leading empty one starts with '#', so xboard takes it as a comment.
#include "board/display.h"

#include "board/fen.h"

namespace vorn {

namespace {

// Piece type indexes both tables, and the scan starts at PAWN, so their empty entry 0 is not
// reached. Each cell is three characters wide, which makes eight of them fill the 24 dashes of the
// frame.
const char* square_picture(const Position& pos, int s) {
  static const char* const white[7] = {"", "<P>", "<N>", "<B>", "<R>", "<Q>", "<K>"};
  static const char* const black[7] = {"", "[p]", "[n]", "[b]", "[r]", "[q]", "[k]"};
  for (int t = PAWN; t <= KING; ++t) {
    if (pos.pieces[WHITE][t] & bit(s)) return white[t];
    if (pos.pieces[BLACK][t] & bit(s)) return black[t];
  }
  // An even sum is a dark square: a1 gives 0 + 0 and is shaded, b1 gives 1 and stays blank.
  return (file_of(s) + rank_of(s)) % 2 == 0 ? ":::" : "   ";
}

// The cast turns a negative square into a huge unsigned value, so one comparison sends everything
// outside 0..64 to entry 64.
inline const char* name_of(int s) { return square_name[unsigned(s) <= 64 ? s : 64]; }

// Adds the state text to the right of one diagram row, without a newline; rank 6 has none.
void print_annex(FILE* out, const Position& pos, int rank) {
  switch (rank) {
    case 7:
      std::fprintf(out, "  Move #%d (%s)", int(pos.move_number), pos.side == WHITE ? "white" : "black");
      break;
    case 5: std::fprintf(out, "  En passant: %s", name_of(pos.ep_square)); break;
    case 4:
      std::fprintf(out, "  Castling  : ");
      // Each right held prints as king origin then rook origin: White with both, from the usual
      // squares, gives "e1h1 e1a1 ".
      for (int c = 0; c < 2; ++c)
        for (int wing = 0; wing < 2; ++wing)
          if (pos.castling & castle_right[c][wing])
            std::fprintf(out, "%s%s ", name_of(pos.castle_origin[c][2]), name_of(pos.castle_origin[c][wing]));
      break;
    case 3: std::fprintf(out, "  HM Clock  : %d", int(pos.halfmove_clock)); break;
    case 2:
      std::fprintf(out, "  Kings     : %s %s", name_of(pos.king_square[WHITE]), name_of(pos.king_square[BLACK]));
      break;
    case 1: std::fprintf(out, "  Material  : %d : %d", int(pos.material[WHITE]), int(pos.material[BLACK])); break;
    case 0: std::fprintf(out, "  PoSq      : %d : %d", int(pos.psq[WHITE]), int(pos.psq[BLACK])); break;
    default: break;
  }
}

}  // namespace

void print_position(FILE* stream, const Position& pos) {
  char fen[FEN_BUFFER_SIZE];
  write_fen(pos, fen);
  std::fprintf(stream, "\n");
  std::fprintf(stream, "#   FEN: %s\n#\n", fen);
  std::fprintf(stream, "#     *------------------------*\n");
  // Counts down so that the eighth rank is on top; the first cell drawn is 8 * 7 + 0 = 56, a8.
  for (int rank = 7; rank >= 0; --rank) {
    std::fprintf(stream, "#   %d |", rank + 1);
    for (int file = 0; file < 8; ++file) std::fputs(square_picture(pos, 8 * rank + file), stream);
    std::fputs("|", stream);
    print_annex(stream, pos, rank);
    std::fputs("\n", stream);
  }
  std::fprintf(stream, "#     *------------------------*\n");
  std::fprintf(stream, "#       a  b  c  d  e  f  g  h \n\n");
}

}  // namespace vorn
