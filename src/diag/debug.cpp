// Debug commands for a person at a terminal: the position, its legal moves, its table entries.
#include "diag/debug.h"

#include <cstdio>
#include <cstring>

#include "board/display.h"
#include "board/fen.h"
#include "board/movetext.h"
#include "movegen/legal.h"
#include "movegen/movegen.h"
#include "search/tt.h"

namespace vorn {

namespace {

// Debug words are matched by prefix and refused unless the engine is stopped with no search
// running. The two printers here read the worker's position and write lines led by # to standard
// output.
void print_legal_moves(Engine& e) {
  ScoredMove storage[MAX_LEGAL_MOVES];
  MoveList list;
  movelist_init(list, storage, e.worker.pos);
  generate_moves(list);
  std::printf("# ------------\n# ");
  char text[16];
  for (const ScoredMove* s = list.begin; s != list.end; ++s) {
    move_to_text(text, s->move, e.worker.pos, FEN_STANDARD);
    // Each move also opens the next line with "# ", so the closing dashes need no prefix of their
    // own.
    std::printf("%s\n# ", text);
  }
  std::printf("------------\n");
}

void print_hash_entries(const Engine& e) {
  std::printf("# Transposition table:\n");
  const TranspositionTable& tt = e.search.tt;
  const Position& pos = e.worker.pos;
  if (!tt.storage) return;
  const TTBucket& bucket = *tt_bucket(tt, pos.key);
  char text[16];
  for (const TTEntry& entry : bucket.entries) {
    // Different positions can share a bucket, so only entries whose key equals the position's are
    // printed, which may be none.
    if (tt_entry_key(entry) != pos.key) continue;
    uint64_t d = tt_entry_data(entry);
    move_to_text(text, tt_move(d), pos, move_dialect(e));
    std::printf("# Flag = %d Depth = %d Seq. = %d Value = %d Move = %s\n", tt_flag(d), tt_depth(d),
                tt_sequence(d), tt_raw_value(d), text);
  }
}

}  // namespace

bool debug_command(Engine& e, const char* word) {
  if (!e.search.stop || e.search.searching) return false;
  const Position& shown = e.game ? *e.game : e.worker.pos;
  if (std::strncmp(word, "printposition", 13) == 0) {
    print_position(stdout, shown);
    return true;
  }
  if (std::strncmp(word, "legalmove", 9) == 0) {
    print_legal_moves(e);
    return true;
  }
  // Must follow the printposition test, since that word also starts with these four letters;
  // printhash ends up here.
  if (std::strncmp(word, "prin", 4) == 0) {
    print_hash_entries(e);
    return true;
  }
  return false;
}

}  // namespace vorn
