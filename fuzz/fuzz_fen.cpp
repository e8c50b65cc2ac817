// FEN reader: any text it accepts must give a Position whose redundant fields are exact,
// whose legal moves match the reference generator, whose every move makes and unmakes
// cleanly (and keeps the fields exact on the way), and whose written FEN reads back the same.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "board/fen.h"
#include "board/makemove.h"
#include "check.h"
#include "frontend/engine.h"
#include "eval/eval.h"
#include "movegen/see.h"

using namespace vorn;
using namespace fuzzcheck;

namespace {

// The origin a K or Q letter names: the outermost rook of the colour on its back rank.
int outermost_rook(const Position& pos, int colour, int wing) {
  int found = NO_SQUARE;
  for (int f = 0; f < 8; ++f) {
    const int s = 56 * colour + f;
    if (pos.pieces[colour][ROOK] & bit(s)) {
      if (wing == 1 && found == NO_SQUARE) found = s;
      if (wing == 0) found = s;
    }
  }
  return found;
}

void check_written_fen(const Position& pos) {
  struct {
    char text[FEN_BUFFER_SIZE];
    char guard[8];
  } out;
  std::memset(&out, 'Z', sizeof out);
  const int n = write_fen(pos, out.text);
  if (n < 1 || n > FEN_BUFFER_SIZE || out.text[n - 1] != '\0' || int(std::strlen(out.text)) + 1 != n)
    fail(pos, "write_fen length");
  for (char g : out.guard)
    if (g != 'Z') fail(pos, "write_fen wrote past its buffer");

  static Position again;
  int file_castling = -1;
  if (!parse_fen(again, out.text, &file_castling)) fail(pos, std::string("written FEN refused: ") + out.text);
  if (file_castling != 0) fail(pos, "written FEN has file-letter castling");
  Snapshot a(pos), b(again);
  // The undo stack and castle_origin are compared on their own below.
  a.copy.ply = b.copy.ply = 0;
  // The reader caps clocks at six digits; moves made after such a FEN count on past that.
  constexpr int32_t CAP = 999999;
  if (a.copy.halfmove_clock > CAP && b.copy.halfmove_clock == CAP) a.copy.halfmove_clock = CAP;
  if (a.copy.move_number > CAP && b.copy.move_number == CAP) a.copy.move_number = CAP;
  std::memcpy(a.copy.castle_origin, b.copy.castle_origin, sizeof a.copy.castle_origin);
  const std::string d = a.differs(b);
  if (!d.empty()) fail(pos, "written FEN reads back with a different " + d + ": " + out.text);
  // Standard letters name the outermost rook: a right on an inner rook (given by a file
  // letter) is written as K or Q by design, and then reads back on the outer one.
  for (int c = 0; c < 2; ++c) {
    if (again.castle_origin[c][2] != pos.king_square[c]) fail(pos, "written FEN: king origin");
    for (int wing = 0; wing < 2; ++wing) {
      if (!(pos.castling & castle_right[c][wing])) continue;
      if (pos.castle_origin[c][wing] != outermost_rook(pos, c, wing)) continue;
      if (again.castle_origin[c][wing] != pos.castle_origin[c][wing]) fail(pos, "written FEN: rook origin");
    }
  }
}

Engine& eval_engine() {
  static Engine* e = [] {
    static Engine engine;
    init_context(engine);
    allocate_pawn_cache(engine.worker.caches.pawn, 1);
    return &engine;
  }();
  return *e;
}

void exercise_eval(const Position& pos, const std::vector<Move>& moves) {
  Engine& e = eval_engine();
  e.worker.pos = pos;
  const int v = evaluate(e.worker, -MATE, MATE);
  if (v <= -MATE_BOUND || v >= MATE_BOUND) fail(pos, "evaluation in the mate range");
  for (Move m : moves)
    if (!is_special(m) && move_captured(m)) (void)static_exchange(m, pos);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  init_engine_tables();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 512) return 0;  // longer texts only add blanks or ignored fields
  const std::string text(reinterpret_cast<const char*>(data), size);
  static Position pos;
  int file_castling = -1;
  if (!parse_fen(pos, text.c_str(), &file_castling)) return 0;
  if (file_castling != 0 && file_castling != 1) fail(pos, "file_castling flag");
  check_position(pos, "parsed");
  check_written_fen(pos);

  const std::vector<Move> moves = engine_moves(pos);
  check_move_lists(pos, moves);
  exercise_eval(pos, moves);

  const Snapshot before(pos);
  for (Move m : moves) {
    const Key predicted = key_after_move(pos, m);
    make_move(pos, m);
    check_position(pos, ("after " + move_name(m)).c_str());
    if (pos.key != predicted) fail(pos, "key_after_move differs from the key make_move left");
    const int passed = (move_from(m) + move_to(m)) / 2;
    if (pos.ep_square != ((m & EP_POSSIBLE) ? passed : NO_SQUARE)) fail(pos, "en-passant square after the move");
    check_move_lists(pos, engine_moves(pos));
    check_written_fen(pos);
    unmake_move(pos);
    const std::string d = Snapshot(pos).differs(before);
    if (!d.empty()) fail(pos, "unmake of " + move_name(m) + " leaves a different " + d);
  }
  // The search's null move.
  if (!pos.in_check) {
    make_move(pos, NULL_MOVE);
    check_position(pos, "after the null move");
    unmake_move(pos);
    const std::string d = Snapshot(pos).differs(before);
    if (!d.empty()) fail(pos, "unmake of the null move leaves a different " + d);
  }
  return 0;
}
