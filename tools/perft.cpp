// Counts the leaves of the legal move tree: perft [--divide] DEPTH [FEN]
// The start position is used when no FEN is given. The last ply is counted in bulk from
// the generator's move count, as other engines' perft commands do.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/fen.h"
#include "board/makemove.h"
#include "board/movetext.h"
#include "board/position.h"
#include "search/startup.h"
#include "movegen/movegen.h"

using namespace vorn;

namespace {

constexpr int MAX_DEPTH = 30;
// No position, reachable or not, has more legal moves than this: each destination square
// not held by the mover is reached by at most 8 knights, 8 sliders, the king and 3 pawns
// (4 words each when promoting), and each piece has at most 27 targets.
constexpr int SLOTS_PER_PLY = 1024;

ScoredMove move_stack[(MAX_DEPTH + 1) * SLOTS_PER_PLY];
Position position;

uint64_t perft(Position& pos, int depth, ScoredMove* storage) {
  MoveList list;
  movelist_init(list, storage, pos);
  generate_moves(list);
  if (depth <= 1) return list.count;
  uint64_t nodes = 0;
  for (ScoredMove* m = list.begin; m != list.end; ++m) {
    make_move(pos, m->move);
    nodes += perft(pos, depth - 1, list.end);
    unmake_move(pos);
  }
  return nodes;
}

int usage() {
  std::fprintf(stderr, "usage: perft [--divide] DEPTH [FEN]   (DEPTH 0..%d, FEN as one argument)\n", MAX_DEPTH);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int arg = 1;
  bool divide = false;
  if (arg < argc && std::strcmp(argv[arg], "--divide") == 0) {
    divide = true;
    ++arg;
  }
  if (arg >= argc || argc - arg > 2) return usage();
  char* end = nullptr;
  long depth = std::strtol(argv[arg], &end, 10);
  if (end == argv[arg] || *end != '\0' || depth < 0 || depth > MAX_DEPTH) return usage();
  ++arg;

  init_tables();
  Dialect dialect = FEN_STANDARD;
  if (arg < argc) {
    int file_castling = 0;
    if (!parse_fen(position, argv[arg], &file_castling)) {
      std::fprintf(stderr, "perft: cannot read FEN: %s\n", argv[arg]);
      return 2;
    }
    if (file_castling) dialect = FEN_CHESS960;
  } else {
    set_start_position(position);
  }

  auto start = std::chrono::steady_clock::now();
  uint64_t nodes = 0;
  if (depth == 0) {
    nodes = 1;
  } else if (!divide) {
    nodes = perft(position, int(depth), move_stack);
  } else {
    MoveList list;
    movelist_init(list, move_stack, position);
    generate_moves(list);
    for (ScoredMove* m = list.begin; m != list.end; ++m) {
      char text[16];
      move_to_text(text, m->move, position, dialect);
      make_move(position, m->move);
      uint64_t n = depth > 1 ? perft(position, int(depth) - 1, list.end) : 1;
      unmake_move(position);
      std::printf("%s: %llu\n", text, (unsigned long long)n);
      nodes += n;
    }
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  std::printf("Nodes: %llu\n", (unsigned long long)nodes);
  std::printf("Time: %.3f s, %.0f nodes/s\n", seconds, seconds > 0 ? double(nodes) / seconds : 0.0);
  return 0;
}
