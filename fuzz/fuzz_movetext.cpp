// Move text: a position from the input (a built-in FEN or one given, then a playout the
// input steers), then the rest of the input as words for text_to_move. Where the playout
// ends, the legal moves must match the reference generator; there and after each word
// played, every legal move must read back from its own text in every dialect. A word that
// names a legal move is played, and unmaking everything at the end must restore the
// position exactly.
//
// Input: byte 0 picks a built-in FEN, or with its high bit set the text up to the first
// newline is the FEN; byte 1 is the playout length, one byte per ply picking a move; the
// rest is move text, words separated by blanks.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "board/fen.h"
#include "board/makemove.h"
#include "board/movetext.h"
#include "check.h"

using namespace vorn;
using namespace fuzzcheck;

namespace {

const char* const start_fens[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w HFhf - 2 9",
    "nrbkqbrn/pppppppp/8/8/8/8/PPPPPPPP/NRBKQBRN w GBgb - 0 1",
    "rkrnbbqn/pppppppp/8/8/8/8/PPPPPPPP/RKRNBBQN w CAca - 0 1",
    "rk2r3/8/8/8/8/8/8/RK2R3 w EAea - 0 1",
    "2r1kr2/8/8/8/8/8/8/2R1KR2 w KQkq - 0 1",
    "4k3/8/8/8/8/8/8/qRK4R w BH - 0 1",
    "1r2k1r1/8/8/8/8/8/8/R3K2R w KQkq - 0 1",
    "8/8/8/KPp4r/8/8/8/7k w - c6 0 1",
    "2K2r2/4P3/8/8/8/8/8/3k4 w - - 0 1",
    "r1bqkbnr/pP1ppppp/8/8/8/8/1PpPPPPP/RNBQKB1R w KQkq - 0 1",
    "8/1k6/8/2pP4/8/8/5K2/8 w - c6 0 1",
    "rn2k1r1/ppp1pp1p/3p2p1/5bn1/P7/2N2B2/1PPPPP2/2BNK1RR w Gkq - 4 11",
};
constexpr int START_FENS = sizeof start_fens / sizeof start_fens[0];
constexpr Dialect DIALECTS[] = {FEN_STANDARD, FEN_XFEN, FEN_CHESS960, FEN_ARENA};
constexpr int MAX_PLAYOUT = 128;

bool listed(const std::vector<Move>& moves, Move m) {
  for (Move x : moves)
    if (x == m) return true;
  return false;
}

void check_round_trips(const Position& pos, const std::vector<Move>& moves) {
  for (Move m : moves)
    for (Dialect dialect : DIALECTS) {
      struct {
        char text[6];
        char guard[10];
      } out;
      std::memset(&out, 'Z', sizeof out);
      move_to_text(out.text, m, pos, dialect);
      for (char g : out.guard)
        if (g != 'Z') fail(pos, "move_to_text wrote past six characters for " + move_name(m));
      if (std::strlen(out.text) < 3) fail(pos, "move_to_text: short text for " + move_name(m));
      const Move back = text_to_move(out.text, pos);
      if (back != m)
        fail(pos, "text " + std::string(out.text) + " (dialect " + std::to_string(dialect) + ") of " + move_name(m) +
                      " reads back as " + (back == INVALID_MOVE ? std::string("INVALID") : move_name(back)));
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  init_engine_tables();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  static Position pos;
  size_t at = 0;
  const uint8_t choice = data[at++];
  if (choice & 0x80) {
    const uint8_t* end = static_cast<const uint8_t*>(std::memchr(data + at, '\n', size - at));
    if (!end) return 0;
    const std::string fen(reinterpret_cast<const char*>(data + at), size_t(end - (data + at)));
    if (!parse_fen(pos, fen.c_str(), nullptr)) return 0;
    at = size_t(end - data) + 1;
  } else if (!parse_fen(pos, start_fens[choice % START_FENS], nullptr)) {
    fail(pos, "built-in FEN refused");
  }
  const Snapshot start(pos);

  // The playout, one byte per ply.
  int plies = at < size ? data[at++] % MAX_PLAYOUT : 0;
  std::vector<Move> moves = engine_moves(pos);
  for (; plies > 0 && at < size && !moves.empty(); --plies) {
    make_move(pos, moves[data[at++] % moves.size()]);
    check_position(pos, "playout");
    moves = engine_moves(pos);
  }
  check_move_lists(pos, moves);
  check_round_trips(pos, moves);
  const Snapshot played(pos);

  // The words, played when they name a legal move (as a "moves" list would be).
  const std::string rest(reinterpret_cast<const char*>(data + at), size - at);
  int made = 0;
  for (size_t i = 0; i < rest.size();) {
    while (i < rest.size() && (rest[i] == ' ' || rest[i] == '\n' || rest[i] == '\t')) ++i;
    size_t j = i;
    while (j < rest.size() && rest[j] != ' ' && rest[j] != '\n' && rest[j] != '\t') ++j;
    if (j == i) break;
    const std::string word = rest.substr(i, j - i);
    i = j;
    const Move m = text_to_move(word.c_str(), pos);
    if (m == INVALID_MOVE || !listed(moves, m)) continue;
    if (pos.ply >= GAME_PLY_LIMIT) break;
    make_move(pos, m);
    ++made;
    check_position(pos, ("after the word " + word).c_str());
    moves = engine_moves(pos);
    check_round_trips(pos, moves);
  }
  for (; made > 0; --made) unmake_move(pos);
  std::string d = Snapshot(pos).differs(played);
  if (!d.empty()) fail(pos, "unmaking the words' moves leaves a different " + d);
  while (pos.ply > 0) unmake_move(pos);
  d = Snapshot(pos).differs(start);
  if (!d.empty()) fail(pos, "unmaking the playout leaves a different " + d);
  return 0;
}
