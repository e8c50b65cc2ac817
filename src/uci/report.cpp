// Search reports: UCI info and bestmove lines; under xboard the thinking and move output.
// Move text is written from the root position (castling words carry no squares of their own).
#include "uci/report.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "board/draw.h"
#include "board/makemove.h"
#include "board/movetext.h"
#include "movegen/movegen.h"
#include "search/tt.h"
#include "xboard/xboard.h"

namespace vorn {

namespace {

const char* const bound_words[3] = {"cp", "lowerbound", "upperbound"};

// A line is assembled and written in one piece: standard output is unbuffered, and one
// write per line keeps it whole.
struct LineBuffer {
  char text[64 * 16 + 256];
  size_t length = 0;
  void add(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void flush() {
    fwrite(text, 1, length, stdout);
    length = 0;
  }
};

void LineBuffer::add(const char* format, ...) {
  va_list args;
  va_start(args, format);
  size_t room = sizeof(text) - length;
  int n = vsnprintf(text + length, room, format, args);
  va_end(args);
  if (n > 0) length += size_t(n) < room ? size_t(n) : room - 1;
}

void add_move(LineBuffer& out, Engine& e, Move m) {
  char text[16];
  move_to_text(text, m, e.pos, move_dialect(e));
  out.add("%s", text);
}

int mate_distance(int score) { return score > 0 ? (MATE - score + 1) / 2 : -((MATE + score) / 2); }

}  // namespace

bool is_legal_move(Engine& e, Move m) {
  ScoredMove storage[256];
  MoveList list;
  movelist_init(list, storage, e.pos);
  generate_moves(list);
  for (const ScoredMove* p = list.begin; p < list.end; ++p)
    if (p->move == m) return true;
  return false;
}

void trim_pv_lines(Engine& e) {
  for (int k = 0; k < e.multipv && k < MAX_MULTIPV; ++k) {
    Move* moves = e.pv_lines[k].moves;
    int made = 0;
    int keep = MAX_PLY;
    for (; made < MAX_PLY && moves[made] != NULL_MOVE; ++made) {
      if (!is_legal_move(e, moves[made])) {
        keep = made;
        break;
      }
      make_move(e.pos, moves[made]);
      // The game would end here: what follows could never be played.
      if (game_drawn(e.pos)) {
        keep = ++made;
        break;
      }
    }
    for (int i = keep; i < MAX_PLY; ++i) moves[i] = NULL_MOVE;
    for (int i = 0; i < made; ++i) unmake_move(e.pos);
  }
}

void report_iteration(Engine& e) {
  if (e.protocol == PROTOCOL_XBOARD) {
    trim_pv_lines(e);
    thinking_line(e);
    return;
  }
  if (e.protocol != PROTOCOL_UCI) return;
  trim_pv_lines(e);
  for (int k = 0; k < e.multipv && k < MAX_MULTIPV; ++k) {
    const PVLine& line = e.pv_lines[k];
    if (line.moves[0] == NULL_MOVE) continue;  // never filled (fewer root moves than lines)
    LineBuffer out;
    const unsigned long long nodes = e.search.stats.node_count;
    const long long time = e.elapsed;
    if (line.score < MATE_BOUND && line.score > -MATE_BOUND)
      out.add("info score %s %d depth %d nodes %llu time %lld ", bound_words[line.bound >= 0 && line.bound <= 2 ? line.bound : 0],
              line.score, line.depth, nodes, time);
    else
      out.add("info score mate %d depth %d nodes %llu time %lld ", mate_distance(line.score), line.depth, nodes, time);
    if (e.multipv == 1)
      out.add("pv ");
    else
      out.add("multipv %d pv ", k + 1);
    for (int i = 0; i < MAX_PLY && line.moves[i] != NULL_MOVE; ++i) {
      add_move(out, e, line.moves[i]);
      out.add(" ");
    }
    out.add("\n");
    out.flush();
  }
}

void report_root_move(Engine& e, Move move, int number) {
  if (e.protocol != PROTOCOL_UCI || e.search.iteration < e.info_depth) return;
  LineBuffer out;
  out.add("info currmovenumber %d currmove ", number);
  add_move(out, e, move);
  out.add("\n");
  out.flush();
}

void report_progress(Engine& e) {
  if (e.protocol != PROTOCOL_UCI) return;
  const unsigned long long nodes = e.search.stats.node_count;
  const long long time = e.elapsed;
  double nps = double(nodes) * 1000.0 / double(time > 0 ? time : 1);
  printf("info depth %d time %lld nodes %llu nps %.0f hashfull %.0f\n", e.search.iteration, time, nodes, nps,
         hashfull_permille(e));
}

void report_result(Engine& e, Move best, Move ponder) {
  if (best != NULL_MOVE && !is_legal_move(e, best)) best = NULL_MOVE;
  if (best != NULL_MOVE && ponder != NULL_MOVE) {
    make_move(e.pos, best);
    if (!is_legal_move(e, ponder)) ponder = NULL_MOVE;
    unmake_move(e.pos);
  } else {
    ponder = NULL_MOVE;
  }
  if (e.protocol == PROTOCOL_XBOARD) {
    xboard_move_output(e, best, ponder);
    return;
  }
  if (e.protocol != PROTOCOL_UCI) return;
  LineBuffer out;
  if (best == NULL_MOVE) {
    printf("info string ERROR: no best move\n");
    // The interface still needs a move: the first root move is legal.
    const MoveList& root = e.search.plies[0].moves;
    if (root.end == root.begin) return;
    best = root.begin->move;
  }
  out.add("bestmove ");
  add_move(out, e, best);
  if (ponder != NULL_MOVE) {
    out.add(" ponder ");
    add_move(out, e, ponder);
  }
  out.add("\n");
  out.flush();
}

}  // namespace vorn
