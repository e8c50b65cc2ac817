/*
 * Holds the objects the unit tests share and the helpers that turn text into squares, moves and
 * FEN lists. The engine and the position are each one static object handed out by reference, so
 * what one test leaves in them is there for the next, and a second load() changes the position an
 * earlier reference names.
 */
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <fstream>

#include "board/fen.h"
#include "board/move.h"
#include "eval/caches.h"
#include "search/tt.h"

namespace vorn {

Engine& engine(int tt_mb) {
  static Engine* e = [] {
    auto* p = new Engine;
    init_context(*p);
    EXPECT_EQ(allocate_eval_cache(p->worker.caches.eval, 1), 1);
    EXPECT_EQ(allocate_pawn_cache(p->worker.caches.pawn, 1), 1);
    return p;
  }();
  // A fresh context already says 128 MB while it has no storage, so comparing sizes alone would
  // leave a first engine(128) without a table.
  if (e->search.tt.storage == nullptr || e->search.tt.size_mb != tt_mb) {
    EXPECT_EQ(allocate_transposition_table(e->search.tt, tt_mb), 1);
  }
  return *e;
}

Position& test_position() {
  static Position pos;
  return pos;
}

Position& load(const char* fen) {
  Position& pos = test_position();
  int file_castling = 0;
  EXPECT_EQ(parse_fen(pos, fen, &file_castling), 1) << fen;
  return pos;
}

int square(const char* name) { return (name[0] - 'a') + 8 * (name[1] - '1'); }

Move move_on(const Position& pos, const char* from, const char* to, int promotion) {
  const int f = square(from), t = square(to);
  return make_move_word(t, f, pos.board[t], pos.board[f], promotion);
}

std::vector<std::string> data_fens() {
  std::vector<std::string> fens;
  std::ifstream in(VORN_SOURCE_DIR "/tests/data/perft.epd");
  EXPECT_TRUE(in.good()) << "cannot read tests/data/perft.epd";
  std::string text;
  while (std::getline(in, text)) {
    if (text.empty() || text[0] == '#') continue;
    fens.push_back(text.substr(0, text.find(';')));
  }
  return fens;
}

}  // namespace vorn
