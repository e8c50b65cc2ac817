// The principal-variation rows of the plies and the MultiPV lines built from them.
#include "board/draw.h"
#include "board/makemove.h"
#include "movegen/legal.h"
#include "search/search.h"

namespace vorn {

// Rows are indexed by absolute ply: a node at ply 3 writes row[3], then copies the child's entries
// from index 4 through its closing NULL_MOVE, so the child's row must be complete first.
void update_pv_row(Worker& w, Move move, int ply) {
  Move* row = w.plies[ply].pv;
  row[ply] = move;
  if (ply + 1 >= MAX_PLY) return;
  const Move* child = w.plies[ply + 1].pv;
  for (int i = ply + 1; i < MAX_PLY; ++i) {
    row[i] = child[i];
    if (child[i] == NULL_MOVE) break;
  }
}

void insert_pv_line(Worker& w, int depth, int score) {
  PVLine* lines = w.pv_lines;
  const int count = w.lines;
  int choice = 0;
  for (int k = 1; k < count; ++k) {
    if (lines[k].depth < lines[choice].depth)
      choice = k;
    else if (lines[k].score < lines[choice].score)
      choice = k;
  }
  PVLine& line = lines[choice];
  line.depth = depth;
  line.score = score;
  line.bound = BOUND_EXACT;
  const Move* row = w.plies[0].pv;
  for (int i = 0; i < MAX_PLY; ++i) line.moves[i] = row[i];

  // Deeper lines go first, then higher scores within a depth. The comparison is strict, so equal
  // lines are never swapped and the loop ends.
  bool swapped = true;
  while (swapped) {
    swapped = false;
    for (int k = count - 1; k >= 1; --k) {
      PVLine& a = lines[k];
      PVLine& b = lines[k - 1];
      if (a.depth > b.depth || (a.depth == b.depth && a.score > b.score)) {
        PVLine t = a;
        a = b;
        b = t;
        swapped = true;
      }
    }
  }
}

// Replays each line on the worker's own position, then unmakes exactly the moves made, before the
// next line starts.
void trim_pv_lines(Worker& w) {
  Position& pos = w.pos;
  for (int k = 0; k < w.search->limits.multipv && k < MAX_MULTIPV; ++k) {
    Move* moves = w.pv_lines[k].moves;
    int made = 0;
    int keep = MAX_PLY;
    for (; made < MAX_PLY && moves[made] != NULL_MOVE; ++made) {
      if (!is_legal_move(pos, moves[made])) {
        keep = made;
        break;
      }
      make_move(pos, moves[made]);
      // The game would end here: what follows could never be played.
      if (game_drawn(pos)) {
        // The drawing move is kept and must be unmade: a draw after moves[2] sets keep and made to
        // 3, while an illegal moves[2] leaves both at 2.
        keep = ++made;
        break;
      }
    }
    for (int i = keep; i < MAX_PLY; ++i) moves[i] = NULL_MOVE;
    for (int i = 0; i < made; ++i) unmake_move(pos);
  }
}

}  // namespace vorn
