// The UCI search reports: info and bestmove lines, installed as the search's hooks.
// Move text is written from the root position (castling words carry no squares of their own).
#include "uci/report.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "board/movetext.h"
#include "search/tt.h"
#include "search/threads.h"
#include "uci/uci.h"

namespace vorn {

namespace {

// Indexed by Bound, so the order must match the enum: exact, lower, upper.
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

// Appends formatted text at length, so successive calls build up one line until flush writes it
// and empties the buffer.
void LineBuffer::add(const char* format, ...) {
  va_list args;
  va_start(args, format);
  size_t room = sizeof(text) - length;
  int n = vsnprintf(text + length, room, format, args);
  va_end(args);
  // vsnprintf returns the length it wanted, not what fitted. With 10 bytes of room and a
  // 25-character result, length grows by 9, which keeps it below the buffer size and room above
  // zero. A negative return, an error, adds nothing.
  if (n > 0) length += size_t(n) < room ? size_t(n) : room - 1;
}

void add_move(LineBuffer& out, const Engine& e, Move m) {
  char text[16];
  move_to_text(text, m, e.worker.pos, move_dialect(e));
  out.add("%s", text);
}

// Turns plies to mate into full moves, negative when the side to move is mated. MATE - 3 gives (3
// + 1) / 2 = 2, and -MATE + 4 gives -(4 / 2) = -2.
int mate_distance(int score) { return score > 0 ? (MATE - score + 1) / 2 : -((MATE + score) / 2); }

}  // namespace

void report_iteration(Engine& e) {
  const int multipv = e.search.limits.multipv;
  for (int k = 0; k < multipv && k < MAX_MULTIPV; ++k) {
    const PVLine& line = e.worker.pv_lines[k];
    if (line.moves[0] == NULL_MOVE) continue;  // never filled (fewer root moves than lines)
    LineBuffer out;
    // The count taken when these lines became final, whereas report_progress asks for the running
    // total.
    const unsigned long long nodes = e.worker.reported_nodes;
    const long long time = e.search.elapsed;
    if (line.score < MATE_BOUND && line.score > -MATE_BOUND)
      out.add("info score %s %d depth %d nodes %llu time %lld ", bound_words[line.bound >= 0 && line.bound <= 2 ? line.bound : 0],
              line.score, line.depth, nodes, time);
    else
      out.add("info score mate %d depth %d nodes %llu time %lld ", mate_distance(line.score), line.depth, nodes, time);
    if (multipv == 1)
      out.add("pv ");
    else
      out.add("multipv %d pv ", k + 1);
    // A null move ends the line; one that fills the whole array has no terminator, hence the
    // MAX_PLY test.
    for (int i = 0; i < MAX_PLY && line.moves[i] != NULL_MOVE; ++i) {
      add_move(out, e, line.moves[i]);
      out.add(" ");
    }
    out.add("\n");
    out.flush();
  }
}

void report_root_move(Engine& e, Move move, int number) {
  if (e.worker.iteration < e.info_depth) return;
  LineBuffer out;
  out.add("info currmovenumber %d currmove ", number);
  add_move(out, e, move);
  out.add("\n");
  out.flush();
}

void report_progress(Engine& e) {
  if (e.worker.iteration < e.info_depth) return;
  const unsigned long long nodes = total_nodes(e.worker);
  const long long time = e.search.elapsed;
  // A time of 0 ms counts as 1 to avoid dividing by zero; 500000 nodes in 250 ms give 2000000.
  double nps = double(nodes) * 1000.0 / double(time > 0 ? time : 1);
  printf("info depth %d time %lld nodes %llu nps %.0f hashfull %.0f\n", e.worker.iteration, time, nodes, nps,
         search_hashfull(e.search));
}

void report_result(Engine& e, Move best, Move ponder) {
  LineBuffer out;
  if (best == NULL_MOVE) {
    printf("info string ERROR: no best move\n");
    // The interface still needs a move: the first root move is legal.
    const MoveList& root = e.worker.plies[0].moves;
    // With no root move at all, no bestmove line is written here.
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

namespace {

// The hooks carry the front end as an untyped pointer; the cast holds because install_uci_reports
// stores an Engine there.
Engine& engine(void* front) { return *static_cast<Engine*>(front); }

// Filled by position, so the entries must keep the field order of SearchHooks. The Worker argument
// is ignored: the reports read e.worker.
const SearchHooks uci_hooks = {
    [](void* front, Worker&) { report_iteration(engine(front)); },
    [](void* front, Worker&, Move move, int number) { report_root_move(engine(front), move, number); },
    [](void* front, Worker&) { report_progress(engine(front)); },
    [](void* front, Worker&, Move best, Move ponder) { report_result(engine(front), best, ponder); },
    [](void* front) { return uci_read_and_dispatch(engine(front)); },
    true,
    "info string",
};

}  // namespace

// The search keeps a pointer to e, so e must outlive its searches and stay where it is.
void install_uci_reports(Engine& e) {
  e.search.hooks = &uci_hooks;
  e.search.front = &e;
}

}  // namespace vorn
