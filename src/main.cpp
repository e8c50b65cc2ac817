// Process entry: the start-up tables, then the protocol chosen by the first input line.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "frontend/bench.h"
#include "frontend/version.h"
#include "search/startup.h"
#include "core/input.h"
#include "uci/uci.h"
#include "xboard/xboard.h"

namespace {

// "vorn bench [strong] [depth]": the bench signature and speed in the form testing
// frameworks read, of the Classic search or of the Strong one.
int bench(int argc, char** argv) {
  int arg = 2;
  const bool strong = argc > arg && std::strcmp(argv[arg], "strong") == 0;
  if (strong) ++arg;
  const int standard = strong ? vorn::STRONG_BENCH_DEPTH : vorn::BENCH_DEPTH;
  int depth = argc > arg ? std::atoi(argv[arg]) : standard;
  if (depth < 1 || depth > vorn::MAX_DEPTH) depth = standard;
  vorn::init_tables_seeded(vorn::BENCH_SEED_1, vorn::BENCH_SEED_2);
  static vorn::Engine e;
  vorn::init_context(e);
  if (strong) e.search.mode = vorn::MODE_STRONG;
  const vorn::BenchResult r = vorn::run_bench(e, depth, [](int number, uint64_t nodes, int64_t ms) {
    std::printf("position %2d: %llu nodes, %lld ms\n", number, (unsigned long long)nodes, (long long)ms);
  });
  vorn::free_tables(e);
  if (!r.ok) {
    std::fprintf(stderr, "bench: cannot allocate the tables\n");
    return 1;
  }
  const long long nps = r.time_ms > 0 ? (long long)(double(r.nodes) * 1000.0 / double(r.time_ms)) : 0;
  std::printf("%llu nodes %lld nps\n", (unsigned long long)r.nodes, nps);
  return 0;
}

void print_usage(std::FILE* out) {
  std::fprintf(out,
               "Usage: vorn [bench [strong] [depth] | --help | --version]\n"
               "%s, a chess engine for UCI and xboard interfaces.\n"
               "\n"
               "  vorn                 reads commands on standard input; the first line chooses\n"
               "                       the protocol: uci (UCI) or xboard (xboard protocol 1 or 2)\n"
               "  vorn bench [depth]   searches the bench positions (to depth %d unless given)\n"
               "                       and ends with the line \"<nodes> nodes <speed> nps\"\n"
               "  vorn bench strong [depth]\n"
               "                       the same with the Strong search (to depth %d unless given)\n"
               "  vorn --help          prints this text\n"
               "  vorn --version       prints the engine's name and version\n"
               "\n"
               "The manual: man 6 vorn (doc/vorn.6 in the sources).\n",
               vorn::ENGINE_NAME, vorn::BENCH_DEPTH, vorn::STRONG_BENCH_DEPTH);
}

}  // namespace

int main(int argc, char** argv) {
  std::setbuf(stdout, nullptr);
#ifdef _WIN32
  // Lines end in LF alone, as on Linux: every Windows GUI accepts it, and the C runtime's
  // text mode would otherwise add a CR to each. (Input is read past the runtime.)
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  // Only the first word counts; an unknown one ends the process before any input is read.
  if (argc > 1) {
    if (std::strcmp(argv[1], "bench") == 0) return bench(argc, argv);
    if (std::strcmp(argv[1], "--help") == 0) {
      print_usage(stdout);
      return 0;
    }
    if (std::strcmp(argv[1], "--version") == 0) {
      std::printf("%s\n", vorn::ENGINE_NAME);
      return 0;
    }
    std::fprintf(stderr, "vorn: unknown argument '%s'\n", argv[1]);
    print_usage(stderr);
    return 2;
  }
  vorn::init_tables();

  // Only the first 9 characters take part in the choice; the rest of a longer line is
  // left for the chosen loop to read as its first line.
  char first[10];
  if (!vorn::read_input_piece(first, sizeof first)) return 0;

  // One context for the whole process; it never moves while a search keeps a jump target in it.
  static vorn::Engine e;
  vorn::init_context(e);
  int status = 0;
  // "cuci" and "cxboard" are the same protocols with the interrupt signal left to end
  // the process (a person at a terminal pressing ^C).
  if (std::strncmp(first, "uci", 3) == 0 || std::strncmp(first, "cuci", 4) == 0)
    status = vorn::uci_loop(e);
  else if (std::strncmp(first, "xboard", 6) == 0)
    status = vorn::xboard_loop(e, true);
  else if (std::strncmp(first, "cxboard", 7) == 0)
    status = vorn::xboard_loop(e, false);
  vorn::free_tables(e);
  return status;
}
